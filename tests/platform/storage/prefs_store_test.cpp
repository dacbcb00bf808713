/*
 * Drives the preferences store through its public calls and checks the outcome from outside: a
 * second SQLite connection reads rows, file bytes are compared, and captured log lines are
 * counted. The usual path is to set values, end a frame or destroy the store, then inspect the
 * file or open a new store on the same directory. Damage, locks, permissions and kills are staged
 * before or between those steps. The fixture gives every test its own temporary directory, and
 * table tests that need a clean file per case make another one for each case.
 */
#include "platform/storage/prefs_store.h"

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "tests/support/prefs_world.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_write_access.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <thread>

namespace kelvarra::test {

namespace {

// A second connection to the store's file: what another process, or the next run, would see.
class Peek {
 public:
  // The create flag matters when no store has run yet: the test of a differently shaped database
  // plants its table through a Peek in an empty directory.
  explicit Peek(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
      ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
  }
  // SQLite refuses to close a connection that still has live statements, so the methods below
  // finalize theirs before returning. Closing rolls back a transaction left open, which is how a
  // lock taken through Exec is let go when no COMMIT follows.
  ~Peek() { sqlite3_close(db_); }
  // A copy would close the same handle a second time.
  Peek(const Peek&) = delete;
  Peek& operator=(const Peek&) = delete;

  // "<type> <value>" of every stored row, by key.
  std::map<std::string, std::string> Rows() {
    std::map<std::string, std::string> rows;
    sqlite3_stmt* select = nullptr;
    // quote() writes the value as an SQL literal, so the storage class shows in the text: the
    // integer 11 comes out as 11, the real as 11.0, and text in quotes.
    sqlite3_prepare_v2(db_, "SELECT key, type || ' ' || quote(value) FROM prefs", -1, &select,
                       nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
      // Both pointers belong to the statement and last only until its next step, so the map takes
      // copies here. Rows that share a key overwrite one another, leaving the one read last.
      rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    }
    sqlite3_finalize(select);
    return rows;
  }

  // Changes whenever another connection commits.
  int64_t DataVersion() {
    // The number means something only against an earlier reading on the same connection, so a test
    // must keep one Peek alive for the before and the after.
    sqlite3_stmt* pragma = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &pragma, nullptr);
    sqlite3_step(pragma);
    const int64_t version = sqlite3_column_int64(pragma, 0);
    sqlite3_finalize(pragma);
    return version;
  }

  // Takes several statements separated by semicolons. A BEGIN without its COMMIT keeps the lock
  // for as long as this object lives, which lets a Peek play the part of another process holding
  // the database.
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << error;
      // SQLite allocated the message, so it has to be released with SQLite's own free.
      sqlite3_free(error);
    }
  }

 private:
  sqlite3* db_ = nullptr;
};

// When no content can be read, the marker text makes a comparison fail with readable output
// instead of throwing.
std::string Bytes(const std::filesystem::path& path) {
  return platform::ReadFile(path).value_or("<missing>");
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  // The stream is a temporary, flushed and closed at the end of this statement, so a store opened
  // on the next line finds all the bytes.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files in `dir` whose names the store gives to a damaged database it set aside.
std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& dir) {
  // The whole name has to match, so a log or index moved along with the database is not counted:
  // prefs.sqlite3.corrupt-100 and prefs.sqlite3.corrupt-100-2 match, prefs.sqlite3.corrupt-100-wal
  // does not.
  static const std::regex kAside(R"(prefs\.sqlite3\.corrupt-\d+(-\d+)?)");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (std::regex_match(entry.path().filename().string(), kAside)) files.push_back(entry.path());
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// Floats are compared by their bits, because == would take -0.0f for 0.0f and hide a lost sign.
// Both value fields count, including the one the entry's type does not use.
bool SameEntry(const platform::PrefsEntry& a, const platform::PrefsEntry& b) {
  return a.key == b.key && a.type == b.type && a.intValue == b.intValue &&
         std::bit_cast<uint32_t>(a.floatValue) == std::bit_cast<uint32_t>(b.floatValue);
}

}  // namespace

class PrefsStoreTest : public testing::Test {
 protected:
  // Each call makes a new store on the fixture's directory. In a statement such as
  // Open()->SetInt(...) the store dies at the semicolon, and its destruction writes the change.
  std::unique_ptr<platform::PrefsStore> Open() {
    return std::make_unique<platform::PrefsStore>(dir.Path());
  }
  std::filesystem::path File() const { return dir / platform::PrefsStore::kFileName; }

  // A valid database of `keys` int keys, closed and checkpointed, spanning several pages.
  std::string ValidDatabaseBytes(int keys) {
    {
      // The inner scope destroys the store before the file is read below, so nothing is still
      // pending or held only in the log.
      auto store = Open();
      for (int i = 0; i < keys; ++i)
        store->SetInt("key number " + std::to_string(i), i);
    }
    std::string bytes = Bytes(File());
    // Leaves the directory without a database, so the caller decides what to plant and where.
    std::filesystem::remove(File());
    return bytes;
  }

  TempDir dir;
};

TEST_F(PrefsStoreTest, AbsentKeysReadAsTheDefault) {
  auto store = Open();
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->GetInt("Coins", 17), 17);
  EXPECT_EQ(store->GetFloat("Volume", 0.75f), 0.75f);
  EXPECT_FALSE(store->HasKey("Coins"));
  EXPECT_TRUE(store->Entries().empty());

  // Differs from the key above only in the case of one letter; the 5 must not become reachable
  // under the other spelling.
  store->SetInt("coins", 5);
  EXPECT_FALSE(store->HasKey("Coins")) << "keys are case-sensitive";
  EXPECT_EQ(store->GetInt("Coins", 17), 17);
  EXPECT_EQ(store->GetInt("coins", 17), 5);
}

