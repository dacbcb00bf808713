/*
 * Drives Input with raw presses, moves and releases and checks what a frame's hooks then read from
 * it. Events are fed between frames, world.Step() latches them, and the flags read afterwards
 * describe the frame just run, so a check has to follow its own Step. The gesture table sends
 * scripted frames through Feed and compares all flags at once through FlagsOf. The other tests
 * cover positions, the order of OnSampled against component hooks, the HUD mark and refused input.
 */
#include "platform/input/input.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

using kelvarra::test::TestWorld;

// The flags a frame's hooks read from Input.
struct TouchFlags {
  bool down = false;
  bool up = false;
  bool held = false;
  bool dragBegan = false;
  bool dragEnded = false;
  bool dragging = false;
  // Lets EXPECT_EQ compare a whole frame, so a flag wrongly set fails a case just as a missing one
  // does.
  bool operator==(const TouchFlags&) const = default;
};

// gtest finds this by argument-dependent lookup, so a failed comparison prints named flags rather
// than raw bytes.
std::ostream& operator<<(std::ostream& out, const TouchFlags& f) {
  return out << "{down " << f.down << ", up " << f.up << ", held " << f.held << ", dragBegan "
             << f.dragBegan << ", dragEnded " << f.dragEnded << ", dragging " << f.dragging << "}";
}

// Filled by position: the six reads must stay in the order in which TouchFlags declares its
// fields, as two swapped bools would still compile.
TouchFlags FlagsOf(const Input& input) {
  return {input.TouchDownThisFrame(), input.TouchUpThisFrame(),   input.TouchHeld(),
          input.DragBeganThisFrame(), input.DragEndedThisFrame(), input.Dragging()};
}

enum class Raw { kPress, kMove, kRelease };
struct RawEvent {
  Raw kind;
  Vec2 at;
};
struct ScriptedFrame {
  std::vector<RawEvent> events;  // fed before the frame
  TouchFlags expected;
};
struct GestureCase {
  std::string name;
  std::vector<ScriptedFrame> frames;
};

// Nothing is latched here, so several events fed in a row fall into the same frame.
void Feed(Input& input, const RawEvent& event) {
  switch (event.kind) {
    case Raw::kPress:
      input.PressPrimary(event.at);
      break;
    case Raw::kMove:
      input.MovePrimary(event.at);
      break;
    case Raw::kRelease:
      input.ReleasePrimary(event.at);
      break;
  }
}

// Flag shorthands for the table below.
constexpr TouchFlags kIdle{};
// Flags not named in these initializers keep their default of false.
constexpr TouchFlags kDown{.down = true, .held = true};
constexpr TouchFlags kHeld{.held = true};
constexpr TouchFlags kUp{.up = true};
// held is false, since the touch is already over when the frame reads it.
constexpr TouchFlags kTapInOneFrame{.down = true, .up = true};
constexpr TouchFlags kDragBegins{.held = true, .dragBegan = true, .dragging = true};
constexpr TouchFlags kDragging{.held = true, .dragging = true};
// dragging is already false in the frame that ends the drag.
constexpr TouchFlags kDragEnds{.up = true, .dragEnded = true};

