#pragma once
// PowerCutVfs: SQLite's default file system wrapped so that a test can stop the database at any
// step as if the power went. Every write, truncation, sync and deletion is a step; from the cut
// on, they fail with an I/O error and do nothing. A file's content counts as on the disk only as
// of its last sync, and a deletion without a directory sync may be undone. PowerOff rewrites
// every file opened through it as the disk holds it after the cut. Registered as SQLite's default
// while it lives, so every connection the process opens goes through it.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3_file;
struct sqlite3_vfs;

namespace kelvarra::test {

class PowerCutVfs {
 public:
  // `cutAtStep` counts from 1; 0 never cuts.
  explicit PowerCutVfs(int cutAtStep);
  ~PowerCutVfs();
  PowerCutVfs(const PowerCutVfs&) = delete;
  PowerCutVfs& operator=(const PowerCutVfs&) = delete;

  int Steps() const;
  bool WasCut() const;
  // Rewrites the files as the disk holds them after a power cut at this moment.
  void PowerOff();

  // Called by the wrapped file methods.
  bool Step();
  void Opened(const std::string& path);
  void Synced(const std::string& path);
  void Deleted(const std::string& path, bool directorySynced);
  sqlite3_vfs* Real() const { return real_; }

 private:
  struct Durable {
    bool exists = false;
    std::string data;
  };

  sqlite3_vfs* real_;
  std::unique_ptr<sqlite3_vfs> vfs_;
  int cutAtStep_;
  int steps_ = 0;
  bool cut_ = false;
  // What the disk holds of every file opened so far, by path.
  std::map<std::string, Durable> durable_;
  mutable std::mutex mutex_;
};

}  // namespace kelvarra::test