TEST_F(PrefsStoreTest, AddIntStartsFromTheDefaultAndHoldsAtTheLimits) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // The default passed to AddInt is 1 in every case, so only the absent key may use it: 5 - 7
  // gives -2, with no 1 added. From kMax - 5, adding 20 would pass the limit by 15 and must stop
  // at kMax rather than wrap; the lower limit mirrors this.
  const struct {
    std::optional<int32_t> stored;
    int32_t delta;
    int32_t expected;
  } cases[] = {
      {std::nullopt, 20, 21},  // absent: the default 1 plus 20
      {5, -7, -2},
      {kMax - 5, 20, kMax},
      {kMin + 5, -20, kMin},
      {kMax, kMax, kMax},
  };
  auto store = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    // Clears what the previous case stored, so each case starts from exactly the state its row
    // describes.
    store->DeleteAll();
    if (c.stored) store->SetInt("Coins", *c.stored);
    // The returned sum and the value read afterwards must agree, so a clamp applied to only one of
    // them is caught.
    EXPECT_EQ(store->AddInt("Coins", c.delta, 1), c.expected);
    EXPECT_EQ(store->GetInt("Coins", 0), c.expected);
  }
}

TEST_F(PrefsStoreTest, ValuesSurviveAReopen) {
  using platform::PrefsType;
  // The field an entry does not use is zero here because SameEntry compares it too. The values are
  // ones a careless round trip would change: both int limits under keys differing only in case, an
  // empty key, bytes beyond ASCII, a negative zero, an infinity, the smallest denormal, and
  // fractions with no exact binary form.
  std::vector<platform::PrefsEntry> written = {
      {"", PrefsType::Int, 1, 0.0f},
      {"Coins", PrefsType::Int, std::numeric_limits<int32_t>::max(), 0.0f},
      {"coins", PrefsType::Int, std::numeric_limits<int32_t>::min(), 0.0f},
      {"Level 3 stars", PrefsType::Int, -1, 0.0f},
      {"Volume", PrefsType::Float, 0, 0.1f},
      {"big", PrefsType::Float, 0, std::numeric_limits<float>::max()},
      {"infinite", PrefsType::Float, 0, -std::numeric_limits<float>::infinity()},
      {"negative zero", PrefsType::Float, 0, -0.0f},
      {"tiny", PrefsType::Float, 0, std::numeric_limits<float>::denorm_min()},
      {"\xc3\xa9t\xc3\xa9", PrefsType::Float, 0, 1.0f / 3.0f},
      {std::string(300, 'k'), PrefsType::Int, 42, 0.0f},
  };
  {
    // No frame end is called in this scope, so the destructor alone has to write all the entries.
    auto store = Open();
    for (const auto& entry : written) {
      if (entry.type == PrefsType::Int) {
        store->SetInt(entry.key, entry.intValue);
      } else {
        store->SetFloat(entry.key, entry.floatValue);
      }
    }
  }
  auto store = Open();
  const std::vector<platform::PrefsEntry> read = store->Entries();
  // Stops on a mismatch, because the loop below indexes both vectors by the size of one.
  ASSERT_EQ(read.size(), written.size());
  // Entries come sorted by key.
  std::sort(written.begin(), written.end(),
            [](const auto& a, const auto& b) { return a.key < b.key; });
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(read[i].key);
    EXPECT_TRUE(SameEntry(read[i], written[i]));
  }
}

