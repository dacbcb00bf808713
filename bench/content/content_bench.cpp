// Cost of content: reading and checking a content folder, building a scene of about 200
// objects from it, and instantiating a template of 10 objects.

#include "platform/content/content_library.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::Json;

// A component with one field of each kind the benchmarks parse: integer, float, colour, list and
// object reference. The names registered below and those written by PadComponent must agree.
class Pad : public platform::Behaviour {
 public:
  int Level = 0;
  float Speed = 1.0f;
  platform::ColorRgba Tint{1.0f};
  std::vector<int> Steps;
  platform::Ref<platform::SceneObject> Neighbour;
};

KELVARRA_REGISTER_TYPE(Pad) {
  t.Field("Level", &Pad::Level);
  t.Field("Speed", &Pad::Speed);
  t.Field("Tint", &Pad::Tint);
  t.Field("Steps", &Pad::Steps);
  t.Field("Neighbour", &Pad::Neighbour);
}

platform::TypeRegistry BenchTypes() {
  platform::TypeRegistry types;
  KelvarraRegisterPad(types);
  return types;
}

// `neighbour` is a path that starts at one of the scene's root objects, such as Row3/Cell4, not
// one relative to the Pad's own object.
Json PadComponent(int level, const std::string& neighbour) {
  return {{"type", "Pad"},     {"Level", level},     {"Speed", 0.5 + level},
          {"Tint", "#3366CC"}, {"Steps", {1, 2, 3}}, {"Neighbour", neighbour}};
}

// A tower of 10 objects: a root and three arms of three, each with a Pad.
Json TowerTemplate() {
  // Each arm is a chain of arm, Joint and Tip, so the count is 1 + 3 * 3 = 10. The Tips carry no
  // component, which leaves 7 Pads: the root's, the three arms' and the three joints'.
  Json arms = Json::array();
  for (int arm = 0; arm < 3; ++arm) {
    const std::string name = "Arm" + std::to_string(arm);
    Json pieces = Json::array();
    pieces.push_back({{"name", "Joint"},
                      {"position", {0, 1, 0}},
                      {"components", {PadComponent(arm, "Tower/" + name)}},
                      {"children", {{{"name", "Tip"}, {"position", {0, 0.5, 0}}}}}});
    arms.push_back({{"name", name},
                    {"rotation", {0, arm * 120, 0}},
                    {"components", {PadComponent(arm, "Tower")}},
                    {"children", pieces}});
  }
  return {{"name", "Tower"},
          {"components", {PadComponent(0, "Tower/Arm0/Joint/Tip")}},
          {"children", arms}};
}

// 19 rows of a row object and 9 cells, and a tower: 200 objects.
Json FieldScene() {
  // The rows give 19 * (1 + 9) = 190 objects and the tower 10 more. Row objects have no Pad, so
  // the scene holds 171 + 7 = 178 of them.
  Json rows = Json::array();
  for (int row = 0; row < 19; ++row) {
    const std::string rowName = "Row" + std::to_string(row);
    Json cells = Json::array();
    for (int cell = 0; cell < 9; ++cell) {
      // The cells of a row refer to one another in a ring: Cell0 names Cell1, and Cell8 wraps
      // round to Cell0. Eight of the nine references thus name a cell that comes later in the
      // file.
      const std::string next = rowName + "/Cell" + std::to_string((cell + 1) % 9);
      cells.push_back({{"name", "Cell" + std::to_string(cell)},
                       {"position", {cell, 0, row}},
                       {"components", {PadComponent(cell, next)}}});
    }
    rows.push_back({{"name", rowName}, {"children", cells}});
  }
  rows.push_back({{"template", "tower"}, {"name", "Tower"}, {"position", {0, 0, -5}}});
  return {{"name", "Field"}, {"render", {{"fog", "#8899AA"}}}, {"objects", rows}};
}

// The content folder the benchmarks read, written once and removed at exit.
class BenchContent {
 public:
  // The process id in the folder's name keeps two benchmark runs at the same time out of each
  // other's files.
  BenchContent()
      : root_(fs::temp_directory_path() / ("kelvarra-content-bench-" + std::to_string(getpid()))) {
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "templates");
    // Each stream is a temporary, so its file is flushed and closed at the end of the statement,
    // before a library reads the folder.
    std::ofstream(root_ / "templates/tower.json") << TowerTemplate().dump(2);
    std::ofstream(root_ / "scenes/Field.json") << FieldScene().dump(2);
    std::ofstream(root_ / "scenes/Empty.json") << R"({"objects": []})";
  }
  ~BenchContent() {
    std::error_code ignored;
    // The overload with an error code reports a file system error instead of throwing it, which in
    // a destructor would end the program.
    fs::remove_all(root_, ignored);
  }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

const BenchContent& Content() {
  static const BenchContent content;
  return content;
}

// Each pass builds the type registry and the library anew and destroys them again, so those costs
// are in the time too.
void ReadContentFolder(benchmark::State& state) {
  for (auto _ : state) {
    platform::ContentLibrary library(Content().Root(), BenchTypes());
    benchmark::DoNotOptimize(library.LoadError());
  }
}
BENCHMARK(ReadContentFolder)->Unit(benchmark::kMicrosecond);

void LoadSceneOf200Objects(benchmark::State& state) {
  const platform::ContentLibrary library(Content().Root(), BenchTypes());
  if (library.LoadError()) state.SkipWithError(library.LoadError()->c_str());
  platform::Engine engine;
  engine.SetSceneLoader(library.SceneLoader());
  for (auto _ : state) {
    // LoadScene gives a true value on failure.
    if (engine.LoadScene("Field")) state.SkipWithError("the scene failed to load");
  }
  // Taken from the last scene loaded, so the report shows whether the scene still has its 200
  // objects.
  state.counters["objects"] = static_cast<double>(engine.ActiveScene().Objects().size());
}
BENCHMARK(LoadSceneOf200Objects)->Unit(benchmark::kMicrosecond);

void Instantiate1000TemplatesOf10Objects(benchmark::State& state) {
  const platform::ContentLibrary library(Content().Root(), BenchTypes());
  if (library.LoadError()) state.SkipWithError(library.LoadError()->c_str());
  const platform::ObjectTemplate& tower = *library.Template("tower");
  platform::Engine engine;
  engine.SetSceneLoader(library.SceneLoader());
  for (auto _ : state) {
    // The empty scene takes the place of the last pass's 10,000 objects; with the clock paused,
    // the switch is not counted.
    state.PauseTiming();
    engine.LoadScene("Empty");
    state.ResumeTiming();
    platform::Scene& scene = engine.ActiveScene();
    for (int i = 0; i < 1000; ++i)
      scene.Instantiate(tower, {static_cast<float>(i), 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
  }
  // An item is one tower of 10 objects, not one object.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(Instantiate1000TemplatesOf10Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
