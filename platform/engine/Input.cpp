#include "engine/Input.h"

namespace engine {

void Input::FeedPointer(float x, float y, bool down) {
  pendingEvents_.push_back({x, y, down});
  pendingPosition_ = {x, y};
  pendingMoved_ = true;
}

void Input::FeedPointerMove(float x, float y) {
  pendingPosition_ = {x, y};
  pendingMoved_ = true;
}

void Input::FeedKey(int code, bool down) {
  pendingKeys_.emplace_back(code, down);
}

void Input::FeedText(const std::string& utf8) {
  pendingText_ += utf8;
}

void Input::BeginFrame() {
  // A press and a release fed between two frames both show: down and up in the same frame.
  pointerDown_ = false;
  pointerUp_ = false;
  for (const auto& e : pendingEvents_) {
    if (e.down && !physicalPointerDown_) pointerDown_ = true;
    if (!e.down && physicalPointerDown_) pointerUp_ = true;
    physicalPointerDown_ = e.down;
  }
  // Held while down at the frame's start of work; a tap within one frame counts as held too.
  pointerHeld_ = physicalPointerDown_ || pointerDown_;
  if (pendingMoved_) position_ = pendingPosition_;
  frameEvents_.swap(pendingEvents_);
  pendingEvents_.clear();
  pendingMoved_ = false;

  keysDown_.clear();
  keysUp_.clear();
  for (auto [code, down] : pendingKeys_) {
    if (down) {
      if (!keysHeld_.count(code)) keysDown_.insert(code);
      keysHeld_.insert(code);
    } else if (keysHeld_.erase(code) || keysDown_.count(code)) {
      keysUp_.insert(code);
    }
  }
  pendingKeys_.clear();

  text_.swap(pendingText_);
  pendingText_.clear();
}

void Input::Reset() {
  *this = Input();
}

}  // namespace engine