// Reading a key as the other type gives the default; setting it as the other type replaces it.
TEST_F(PrefsStoreTest, AKeyKeepsTheTypeItWasLastSetWith) {
  // Both reads use -1 as the default, so an expected -1 means the key is held as the other type.
  struct Case {
    const char* name;
    std::function<void(platform::PrefsStore&)> set;
    int32_t expectedInt;
    float expectedFloat;
  };
  // The last case commits the float before the int is set, so the change of type has to replace a
  // row already on disk, not just a pending value.
  const Case cases[] = {
      {"int", [](auto& s) { s.SetInt("k", 5); }, 5, -1.0f},
      {"float", [](auto& s) { s.SetFloat("k", 2.5f); }, -1, 2.5f},
      {"int then float", [](auto& s) { s.SetInt("k", 5), s.SetFloat("k", 2.5f); }, -1, 2.5f},
      {"float then int", [](auto& s) { s.SetFloat("k", 2.5f), s.SetInt("k", 7); }, 7, -1.0f},
      {"float, frame, int",
       [](auto& s) { s.SetFloat("k", 2.5f), s.OnFrameEnd(), s.SetInt("k", 7); }, 7, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    // The two passes share one directory. The first sets the key and checks it in memory; its
    // store is destroyed at the end of the pass, and the second reads the same expectations back
    // from the file.
    for (int reopen = 0; reopen < 2; ++reopen) {
      SCOPED_TRACE(reopen ? "after reopening" : "before reopening");
      platform::PrefsStore store(caseDir.Path());
      if (!reopen) c.set(store);
      EXPECT_TRUE(store.HasKey("k"));
      EXPECT_EQ(store.GetInt("k", -1), c.expectedInt);
      EXPECT_EQ(store.GetFloat("k", -1.0f), c.expectedFloat);
      // A change of type replaces the entry; a second one for the same key would show here.
      EXPECT_EQ(store.Entries().size(), 1u);
    }
  }
}

// A row of the other type than the game reads the key as (written by another version, or by
// hand) reads as the default, with one warning per key that names the file, the key and both
// types.
TEST_F(PrefsStoreTest, AKeyReadAsTheTypeItDoesNotHoldWarnsOncePerKey) {
  // Lets a store create the table first, so the rows added by hand below land in the real schema.
  Open()->SetInt("Other", 1);
  Peek(File()).Exec(
      "INSERT INTO prefs VALUES('Level', 'float', 5.0), ('Volume', 'int', 1),"
      " ('Coins', 'int', 40)");
  platform::log::Capture capture;
  auto store = Open();
  // Each planted row is valid for the type it names, so loading them logs nothing. The mismatch
  // exists only once the game reads a key as the other type.
  EXPECT_TRUE(capture.Lines().empty()) << testing::PrintToString(capture.Lines());
  const struct {
    const char* key;
    std::function<bool()> readsTheDefault;
    const char* found;
    const char* expected;
  } cases[] = {
      {"Level", [&] { return store->GetInt("Level", 1) == 1; }, "a float", "an int"},
      {"Volume", [&] { return store->GetFloat("Volume", 0.5f) == 0.5f; }, "an int", "a float"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // A new capture for each key, read twice below: one line in all shows that the second read
    // stayed quiet, and that a warning for Level does not use up the one for Volume.
    platform::log::Capture caseCapture;
    EXPECT_TRUE(c.readsTheDefault());
    EXPECT_TRUE(c.readsTheDefault());
    ASSERT_EQ(caseCapture.Lines().size(), 1u) << testing::PrintToString(caseCapture.Lines());
    const std::string line = caseCapture.Lines()[0];
    for (const std::string& part : {File().string(), "\"" + std::string(c.key) + "\"",
                                    std::string(c.found), std::string(c.expected)}) {
      EXPECT_NE(line.find(part), std::string::npos) << part << " not in: " << line;
    }
  }
  platform::log::Capture quiet;
  // The control case: an int row read as an int gives its value, 40, without a word in the log.
  EXPECT_EQ(store->GetInt("Coins", 0), 40);
  EXPECT_TRUE(quiet.Lines().empty()) << testing::PrintToString(quiet.Lines());
}

TEST_F(PrefsStoreTest, FrameEndWritesChangedKeysAndNothingElse) {
  auto store = Open();
  // One connection is kept for the whole test, since the data version readings are compared with
  // each other.
  Peek peek(File());

  store->SetInt("Coins", 10);
  store->SetFloat("Volume", 0.5f);
  // Sets are held in memory until the frame ends, so the other connection must still see an empty
  // table.
  EXPECT_TRUE(peek.Rows().empty()) << "written before the frame ended";
  int64_t version = peek.DataVersion();
  store->OnFrameEnd();
  EXPECT_EQ(peek.Rows(),
            (std::map<std::string, std::string>{{"Coins", "int 10"}, {"Volume", "float 0.5"}}));
  EXPECT_NE(peek.DataVersion(), version);

  struct Step {
    const char* name;
    std::function<void()> change;
    bool commits;
  };
  // The steps run in order on one store and build on each other: Coins goes from 10 to the int 11
  // and then to the float 11.0, where the number stays equal and only the type differs.
  const Step steps[] = {
      {"no change", [] {}, false},
      {"same int again", [&] { store->SetInt("Coins", 10); }, false},
      {"same float again", [&] { store->SetFloat("Volume", 0.5f); }, false},
      {"new int", [&] { store->SetInt("Coins", 11); }, true},
      {"same value, other type", [&] { store->SetFloat("Coins", 11.0f); }, true},
      {"negative zero differs from zero",
       [&] {
         store->SetFloat("Volume", 0.0f), store->OnFrameEnd(), store->SetFloat("Volume", -0.0f);
       },
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // A fresh baseline for each step, so a commit made by an earlier step is not counted again.
    version = peek.DataVersion();
    step.change();
    store->OnFrameEnd();
    EXPECT_EQ(peek.DataVersion() != version, step.commits);
  }
  EXPECT_EQ(peek.Rows()["Coins"], "float 11.0");
}

TEST_F(PrefsStoreTest, EngineStepFlushesAndPauseSyncs) {
  PrefsWorld world;
  Peek peek(world.dataDir / platform::PrefsStore::kFileName);
  world.Prefs().SetInt("Level", 3);
  // Only the engine is stepped here; the store is not called directly, so the row shows that the
  // step reaches the store's flush.
  world.Step();
  EXPECT_EQ(peek.Rows()["Level"], "int 3");

  world.Prefs().SetInt("Level", 4);
  // The 4 has to stay pending through a resume and reach the file on the pause that follows, with
  // no step in between.
  world.engine.AppPause(false);
  EXPECT_EQ(peek.Rows()["Level"], "int 3") << "resuming writes nothing";
  world.engine.AppPause(true);
  EXPECT_EQ(peek.Rows()["Level"], "int 4");

  EXPECT_EQ(world.Reopen().GetInt("Level", 0), 4);
}

TEST_F(PrefsStoreTest, QuitWritesAndFoldsTheLogIntoTheDatabase) {
  auto store = Open();
  store->SetInt("Coins", 1);
  store->OnFrameEnd();
  // This value never gets a frame end, so only the quit can write it.
  store->SetInt("Coins", 2);
  store->OnAppQuit();
  const auto wal = dir / "prefs.sqlite3-wal";
  // A log that is gone and a log of zero length both pass. The store object is still alive, so
  // this checks the quit itself and not the destructor, and it runs before the Peek below
  // connects, since another connection can touch the log too.
  EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);
  EXPECT_EQ(Peek(File()).Rows()["Coins"], "int 2");
}

// Frames stepped back to back, each changing a key: the write-ahead log must stay well below what
// a nearly full disk has left (unchecked it would reach about 24 MB here; checkpointed only every
// thousand pages, 8 MB).
TEST_F(PrefsStoreTest, TheLogStaysBoundedUnderContinuousFrames) {
  auto store = Open();
  const auto wal = dir / "prefs.sqlite3-wal";
  uintmax_t largest = 0;
  for (int frame = 1; frame <= 6000; ++frame) {
    store->SetInt("Coins", frame);
    store->OnFrameEnd();
    std::error_code ignored;
    // Sampled every hundredth frame, sixty times in all. On an error file_size returns the largest
    // uintmax_t, so the log must exist at each sample for the bound below to hold.
    if (frame % 100 == 0) largest = std::max(largest, std::filesystem::file_size(wal, ignored));
  }
  // 256 KiB. At roughly 4 KB a frame (24 MB over 6000 frames) that is room for some sixty frames
  // before the log's space has to be reused.
  EXPECT_LE(largest, 256u << 10);
  // The first store is gone before the next one opens, so the 6000 comes from the file.
  store.reset();
  EXPECT_EQ(Open()->GetInt("Coins", 0), 6000);
}

TEST_F(PrefsStoreTest, DeleteAllRemovesEverythingButLaterSetsOfTheSameFrame) {
  {
    auto store = Open();
    store->SetInt("Coins", 10);
    store->SetFloat("Volume", 0.5f);
    store->OnFrameEnd();

    store->DeleteAll();
    // The deletion is visible to reads at once, before any frame end has written it.
    EXPECT_FALSE(store->HasKey("Coins"));
    EXPECT_EQ(store->GetInt("Coins", -1), -1);
    EXPECT_TRUE(store->Entries().empty());

    // Both orders matter at the coming write. If the deletion were applied after these sets, Coins
    // and Tutorial would vanish; if the sets cancelled the deletion, Volume would come back.
    store->SetInt("Coins", 3);
    store->SetInt("Tutorial", 1);
    store->OnFrameEnd();
    EXPECT_EQ(Peek(File()).Rows(),
              (std::map<std::string, std::string>{{"Coins", "int 3"}, {"Tutorial", "int 1"}}));
  }
  auto store = Open();
  EXPECT_FALSE(store->HasKey("Volume"));
  EXPECT_EQ(store->GetInt("Coins", -1), 3);
  EXPECT_EQ(store->GetInt("Tutorial", -1), 1);
}

TEST_F(PrefsStoreTest, DeleteAllWithoutAFrameEndIsWrittenOnDestruction) {
  {
    auto store = Open();
    store->SetInt("Coins", 10);
    // Puts Coins on disk first. Without a stored row the final check would pass even if the
    // deletion were never written.
    store->OnFrameEnd();
    store->DeleteAll();
  }
  EXPECT_TRUE(Open()->Entries().empty());
}

TEST_F(PrefsStoreTest, NanIsRefusedAndDoesNotBlockOtherWrites) {
  {
    auto store = Open();
    store->SetFloat("Speed", 1.0f);
    platform::log::Capture capture;
    // Speed holds a pending 1.0, which the refused value must leave in place; Fresh, set next, has
    // no earlier value and must not come into being at all.
    store->SetFloat("Speed", std::nanf(""));
    store->SetFloat("Fresh", std::nanf(""));
    store->SetInt("Coins", 2);
    store->OnFrameEnd();
    EXPECT_TRUE(capture.Contains("NaN")) << testing::PrintToString(capture.Lines());
    // The refusal has to happen when the value is set. SQLite turns a NaN into NULL, so one that
    // reached the write could not be stored as a float and could take Coins down with it.
    EXPECT_FALSE(capture.Contains("cannot write"));
    EXPECT_EQ(store->GetFloat("Speed", 0.0f), 1.0f);
  }
  auto store = Open();
  EXPECT_EQ(store->GetFloat("Speed", 0.0f), 1.0f);
  EXPECT_FALSE(store->HasKey("Fresh"));
  EXPECT_EQ(store->GetInt("Coins", 0), 2);
}

// What a damaged prefs.sqlite3 can look like; the store must set each aside and start empty.
TEST_F(PrefsStoreTest, DamagedDatabaseIsSetAsideAndTheStoreStartsEmpty) {
  const std::string valid = ValidDatabaseBytes(3000);
  // More than 32768 bytes, which leaves room for the overwriting below and for the truncated case
  // to lose real content.
  ASSERT_GT(valid.size(), 8u * 4096u);
  std::string overwritten = valid;
  // Replaces bytes 8192 to 20479, three blocks of 4096. The file's header stays intact, so it
  // still looks like a database and the damage shows only deeper in.
  for (size_t i = 2 * 4096; i < 5 * 4096; ++i)
    overwritten[i] = static_cast<char>(i * 7919);
  std::string noise(64 * 1024, '\0');
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 generator(7);
  for (char& byte : noise)
    byte = static_cast<char>(generator());

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"text", "this is not a database, it is a note about coins=5\n"},
      {"random bytes", noise},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"pages overwritten", overwritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const auto file = caseDir / platform::PrefsStore::kFileName;
    WriteBytes(file, c.bytes);
    {
      platform::log::Capture capture;
      platform::PrefsStore store(caseDir.Path());
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_TRUE(store.Entries().empty());
      // One line for the whole event, however many steps it took to find the damage and move the
      // file.
      ASSERT_EQ(capture.Lines().size(), 1u) << testing::PrintToString(capture.Lines());
      EXPECT_TRUE(capture.Contains("damaged"));
      EXPECT_TRUE(capture.Contains("prefs.sqlite3.corrupt-"));
      // Written when the scope ends; the reopening below then shows that the replacement is a
      // working database and not a store in memory.
      store.SetInt("Coins", 9);
    }
    const auto aside = SetAsideFiles(caseDir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Bytes(aside[0]), c.bytes) << "the damaged file must be kept as it was";

    platform::log::Capture capture;
    // The second opening must find nothing wrong: Coins is 9, the log is empty, and there is still
    // just one file set aside.
    platform::PrefsStore reopened(caseDir.Path());
    EXPECT_EQ(reopened.GetInt("Coins", 0), 9);
    EXPECT_TRUE(capture.Lines().empty()) << testing::PrintToString(capture.Lines());
    EXPECT_EQ(SetAsideFiles(caseDir.Path()).size(), 1u);
  }
}

