#pragma once
// How a bot finds its way through the HUD as a player does. A button inside a closed panel (the
// task list, the shop, the skill cards) is reached by the button that shows the panel, and the
// panel is left by its own close button. Buttons are found by their designer bindings: an opener
// shows the panel, a closer under it hides it.

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace app {

// The outermost hidden object above `button` or the button itself: the panel to open first;
// nullptr when all of them are shown.
platform::SceneObject* ClosedPanelOf(platform::SceneObject& button);

// A shown button whose click shows `panel`, or nullptr.
platform::SceneObject* OpenerOf(platform::Engine& engine, const platform::SceneObject& panel);

// A button under `panel` whose click hides it, or nullptr.
platform::SceneObject* CloserOf(platform::Engine& engine, const platform::SceneObject& panel);

// The button, shown or not, whose click calls `operation` of a component of type `component`
// (its registered name), or nullptr.
platform::SceneObject* ButtonBoundTo(platform::Engine& engine, const char* component,
                                     const char* operation);

}  // namespace app