TEST(Input, GesturesFrameByFrame) {
  // The offsets from this point are measured against a drag threshold of 10, by distance and not
  // per axis: (6, 8) is exactly 10 away and is still only held, while (8, 8) is about 11.3 away
  // and begins a drag.
  const Vec2 a{100.0f, 100.0f};
  // Where two taps are fed before frame 1, that frame reports the first tap and frame 2, which is
  // fed nothing, reports the second. This keeps quick taps from merging into one.
  const std::vector<GestureCase> cases = {
      {"tap with a small wobble is no drag",
       {{{{Raw::kPress, a}}, kDown},
        {{{Raw::kMove, a + Vec2(5.0f, -5.0f)}}, kHeld},
        {{{Raw::kRelease, a + Vec2(5.0f, -5.0f)}}, kUp},
        {{}, kIdle}}},
      {"touch down is true for exactly one frame",
       {{{{Raw::kPress, a}}, kDown}, {{}, kHeld}, {{}, kHeld}, {{{Raw::kRelease, a}}, kUp}}},
      {"press and move beyond the threshold drags until release",
       {{{{Raw::kPress, a}}, kDown},
        {{{Raw::kMove, a + Vec2(0.0f, 15.0f)}}, kDragBegins},
        {{{Raw::kMove, a + Vec2(0.0f, 300.0f)}}, kDragging},
        {{}, kDragging},
        {{{Raw::kRelease, a + Vec2(0.0f, 300.0f)}}, kDragEnds},
        {{}, kIdle}}},
      {"exactly the threshold is not beyond it",
       {{{{Raw::kPress, a}}, kDown},
        {{{Raw::kMove, a + Vec2(10.0f, 0.0f)}}, kHeld},
        {{{Raw::kMove, a + Vec2(6.0f, 8.0f)}}, kHeld},
        {{{Raw::kMove, a + Vec2(8.0f, 8.0f)}}, kDragBegins}}},
      {"a drag stays a drag when the touch comes back",
       {{{{Raw::kPress, a}}, kDown},
        {{{Raw::kMove, a + Vec2(40.0f, 0.0f)}}, kDragBegins},
        {{{Raw::kMove, a}}, kDragging},
        {{{Raw::kRelease, a}}, kDragEnds}}},
      {"press and release between two frames is a tap of one frame",
       {{{{Raw::kPress, a}, {Raw::kRelease, a}}, kTapInOneFrame}, {{}, kIdle}}},
      {"a release far from the press begins and ends a drag at once",
       {{{{Raw::kPress, a}}, kDown},
        {{{Raw::kRelease, a + Vec2(200.0f, 0.0f)}},
         {.up = true, .dragBegan = true, .dragEnded = true}}}},
      {"a whole drag between two frames",
       {{{{Raw::kPress, a}, {Raw::kMove, a + Vec2(50.0f, 0.0f)}, {Raw::kRelease, a}},
         {.down = true, .up = true, .dragBegan = true, .dragEnded = true}}}},
      {"a second press waits for the next frame",
       {{{{Raw::kPress, a}, {Raw::kRelease, a}, {Raw::kPress, a}, {Raw::kRelease, a}},
         kTapInOneFrame},
        {{}, kTapInOneFrame},
        {{}, kIdle}}},
      {"a press while held moves the touch",
       {{{{Raw::kPress, a}}, kDown}, {{{Raw::kPress, a + Vec2(0.0f, 50.0f)}}, kDragBegins}}},
      {"a release without a press is ignored", {{{{Raw::kRelease, a}}, kIdle}}},
      {"moves without a press never drag",
       {{{{Raw::kMove, a}, {Raw::kMove, a + Vec2(300.0f, 0.0f)}}, kIdle}}},
  };
  for (const GestureCase& gesture : cases) {
    SCOPED_TRACE(gesture.name);
    // Some cases end with the touch still down, so each one gets a world and an Input of its own.
    TestWorld world;
    Input& input = world.engine.AddService<Input>();
    for (size_t frame = 0; frame < gesture.frames.size(); ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame + 1));
      for (const RawEvent& event : gesture.frames[frame].events)
        Feed(input, event);
      world.Step();
      EXPECT_EQ(FlagsOf(input), gesture.frames[frame].expected);
    }
  }
}

TEST(Input, PositionsFollowTheTouch) {
  TestWorld world;
  Input& input = world.engine.AddService<Input>();
  input.PressPrimary({100.0f, 200.0f});
  // This is (4, 3) from the press, a distance of 5: TouchPosition follows even below the drag
  // threshold, while PressPosition stays.
  input.MovePrimary({104.0f, 203.0f});
  world.Step();
  EXPECT_EQ(input.PressPosition(), Vec2(100.0f, 200.0f));
  EXPECT_EQ(input.TouchPosition(), Vec2(104.0f, 203.0f));

  // Now (50, 60) from the press, about 78 away, so the drag begins in this frame.
  input.MovePrimary({150.0f, 260.0f});
  world.Step();
  ASSERT_TRUE(input.Dragging());
  EXPECT_EQ(input.DragPosition(), Vec2(150.0f, 260.0f));
  EXPECT_EQ(input.PressPosition(), Vec2(100.0f, 200.0f));

  // No move comes before this release, so both positions must be taken from the release itself.
  // DragPosition stays readable in the frame that ends the drag.
  input.ReleasePrimary({170.0f, 280.0f});
  world.Step();
  EXPECT_EQ(input.DragPosition(), Vec2(170.0f, 280.0f));
  EXPECT_EQ(input.TouchPosition(), Vec2(170.0f, 280.0f));
}

// Reads Input from its frame hook, as the game's board does.
class InputReader : public Behaviour {
 public:
  // Must be set before the first Step, as both hooks write through it.
  std::vector<std::string>* order = nullptr;
  bool sawDown = false;
  bool sawOverHud = false;
  void OnStart() override { order->push_back("start"); }
  void OnFrame() override {
    order->push_back("frame");
    const Input& input = GetEngine().Service<Input>();
    sawDown = input.TouchDownThisFrame();
    sawOverHud = input.TouchOverHud();
  }
};