TEST_F(PrefsStoreTest, DatabaseOfAnotherShapeIsSetAside) {
  // A sound SQLite file whose prefs table lacks the columns the store reads. It is treated as
  // damaged, unlike a table whose rows can be read but whose rules get in the way of writes, which
  // is left in place.
  Peek(File()).Exec("CREATE TABLE prefs(name TEXT); INSERT INTO prefs VALUES('x');");
  platform::log::Capture capture;
  auto store = Open();
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_TRUE(capture.Contains("damaged")) << testing::PrintToString(capture.Lines());
  EXPECT_EQ(SetAsideFiles(dir.Path()).size(), 1u);
}

TEST_F(PrefsStoreTest, LogFilesOfADamagedDatabaseMoveWithIt) {
  std::string overwritten = ValidDatabaseBytes(3000);
  for (size_t i = 2 * 4096; i < 5 * 4096; ++i)
    overwritten[i] = static_cast<char>(i * 7919);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"not a database", "garbage"},
      {"pages overwritten", overwritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    // Kept as a string so that the log and index names can be made by appending to it.
    const std::string file = (caseDir / platform::PrefsStore::kFileName).string();
    WriteBytes(file, c.bytes);
    WriteBytes(file + "-wal", "old log");
    WriteBytes(file + "-shm", "old index");
    { platform::PrefsStore store(caseDir.Path()); }
    const auto aside = SetAsideFiles(caseDir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Bytes(aside[0]), c.bytes);
    // SQLite's last connection normally deletes the log when it closes, so comparing the bytes
    // shows that trying the database did not cost its companion.
    EXPECT_EQ(Bytes(aside[0].string() + "-wal"), "old log");
    // Only presence is required of the index: SQLite may rebuild that file when it opens a
    // database, so its bytes are not a fixed thing to compare.
    EXPECT_TRUE(std::filesystem::exists(aside[0].string() + "-shm"));
  }
}

