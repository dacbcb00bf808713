#pragma once
// Input: the primary touch (mouse or finger) and its drag gesture. Front ends and scripts feed raw
// events between frames; the engine's frame step 1 latches them into the state the frame reads.

#include "platform/core/callback.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

#include <vector>

namespace platform {

class Input : public EngineService {
 public:
  // The headless virtual screen, in pixels (portrait).
  static constexpr Vec2 kDefaultScreenSize{1080.0f, 1920.0f};
  // A press becomes a drag once the touch is more than this far from where it went down.
  static constexpr float kDragThresholdPixels = 10.0f;

  // Raw events, in screen pixels with the origin at the top-left corner. They queue up and take
  // effect at the next frame's sampling, in the order given. A frame takes at most one press: a
  // second press after a release waits, with everything after it, for the following frame, so a
  // fast double tap is seen as two taps. A press while the touch is held counts as a move; a
  // release without a press is ignored.
  void PressPrimary(Vec2 screenPixels);
  void MovePrimary(Vec2 screenPixels);
  void ReleasePrimary(Vec2 screenPixels);

  enum class EventKind { kPress, kMove, kRelease };
  // Invoked for each raw event as it is queued, after the check of its position: a recorder of
  // the session writes the events down, to be queued again in a replay.
  Callback<EventKind, Vec2> OnQueued;

  // The window's drawable size in pixels; applies at once. A size that is not positive is refused
  // with a logged error.
  void SetScreenSize(Vec2 pixels);
  Vec2 ScreenSize() const { return screenSize_; }

  // The primary touch went down during this frame.
  bool TouchDownThisFrame() const { return downThisFrame_; }
  // The primary touch was released during this frame.
  bool TouchUpThisFrame() const { return upThisFrame_; }
  // The touch is down at the end of this frame's sampling.
  bool TouchHeld() const { return held_; }
  // The latest touch position in pixels (the release point once released).
  Vec2 TouchPosition() const { return position_; }
  // Where the current or last touch went down, in pixels.
  Vec2 PressPosition() const { return pressPosition_; }

  // The press turned into a drag during this frame.
  bool DragBeganThisFrame() const { return dragBegan_; }
  // The drag's touch was released during this frame.
  bool DragEndedThisFrame() const { return dragEnded_; }
  // From the frame the drag began until its release (false in the frame it ends).
  bool Dragging() const { return dragging_; }
  // The touch position while dragging; where the drag ended once it has.
  Vec2 DragPosition() const { return position_; }

  // Whether the current touch went to the HUD, from its press to its release frame; the board's
  // touch ray ignores such a touch.
  bool TouchOverHud() const { return overHud_; }
  // Called by the HUD when this touch's press landed on one of its widgets.
  void MarkTouchOverHud() { overHud_ = true; }

  // Invoked at the end of each frame's sampling, before any component's start or frame hook; the
  // HUD does its hit test here.
  Callback<> OnSampled;

  void OnFrameBegin() override;

 private:
  struct Event {
    EventKind kind;
    Vec2 position;
  };

  void Queue(const char* event, EventKind kind, Vec2 position);
  void Apply(const Event& event);
  void MoveTo(Vec2 position);

  std::vector<Event> queue_;
  Vec2 screenSize_ = kDefaultScreenSize;
  Vec2 position_{0.0f};
  Vec2 pressPosition_{0.0f};
  bool held_ = false;
  bool downThisFrame_ = false;
  bool upThisFrame_ = false;
  bool dragging_ = false;
  bool dragBegan_ = false;
  bool dragEnded_ = false;
  bool overHud_ = false;
};

}  // namespace platform