// The flags must be latched before OnSampled fires, so that a subscriber can recognise a new
// touch, and the mark it sets must be in place before a component reads Input in the same frame.
TEST(Input, OnSampledRunsAfterLatchingAndBeforeComponents) {
  TestWorld world;
  Input& input = world.engine.AddService<Input>();
  std::vector<std::string> order;
  bool downWhenSampled = false;
  const Subscription sampled = input.OnSampled.Subscribe([&] {
    order.push_back("sampled");
    downWhenSampled = input.TouchDownThisFrame();
    if (downWhenSampled) input.MarkTouchOverHud();
  });
  // Adding the component does not yet run OnStart; that waits for Step, which leaves time to set
  // order.
  auto& reader = world.Create("Reader").Add<InputReader>();
  reader.order = &order;

  input.PressPrimary({10.0f, 10.0f});
  world.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"sampled", "start", "frame"}));
  EXPECT_TRUE(downWhenSampled);
  EXPECT_TRUE(reader.sawDown);
  EXPECT_TRUE(reader.sawOverHud);
}

TEST(Input, HudMarkLastsFromPressToReleaseFrame) {
  TestWorld world;
  Input& input = world.engine.AddService<Input>();
  bool markNextPress = true;
  // Marks only in the touch-down frame. In later frames the subscriber does nothing, so a mark
  // still read there was kept by Input.
  const Subscription sampled = input.OnSampled.Subscribe([&] {
    if (input.TouchDownThisFrame() && markNextPress) input.MarkTouchOverHud();
  });

  input.PressPrimary({10.0f, 10.0f});
  world.Step();
  EXPECT_TRUE(input.TouchOverHud());
  input.MovePrimary({300.0f, 10.0f});
  world.Step();
  EXPECT_TRUE(input.TouchOverHud()) << "the mark holds while the touch is down";
  input.ReleasePrimary({300.0f, 10.0f});
  world.Step();
  EXPECT_TRUE(input.TouchOverHud()) << "the release frame still belongs to the HUD";
  world.Step();
  EXPECT_FALSE(input.TouchOverHud());

  markNextPress = false;
  input.PressPrimary({10.0f, 10.0f});
  world.Step();
  EXPECT_FALSE(input.TouchOverHud()) << "a new touch starts unmarked";
}

TEST(Input, ScreenSize) {
  TestWorld world;
  Input& input = world.engine.AddService<Input>();
  EXPECT_EQ(input.ScreenSize(), Vec2(1080.0f, 1920.0f));
  input.SetScreenSize({540.0f, 960.0f});
  EXPECT_EQ(input.ScreenSize(), Vec2(540.0f, 960.0f));

  // One zero, one negative, one not a number and one infinite, each beside a valid value: a single
  // bad component is enough to refuse the pair.
  const std::vector<Vec2> refused = {
      {0.0f, 960.0f}, {540.0f, -1.0f}, {std::nanf(""), 960.0f}, {INFINITY, 960.0f}};
  for (const Vec2 size : refused) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    // Made anew for each size, so that a message about an earlier size cannot pass for this one.
    log::Capture capture;
    input.SetScreenSize(size);
    EXPECT_EQ(input.ScreenSize(), Vec2(540.0f, 960.0f));
    EXPECT_TRUE(capture.Contains("Input::SetScreenSize")) << "the refusal is logged";
  }
}

TEST(Input, NonFinitePositionsAreDropped) {
  TestWorld world;
  Input& input = world.engine.AddService<Input>();
  log::Capture capture;
  // The press is dropped whole, so no touch begins although y is valid.
  input.PressPrimary({std::nanf(""), 5.0f});
  world.Step();
  EXPECT_FALSE(input.TouchDownThisFrame());
  EXPECT_TRUE(capture.Contains("Input::PressPrimary"));

  input.PressPrimary({5.0f, 5.0f});
  // Dropped as well: the touch stays where it was pressed, and the infinite distance begins no
  // drag.
  input.MovePrimary({INFINITY, 5.0f});
  world.Step();
  EXPECT_TRUE(input.TouchDownThisFrame());
  EXPECT_EQ(input.TouchPosition(), Vec2(5.0f, 5.0f));
  EXPECT_FALSE(input.Dragging());
}

}  // namespace
}  // namespace platform
