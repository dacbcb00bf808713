/*
 * Searches the active scene for the buttons that open, close or use a HUD panel, by comparing what
 * their click bindings name. Going up the parents from a wanted button gives the closed panel,
 * whose path then identifies its opener and closer. Nothing is pressed or changed here.
 */
#include "app/headless/hud_panels.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"

#include <string>

namespace app {

namespace {

// A button, shown or (with `includeHidden`) not, whose click `matches` one of its bindings.
template <class Matches>
platform::SceneObject* FindButton(platform::Engine& engine, bool includeHidden, Matches matches) {
  // The first match wins, in the order the scene lists its buttons.
  for (platform::Button* button : engine.ActiveScene().FindAll<platform::Button>(includeHidden)) {
    for (const platform::SignalBinding& binding : button->onClick.Bindings()) {
      if (matches(*button, binding)) return &button->Object();
    }
  }
  return nullptr;
}

}  // namespace

platform::SceneObject* ClosedPanelOf(platform::SceneObject& button) {
  platform::SceneObject* panel = nullptr;
  for (platform::SceneObject* object = &button; object; object = object->Parent()) {
    // Overwritten on the way up, so the outermost one is left: for a hidden card in a hidden shop,
    // the result is the shop.
    if (!object->ActiveSelf()) panel = object;
  }
  return panel;
}

platform::SceneObject* OpenerOf(platform::Engine& engine, const platform::SceneObject& panel) {
  const std::string path = panel.Path();
  return FindButton(engine, false, [&](const platform::Button&, const platform::SignalBinding& b) {
    return b.component.empty() && b.operation == "Show" && b.target == path;
  });
}

platform::SceneObject* CloserOf(platform::Engine& engine, const platform::SceneObject& panel) {
  const std::string path = panel.Path();
  return FindButton(engine, true,
                    [&](const platform::Button& button, const platform::SignalBinding& b) {
                      // The ancestor test leaves out a button elsewhere that hides the same panel.
                      return panel.IsAncestorOf(&button.Object()) && b.component.empty() &&
                             b.operation == "Hide" && b.target == path;
                    });
}

platform::SceneObject* ButtonBoundTo(platform::Engine& engine, const char* component,
                                     const char* operation) {
  return FindButton(engine, true, [&](const platform::Button&, const platform::SignalBinding& b) {
    // The target is not compared, so any component of that type will do.
    return b.component == component && b.operation == operation;
  });
}

}  // namespace app
