#include "platform/ui/hud_system.h"

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/drag_area.h"
#include "platform/ui/hud_draw_list.h"
#include "platform/ui/hud_layout.h"
#include "platform/ui/hud_root.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// The widget on `object` that catches a touch: one that keeps it from the board before one that
// lets it through.
HudWidget* CatchingWidget(const SceneObject& object) {
  HudWidget* passing = nullptr;
  for (const auto& component : object.Components()) {
    auto* widget = dynamic_cast<HudWidget*>(component.get());
    if (!widget || !widget->Shown() || !widget->CatchesTouch()) continue;
    if (!widget->LetsTouchReachBoard()) return widget;
    if (!passing) passing = widget;
  }
  return passing;
}

struct PressTarget {
  Button* button = nullptr;
  DragArea* dragArea = nullptr;
};

// A press on `hit` goes to the nearest button or drag area at or above it within its HUD tree.
PressTarget PressTargetOf(const HudWidget& hit) {
  for (SceneObject* at = &hit.Object(); at; at = at->Parent()) {
    if (Button* button = at->Get<Button>(); button && button->Shown() && button->interactable) {
      return {button, nullptr};
    }
    if (DragArea* area = at->Get<DragArea>(); area && area->Shown()) return {nullptr, area};
    if (at->Get<HudRoot>()) break;
  }
  return {};
}

}  // namespace

HudSystem::HudSystem(Scene& scene) {
  Input* input = scene.GetEngine().FindService<Input>();
  if (!input) {
    log::Warn("HudSystem: no Input service in the engine; the HUD of scene \"{}\" takes no touches",
              scene.Name());
    return;
  }
  const Clock& clock = scene.GetEngine().GetClock();
  sampled_ = input->OnSampled.Subscribe(
      [this, input, &clock] { OnInputSampled(*input, clock.UnscaledTime()); });
}

void HudSystem::Add(HudRoot& root) {
  std::erase_if(roots_, [](const Ref<HudRoot>& entry) { return !entry; });
  roots_.emplace_back(&root);
}

std::vector<HudRoot*> HudSystem::Roots() const {
  std::vector<HudRoot*> shown;
  for (const Ref<HudRoot>& entry : roots_) {
    HudRoot* root = entry.Get();
    if (root && root->Enabled() && root->Object().ActiveInHierarchy() &&
        !root->Object().Destroying()) {
      shown.push_back(root);
    }
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const HudRoot* a, const HudRoot* b) { return a->sortOrder < b->sortOrder; });
  return shown;
}

HudWidget* HudSystem::HitTest(Vec2 screenPixels) const {
  // A surface that lets touches reach the board lies under every widget that keeps them, in any
  // root: a drag surface under the level HUD's buttons must not cover another root's buttons.
  HudWidget* passing = nullptr;
  const std::vector<HudRoot*> roots = Roots();
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
    const Vec2 point = (*root)->Screen().FromPixels(screenPixels);
    const std::vector<HudElement> elements = LayOutHud(**root);
    for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
      if (!element->hudRect.Contains(point)) continue;
      HudWidget* widget = CatchingWidget(*element->object);
      if (!widget) continue;
      if (!widget->LetsTouchReachBoard()) return widget;
      if (!passing) passing = widget;
    }
  }
  return passing;
}

std::vector<HudDrawItem> HudSystem::DrawList() const {
  std::vector<HudDrawItem> items;
  for (const HudRoot* root : Roots()) {
    std::vector<HudDrawItem> rootItems = BuildHudDrawList(*root);
    std::move(rootItems.begin(), rootItems.end(), std::back_inserter(items));
  }
  return items;
}

void HudSystem::OnInputSampled(Input& input, double now) {
  // Signals run last, once this frame's HUD state is settled: a handler may show, hide or destroy
  // widgets, and the system touches none of its own state after it.
  std::vector<std::pair<Ref<Behaviour>, const SignalList*>> raised;

  if (input.TouchDownThisFrame()) {
    if (Button* previous = pressedButton_.Get()) previous->SetPressed(false, now);
    const HudWidget* hit = HitTest(input.PressPosition());
    if (hit && !hit->LetsTouchReachBoard()) input.MarkTouchOverHud();
    const PressTarget target = hit ? PressTargetOf(*hit) : PressTarget{};
    pressedButton_ = target.button;
    pressedArea_ = target.dragArea;
  }

  if (DragArea* area = pressedArea_.Get()) {
    if (input.DragBeganThisFrame() && area->Shown()) {
      area->dragging_ = true;
      raised.emplace_back(area, &area->onBeginDrag);
    }
    if (input.DragEndedThisFrame() && area->dragging_) {
      area->dragging_ = false;
      raised.emplace_back(area, &area->onEndDrag);
    }
  }

  if (Button* button = pressedButton_.Get()) {
    const HudWidget* over = HitTest(input.TouchPosition());
    const bool overButton = over && PressTargetOf(*over).button == button;
    button->SetPressed(input.TouchHeld() && overButton, now);
    if (input.TouchUpThisFrame() && overButton) raised.emplace_back(button, &button->onClick);
  }

  if (!input.TouchHeld()) {
    pressedButton_ = nullptr;
    pressedArea_ = nullptr;
  }

  for (const auto& [owner, signal] : raised) {
    if (owner) signal->Invoke();
  }
}

}  // namespace platform
