#pragma once
// A behaviour that records the contact events its object receives, "<object>:<event>:<other>",
// into a shared journal, and can run a handler on each.

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "tests/support/probe.h"

#include <functional>
#include <memory>
#include <string>

namespace kelvarra::test {

class ContactProbe : public platform::Behaviour {
 public:
  using Handler = std::function<void(platform::Collider& other)>;

  explicit ContactProbe(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

  void OnTriggerEnter(platform::Collider& other) override { Record("enter", other, onEnter); }
  void OnTriggerLeave(platform::Collider& other) override { Record("leave", other, onLeave); }
  void OnCollision(platform::Collider& other) override { Record("collision", other, onCollision); }

  Handler onEnter;
  Handler onLeave;
  Handler onCollision;

 private:
  void Record(const char* event, platform::Collider& other, const Handler& handler) {
    journal_->push_back(Object().Name() + ":" + event + ":" + other.Object().Name());
    if (handler) handler(other);
  }

  std::shared_ptr<Journal> journal_;
};

}  // namespace kelvarra::test
