/*
 * Reads a saved task list into records, checks the second one field by field, and writes the
 * records to another file to compare the bytes, which pins key order and spacing as well as
 * values. A second write over that copy then shows that the earlier text survives under
 * `.previous`.
 */
#include "game/meta/tasks_file.h"

#include "platform/storage/file_io.h"
#include "platform/storage/kept_file_writer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace kelvarra::test::tasks_file_test {
namespace {

using namespace game;

TEST(TasksFile, TheThreeRowExampleReadsAndWritesBackByteForByte) {
  const std::string example =
      platform::ReadFile(std::string(KELVARRA_SOURCE_DIR) + "/tests/fixtures/save/three_tasks.txt")
          .value();
  TempDir dir;
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "SaveTasks.txt", example));
  const std::optional<TasksDATA> rows = ReadTasksFile(dir / "SaveTasks.txt");
  ASSERT_TRUE(rows);
  // A wrong count has to stop the test here, since the next line indexes record 1.
  ASSERT_EQ(rows->tasks.size(), 3u);
  const TaskDATA& kill = rows->tasks[1];
  EXPECT_EQ(kill.taskType, 0);
  EXPECT_EQ(kill.Progres, 3);
  EXPECT_EQ(kill.ValueToDoneTask, 5);
  EXPECT_EQ(kill.RewardValue, 14);
  EXPECT_TRUE(kill.ClaimReward);

  platform::KeptFileWriter files;
  ASSERT_TRUE(WriteTasksFile(files, dir / "Copy.txt", *rows));
  EXPECT_EQ(platform::ReadFile(dir / "Copy.txt"), example);
  // The version a write replaces is kept beside it.
  ASSERT_TRUE(WriteTasksFile(files, dir / "Copy.txt", TasksDATA{}));
  EXPECT_EQ(platform::ReadFile(dir / "Copy.txt"), "{\"tasks\":[]}");
  EXPECT_EQ(platform::ReadFile(dir / "Copy.txt.previous"), example);
}

}  // namespace
}  // namespace kelvarra::test::tasks_file_test
