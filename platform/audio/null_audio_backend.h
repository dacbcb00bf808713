#pragma once
// NullAudioBackend: plays nothing, but counts the playbacks per clip name so that headless runs
// and tests can see what would have sounded.

#include "platform/audio/audio_backend.h"

#include <map>
#include <string>
#include <string_view>

namespace platform {

class NullAudioBackend final : public AudioBackend {
 public:
  void Play(const AudioClip& clip, float volume) override;
  void SetMasterVolume(float volume) override { masterVolume_ = volume; }

  // Playbacks of the clip named `name` so far.
  int PlayCount(std::string_view name) const;
  // Playbacks of every clip so far.
  int TotalPlayCount() const { return totalPlays_; }
  // Playback counts by clip name.
  const std::map<std::string, int, std::less<>>& PlayCounts() const { return plays_; }
  // The volume of the latest playback; 0 before any.
  float LastVolume() const { return lastVolume_; }
  float MasterVolume() const { return masterVolume_; }

 private:
  std::map<std::string, int, std::less<>> plays_;
  int totalPlays_ = 0;
  float lastVolume_ = 0.0f;
  float masterVolume_ = 1.0f;
};

}  // namespace platform
