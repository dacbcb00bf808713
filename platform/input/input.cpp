/*
 * Turns raw touch events, which may arrive at any moment between frames, into state that stays
 * fixed while a frame reads it. Events wait in a queue until OnFrameBegin clears the one-frame
 * flags, applies the events in order and then tells the OnSampled listeners. Press and drag state
 * carries over from frame to frame.
 */
#include "platform/input/input.h"

#include "platform/core/log.h"

#include <cmath>

namespace platform {

namespace {

bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

// Front ends pass positions straight from the window system; a broken one is dropped, not latched.
bool CheckPosition(const char* event, Vec2 position) {
  if (Finite(position)) return true;
  log::Error("Input::{}: position ({}, {}) is not a finite pixel position; event ignored", event,
             position.x, position.y);
  return false;
}

}  // namespace

void Input::PressPrimary(Vec2 screenPixels) {
  Queue("PressPrimary", EventKind::kPress, screenPixels);
}

void Input::MovePrimary(Vec2 screenPixels) {
  Queue("MovePrimary", EventKind::kMove, screenPixels);
}

void Input::ReleasePrimary(Vec2 screenPixels) {
  Queue("ReleasePrimary", EventKind::kRelease, screenPixels);
}

void Input::Queue(const char* event, EventKind kind, Vec2 position) {
  if (!CheckPosition(event, position)) return;
  // Stored before the callback runs; a refused position reaches neither the queue nor the
  // listeners.
  queue_.push_back({kind, position});
  OnQueued.Invoke(kind, position);
}

void Input::SetScreenSize(Vec2 pixels) {
  // The finite test is needed as well, since NaN would pass both comparisons.
  if (!Finite(pixels) || pixels.x <= 0.0f || pixels.y <= 0.0f) {
    log::Error("Input::SetScreenSize: {} x {} is not a positive pixel size; keeping {} x {}",
               pixels.x, pixels.y, screenSize_.x, screenSize_.y);
    return;
  }
  screenSize_ = pixels;
}

void Input::OnFrameBegin() {
  downThisFrame_ = false;
  upThisFrame_ = false;
  dragBegan_ = false;
  dragEnded_ = false;
  // A touch keeps its HUD mark until its release frame is over.
  if (!held_) overHud_ = false;

  size_t consumed = 0;
  for (; consumed < queue_.size(); ++consumed) {
    const Event& event = queue_[consumed];
    // Press, release, press, release queued together are split into two frames of one tap each. A
    // touch held since an earlier frame may be released and pressed again in one frame, because no
    // press has been taken in it yet.
    if (event.kind == EventKind::kPress && !held_ && downThisFrame_) break;
    Apply(event);
  }
  // Erased before OnSampled, so events queued by its listeners wait for the next frame.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(consumed));

  OnSampled.Invoke();
}

void Input::Apply(const Event& event) {
  switch (event.kind) {
    case EventKind::kPress:
      if (held_) {
        MoveTo(event.position);
        return;
      }
      held_ = true;
      downThisFrame_ = true;
      overHud_ = false;
      position_ = event.position;
      pressPosition_ = event.position;
      return;
    case EventKind::kMove:
      MoveTo(event.position);
      return;
    case EventKind::kRelease:
      if (!held_) return;
      // A release away from the press point without moves in between still makes a drag.
      MoveTo(event.position);
      held_ = false;
      upThisFrame_ = true;
      if (dragging_) {
        dragging_ = false;
        dragEnded_ = true;
      }
      return;
  }
}

void Input::MoveTo(Vec2 position) {
  position_ = position;
  // Measured from the press point, not the last position. From (100, 100), a move to (106, 108) is
  // exactly 10 pixels and no drag yet; (107, 108) starts one. Coming back does not undo it.
  if (held_ && !dragging_ && glm::distance(position, pressPosition_) > kDragThresholdPixels) {
    dragging_ = true;
    dragBegan_ = true;
  }
}

}  // namespace platform
