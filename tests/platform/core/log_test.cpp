#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::log {
namespace {

// Long input is cut before a character of several bytes, never inside it.
TEST(LogEcho, LongInputIsCutBetweenCharacters) {
  const std::string limit(kEchoLimit, 'a');
  EXPECT_EQ(Echo(limit), limit);
  const std::string euros = std::string(kEchoLimit - 1, 'a') + "€€";
  EXPECT_EQ(Echo(euros), std::string(kEchoLimit - 1, 'a') + "… (205 bytes)");
}

}  // namespace
}  // namespace platform::log
