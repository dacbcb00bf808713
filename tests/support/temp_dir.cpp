/*
 * Creates a uniquely named directory with mkdtemp, aborting the process on failure, and deletes it
 * recursively on destruction, ignoring errors.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace kelvarra::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvarra-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kelvarra::test
