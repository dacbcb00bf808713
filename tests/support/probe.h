/*
 * Each hook adds one "name:hook" line to a journal that several probes can share, so the order of
 * its lines shows the order in which hooks ran across objects. Frames are counted on every call
 * but written down only when recordFrames is set, which keeps long runs from flooding the journal.
 */
#pragma once
// A behaviour that records the lifecycle hooks it receives into a shared journal.

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvarra::test {

using Journal = std::vector<std::string>;

class Probe : public platform::Behaviour {
 public:
  Probe(std::shared_ptr<Journal> journal, int startPriority = 0)
      : journal_(std::move(journal)), startPriority_(startPriority) {}

  int StartPriority() const override { return startPriority_; }
  void OnCreate() override { Record("create"); }
  void OnStart() override { Record("start"); }
  void OnFrame() override {
    ++frames;
    if (recordFrames) Record("frame");
  }
  void OnActivate() override { Record("activate"); }
  void OnDeactivate() override { Record("deactivate"); }
  void OnDestroy() override { Record("destroy"); }
  void OnAppPause(bool paused) override { Record(paused ? "pause" : "resume"); }
  void OnAppQuit() override { Record("quit"); }

  int frames = 0;
  bool recordFrames = false;

 private:
  // Starting an object named "a" appends "a:start". The journal pointer must not be null.
  void Record(const std::string& hook) { journal_->push_back(Object().Name() + ":" + hook); }

  std::shared_ptr<Journal> journal_;
  int startPriority_;
};

}  // namespace kelvarra::test