TEST_F(PrefsStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  for (const char* garbage : {"first garbage", "second garbage", "third garbage"}) {
    // Replaces the new database that the previous round's store left here, so the same path is
    // damaged three times and needs three different names.
    WriteBytes(File(), garbage);
    auto store = Open();
  }
  const auto aside = SetAsideFiles(dir.Path());
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const auto& file : aside)
    contents.push_back(Bytes(file));
  // The names need not sort in the order the copies were made, so the contents are put in a fixed
  // order before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents,
            (std::vector<std::string>{"first garbage", "second garbage", "third garbage"}));
}

// A directory, a link or a pipe where the store or its -wal or -shm file should be: the store is
// not damaged, so nothing is set aside; the store cannot be used either, so it gives the game a
// start error naming the file, and the progress is there once the file is moved away.
TEST_F(PrefsStoreTest, AStoreBesideAFileItCannotUseRefusesToStart) {
  namespace fs = std::filesystem;
  // The suffix is added to the database's name to get the path to block; an empty one blocks the
  // database itself. The functions run after a store has written Level 7 and closed.
  struct Case {
    const char* name;
    // The file put in the way, beside the store's.
    const char* suffix;
    void (*make)(const fs::path& file);
  };
  const Case cases[] = {
      {"log is a directory", "-wal", [](const fs::path& f) { fs::create_directory(f); }},
      {"index is a directory", "-shm", [](const fs::path& f) { fs::create_directory(f); }},
      {"log is a link", "-wal",
       [](const fs::path& f) {
         WriteBytes(f.string() + ".target", "");
         // A relative link target is resolved from the link's own directory, so the bare file name
         // is enough.
         fs::create_symlink(f.filename().string() + ".target", f);
       }},
      {"index is a link", "-shm",
       [](const fs::path& f) {
         WriteBytes(f.string() + ".target", "");
         fs::create_symlink(f.filename().string() + ".target", f);
       }},
      {"log is a link to nothing", "-wal",
       [](const fs::path& f) { fs::create_symlink("nowhere", f); }},
      {"log is a named pipe", "-wal", [](const fs::path& f) { mkfifo(f.c_str(), 0600); }},
      {"database is a directory", "",
       [](const fs::path& f) { fs::remove(f), fs::create_directory(f); }},
      {"database is a named pipe", "",
       [](const fs::path& f) { fs::remove(f), mkfifo(f.c_str(), 0600); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const fs::path file = caseDir / platform::PrefsStore::kFileName;
    { platform::PrefsStore(caseDir.Path()).SetInt("Level", 7); }
    const fs::path inTheWay = file.string() + c.suffix;
    c.make(inTheWay);
    // With an empty suffix the database was removed to make way, and Level 7 went with it, so
    // there is nothing to read back at the end.
    const bool keepsProgress = *c.suffix != '\0';
    {
      platform::log::Capture capture;
      platform::PrefsStore store(caseDir.Path());
      ASSERT_TRUE(store.StartError().has_value());
      // The " is " after the path ends the match at the full name: an error about
      // prefs.sqlite3-wal does not pass for one about prefs.sqlite3.
      EXPECT_NE(store.StartError()->find(inTheWay.string() + " is "), std::string::npos)
          << *store.StartError();
      EXPECT_EQ(store.StartError()->find('\n'), std::string::npos) << *store.StartError();
      EXPECT_FALSE(store.IsPersistent());
      EXPECT_TRUE(capture.Lines().empty()) << testing::PrintToString(capture.Lines());
      // The game may go on calling a store that reported a start error. These calls must do no
      // harm, and the 1 must not replace the 7 read back below.
      store.SetInt("Level", 1);
      store.OnFrameEnd();
    }
    EXPECT_TRUE(SetAsideFiles(caseDir.Path()).empty());
    // Asks about the entry itself. A plain exists() follows links and would report the link to
    // nothing as absent.
    EXPECT_TRUE(fs::exists(fs::symlink_status(inTheWay))) << "the file in the way was moved";
    // Handles all the kinds used here; for a link it removes the link and not its target.
    fs::remove_all(inTheWay);
    if (!keepsProgress) continue;
    platform::PrefsStore store(caseDir.Path());
    EXPECT_FALSE(store.StartError().has_value()) << *store.StartError();
    EXPECT_EQ(store.GetInt("Level", 0), 7);
  }
}

// A store file this process may not write, or not even read, is no damaged file: it is left as
// it is and the game does not start. (Unreadable, it was once set aside and play began afresh.)
TEST_F(PrefsStoreTest, AStoreFileWithoutPermissionRefusesToStart) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    fs::perms perms;
  } cases[] = {
      {"may not write it", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
      {"may not read it", fs::perms::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    // The store gets a directory of its own, because the permissions of the one around it are
    // narrowed below.
    const fs::path data = caseDir / "data";
    fs::create_directory(data);
    const fs::path file = data / platform::PrefsStore::kFileName;
    { platform::PrefsStore(data).SetInt("Level", 7); }
    // Set only after the store above has written Level and closed.
    fs::permissions(file, c.perms);
    // Another user may write the directory, just not the file.
    fs::permissions(caseDir.Path(), fs::perms::owner_all | fs::perms::others_exec);
    // Open to everyone, so that the file's own permissions are the only obstacle. The parent gives
    // others just the right to pass through, which is enough to reach this directory.
    fs::permissions(data, fs::perms::all);
    // Root ignores permission bits, so the check has to run without root's rights. The body
    // returns its findings as text, an empty string meaning none, and no value at all means the
    // rights could not be given up.
    const auto failure = RunWithoutRoot([&]() -> std::string {
      platform::log::Capture capture;
      platform::PrefsStore store(data);
      std::string problems;
      if (!store.StartError()) problems += "no start error; ";
      if (store.StartError() && store.StartError()->find(file.string()) == std::string::npos)
        problems += "the start error does not name the file: " + *store.StartError() + "; ";
      for (const std::string& line : capture.Lines())
        problems += "logged: " + line + "; ";
      return problems;
    });
    // Restored before the skip and before the last check, which has to read Level again.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    if (!failure) GTEST_SKIP() << "running as root and cannot take the ids of nobody";
    EXPECT_EQ(*failure, "");
    EXPECT_TRUE(SetAsideFiles(data).empty());
    EXPECT_EQ(platform::PrefsStore(data).GetInt("Level", 0), 7);
  }
}

// A prefs table that would not keep what is written to it as it is written: its progress is read
// and played on from memory, said once, and the file is left as it was. Each write once added a
// row to a table without a unique key, and the oldest was read back; one refused was retried
// every frame.
TEST_F(PrefsStoreTest, ATableThatWouldNotKeepWritesIsPlayedFromMemory) {
  // Each rebuilds the table holding Coins 10 and Level 7 (and, where it can, an older Level 3).
  const struct {
    const char* name;
    // The rebuilds copy the rows to a new table and take over the name prefs, so only the table's
    // rules differ. The trigger with RAISE(IGNORE) is the quiet case: it skips the row without an
    // error, so a successful statement does not prove that anything was stored.
    const char* sql;
  } cases[] = {
      {"a trigger that refuses writes",
       "CREATE TRIGGER guard BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'read only'); END"},
      {"a trigger that drops writes",
       "CREATE TRIGGER guard BEFORE INSERT ON prefs BEGIN SELECT RAISE(IGNORE); END"},
      {"a check on the values",
       "CREATE TABLE t(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
       " value NOT NULL CHECK (value\n< 100)) WITHOUT ROWID;"
       " INSERT INTO t SELECT * FROM prefs; DROP TABLE prefs; ALTER TABLE t RENAME TO prefs"},
      {"a column that must be filled",
       "CREATE TABLE t(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL,"
       " note TEXT NOT NULL) WITHOUT ROWID; INSERT INTO t SELECT *, '' FROM prefs;"
       " DROP TABLE prefs; ALTER TABLE t RENAME TO prefs"},
      {"no unique key",
       "CREATE TABLE t(key TEXT NOT NULL, type TEXT NOT NULL, value NOT NULL);"
       " INSERT INTO t VALUES('Level', 'int', 3); INSERT INTO t SELECT * FROM prefs;"
       " DROP TABLE prefs; ALTER TABLE t RENAME TO prefs"},
      {"a key unique only when letter case is ignored",
       "CREATE TABLE t(key TEXT NOT NULL UNIQUE COLLATE NOCASE, type TEXT NOT NULL,"
       " value NOT NULL); INSERT INTO t SELECT * FROM prefs;"
       " DROP TABLE prefs; ALTER TABLE t RENAME TO prefs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const auto file = caseDir / platform::PrefsStore::kFileName;
    {
      platform::PrefsStore store(caseDir.Path());
      store.SetInt("Coins", 10);
      store.SetInt("Level", 7);
    }
    Peek(file).Exec(c.sql);
    const auto before = Peek(file).Rows();
    {
      platform::log::Capture capture;
      platform::PrefsStore store(caseDir.Path());
      // In the table without a unique key Level appears twice, 3 inserted first and 7 copied in
      // after it; the later row has to win.
      EXPECT_EQ(store.GetInt("Level", 0), 7);
      EXPECT_EQ(store.GetInt("Coins", 0), 10);
      for (int frame = 0; frame < 3; ++frame) {
        // The values 500 to 502 break the check for less than 100, and the lowercase key set next
        // collides with Coins where letter case is ignored, so these writes would run into the
        // planted rules.
        store.SetInt("Coins", 500 + frame);
        store.SetInt("coins", frame);
        store.OnFrameEnd();
      }
      store.SetInt("Level", 8);
      store.OnAppPause(true);
      // Frames, a pause and a quit are all occasions to write, yet the count below allows one log
      // line for the whole run.
      store.OnAppQuit();
      EXPECT_FALSE(store.IsPersistent());
      EXPECT_EQ(store.GetInt("Level", 0), 8);
      EXPECT_EQ(store.GetInt("Coins", 0), 502);
      ASSERT_EQ(capture.Lines().size(), 1u) << testing::PrintToString(capture.Lines());
      const std::string line = capture.Lines()[0];
      EXPECT_NE(line.find(file.string()), std::string::npos) << line;
      EXPECT_NE(line.find("kept in memory"), std::string::npos) << line;
      // The first newline must also be the last character. One of the table definitions contains a
      // newline of its own, which must not split the message.
      EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    }
    EXPECT_EQ(Peek(file).Rows(), before) << "the file was written";
    EXPECT_TRUE(SetAsideFiles(caseDir.Path()).empty());
  }
}

TEST_F(PrefsStoreTest, UnreadableRowsAreSkippedAndLogged) {
  Open()->SetInt("Good", 1);
  // Each row fails for a different reason: a type the store does not know, an integer of 2^40 that
  // does not fit 32 bits, and text under the float type.
  Peek(File()).Exec(
      "INSERT INTO prefs VALUES('Word', 'string', 'x'), ('Huge', 'int', 1099511627776),"
      " ('Text', 'float', 'abc');");
  platform::log::Capture capture;
  auto store = Open();
  EXPECT_EQ(store->Entries().size(), 1u);
  EXPECT_EQ(store->GetInt("Good", 0), 1);
  EXPECT_TRUE(capture.Contains("skipped 3 rows")) << testing::PrintToString(capture.Lines());
  // Bad rows alone are not damage, so the file stays in place and the good row is still served.
  EXPECT_TRUE(SetAsideFiles(dir.Path()).empty());
}

TEST_F(PrefsStoreTest, WriteFailureIsLoggedOnceAndRetried) {
  auto store = Open();
  Peek locker(File());
  // Takes the write lock at once without changing anything; the store is already open, so only its
  // writes are blocked.
  locker.Exec("BEGIN IMMEDIATE");

  platform::log::Capture capture;
  store->SetInt("Coins", 5);
  store->OnFrameEnd();
  store->SetInt("Gems", 1);
  store->OnFrameEnd();
  // The third failed attempt after two frame ends, and still only the first may be logged.
  store->OnAppPause(true);
  ASSERT_EQ(capture.Lines().size(), 1u) << testing::PrintToString(capture.Lines());
  EXPECT_TRUE(capture.Contains("cannot write"));
  EXPECT_EQ(store->GetInt("Coins", 0), 5);

  locker.Exec("COMMIT");
  // Nothing was set since the failures, so this frame end has to write from what is still pending,
  // and both keys must arrive.
  store->OnFrameEnd();
  EXPECT_EQ(Peek(File()).Rows(),
            (std::map<std::string, std::string>{{"Coins", "int 5"}, {"Gems", "int 1"}}));
  EXPECT_TRUE(capture.Contains("pending changes written"));
}

// Another process holds the write lock from the first frame to the quit: the quit, which is the
// last chance, says in one error line that its changes are lost.
TEST_F(PrefsStoreTest, AStoreLockedForTheWholeRunSaysAtQuitThatItsChangesAreLost) {
  Open()->SetInt("Level", 3);
  auto store = Open();
  Peek locker(File());
  locker.Exec("BEGIN IMMEDIATE");
  platform::log::Capture capture;
  for (int level = 4; level <= 6; ++level) {
    store->SetInt("Level", level);
    store->OnFrameEnd();
  }
  store->OnAppQuit();
  // Destruction comes while the lock is still held and must not add a third line to the two
  // expected below.
  store.reset();
  const std::vector<std::string> lines = capture.Lines();
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("will retry"), std::string::npos) << lines[0];
  // A match at position 0 means that the line starts with the tag.
  EXPECT_EQ(lines[1].rfind("[error]", 0), 0u) << lines[1];
  for (const std::string& part : {File().string(), std::string("at quit"), std::string("lost")})
    EXPECT_NE(lines[1].find(part), std::string::npos) << part << " not in: " << lines[1];
  // The locker changed no rows, so after its commit the file still holds the 3 from the first
  // line.
  locker.Exec("COMMIT");
  EXPECT_EQ(Open()->GetInt("Level", 0), 3);
}

TEST_F(PrefsStoreTest, OpenRefusedKeepsTheFileAndWorksInMemory) {
  Open()->SetInt("Coins", 5);
  {
    // Another process holding the database exclusively.
    Peek locker(File());
    // With a write-ahead log, BEGIN EXCLUSIVE alone would still let others read. The exclusive
    // locking mode shuts them out altogether, so the store cannot even load its rows.
    locker.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
    platform::log::Capture capture;
    // Declared after the locker and therefore destroyed before it, so the 6 set below has no
    // chance to reach the file on the way out.
    auto store = Open();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(capture.Contains("memory only")) << testing::PrintToString(capture.Lines());
    store->SetInt("Coins", 6);
    store->OnFrameEnd();
    EXPECT_EQ(store->GetInt("Coins", 0), 6);
  }
  EXPECT_TRUE(SetAsideFiles(dir.Path()).empty());
  EXPECT_EQ(Open()->GetInt("Coins", 0), 5);
}

// A process killed right after a frame keeps that frame's writes.
TEST_F(PrefsStoreTest, FrameSurvivesTheProcessBeingKilled) {
  // The store is created only in the child: an SQLite connection must not be carried across a
  // fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::PrefsStore store(dir.Path());
    store.SetInt("Coins", 123);
    store.SetFloat("Volume", 0.25f);
    store.OnFrameEnd();
    // No destructor or exit handler runs after this signal, so only what the frame end wrote can
    // be found afterwards.
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure that the child got as far as killing itself and did not end earlier in some other
  // way.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  auto store = Open();
  EXPECT_EQ(store->GetInt("Coins", 0), 123);
  EXPECT_EQ(store->GetFloat("Volume", 0.0f), 0.25f);
}

// A writer stepping frames is killed at random moments: every frame it finished is on disk, and
// no frame is ever half written.
TEST_F(PrefsStoreTest, KilledAtRandomMomentsKeepsEveryFinishedFrameWhole) {
  // The writer gives all four keys the same number in each frame, so a frame written in part shows
  // up as keys that disagree.
  const std::vector<std::string> keys = {"a", "b", "c", "d"};
  std::mt19937 generator(99);
  // Kills land from before the store is open to well into its frames, however loaded the
  // machine: the range grows after a kill that came before the writer finished a frame, and
  // shrinks back towards the shortest after one that came later.
  constexpr int64_t kShortestWindowMicroseconds = 20'000;
  constexpr int64_t kLongestWindowMicroseconds = 2'000'000;
  int64_t windowMicroseconds = kShortestWindowMicroseconds;
  // The first frame number for the next writer. It continues from what is on disk, so the numbers
  // keep rising from one trial to the next.
  int32_t next = 1;
  // Forty kills, and more while the writer has finished fewer frames than that.
  for (int trial = 0; trial < 40 || (next <= 40 && trial < 400); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    // The child reports each finished frame through this pipe, and the numbers survive its death
    // in the pipe's buffer.
    int finished[2];
    ASSERT_EQ(pipe(finished), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(finished[0]);
      platform::PrefsStore store(dir.Path());
      for (int32_t frame = next;; ++frame) {
        for (const std::string& key : keys)
          store.SetInt(key, frame);
        store.OnFrameEnd();
        // Sent only after the frame end has returned, so a number in the pipe stands for a frame
        // that must be on disk. A write this small to a pipe is not split, so the reader never
        // gets half a number.
        if (write(finished[1], &frame, sizeof frame) != sizeof frame) _exit(1);
      }
    }
    // The parent's copy of the write end has to go, or the read loop below would never see the end
    // of the data.
    close(finished[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(0, windowMicroseconds)(generator)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    int32_t lastFinished = 0;
    for (int32_t frame; read(finished[0], &frame, sizeof frame) == sizeof frame;)
      lastFinished = frame;
    close(finished[0]);
    // Starting at 20000, kills that come too early widen the range to 30000, 45000 and 67500; a
    // kill after a finished frame at 45000 narrows it to 36000. Both directions stop at the limits
    // above.
    windowMicroseconds = lastFinished == 0
                             ? std::min(windowMicroseconds * 3 / 2, kLongestWindowMicroseconds)
                             : std::max(windowMicroseconds * 4 / 5, kShortestWindowMicroseconds);

    platform::log::Capture capture;
    platform::PrefsStore store(dir.Path());
    // Log files left by a killed writer are normal, so opening has to recover from them without a
    // message.
    EXPECT_TRUE(capture.Lines().empty()) << testing::PrintToString(capture.Lines());
    const int32_t stored = store.GetInt("a", 0);
    for (const std::string& key : keys)
      ASSERT_EQ(store.GetInt(key, 0), stored) << "frame written in part";
    // More than the last reported frame is allowed, because the kill can land between the commit
    // and the report. Less would mean that a reported frame is missing.
    ASSERT_GE(stored, lastFinished) << "a finished frame was lost";
    next = stored + 1;
  }
  EXPECT_TRUE(SetAsideFiles(dir.Path()).empty());
  // Guards against passing for nothing: if the kills always came before a frame was finished, the
  // checks above would only compare zeros.
  EXPECT_GT(next, 40) << "the writer never got going";
}

}  // namespace kelvarra::test
