// The simple kinds: graph, image, movie clip, loader and group.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "gui/GGraph.h"
#include "gui/GGroup.h"
#include "gui/GImage.h"
#include "gui/GLoader.h"
#include "gui/GMovieClip.h"
#include "gui/UIPackage.h"

namespace gui {

// ---- graph

void GGraph::DrawRect(double w, double h, double lineSize, Color lineColor, Color fillColor) {
  shape_ = GraphShape::Rect;
  SetSize(w, h);
  lineSize_ = lineSize;
  lineColor_ = lineColor;
  fill_ = fillColor;
}

void GGraph::DrawRoundRect(double w, double h, Color fillColor, double radius) {
  shape_ = GraphShape::RoundRect;
  SetSize(w, h);
  fill_ = fillColor;
  radius_ = radius;
}

void GGraph::DrawEllipse(double w, double h, Color fillColor) {
  shape_ = GraphShape::Ellipse;
  SetSize(w, h);
  fill_ = fillColor;
}

// An ellipse is tested in units of its half axes, so its edge lies where dx * dx + dy * dy is 1.
// With a size of 100 by 50, the point (100, 25) gives 1 + 0 and hits, while the corner (100, 50)
// gives 1 + 1 and misses.
GObject* GGraph::HitTest(Vec2 p) {
  if (shape_ != GraphShape::Ellipse) return GObject::HitTest(p);
  // An empty ellipse cannot be hit, and returning here keeps the divisions below away from zero.
  if (width_ <= 0 || height_ <= 0) return nullptr;
  double dx = (p.x - width_ / 2) / (width_ / 2), dy = (p.y - height_ / 2) / (height_ / 2);
  return dx * dx + dy * dy <= 1 ? this : nullptr;
}

void GGraph::SetupFromDesc(const ChildDesc& d) {
  GObject::SetupFromDesc(d);
  if (!d.size) SetSize(100, 100);
  shape_ = d.shape;
  fill_ = d.fillColor;
  radius_ = d.radius;
  lineSize_ = d.lineSize;
  lineColor_ = d.lineColor;
}

// ---- image

void GImage::SetItem(const PackageItem* item) {
  packageItem_ = item;
  // The item's own size is taken just when both sides are still zero, so a size set earlier
  // survives a change of item.
  if (item && width_ == 0 && height_ == 0) SetSize(item->sourceSize.x, item->sourceSize.y);
}

void GImage::SetupFromDesc(const ChildDesc& d) {
  GObject::SetupFromDesc(d);
  if (!d.size && packageItem_) SetSize(packageItem_->sourceSize.x, packageItem_->sourceSize.y);
  color_ = d.color;
}

// ---- movie clip

GMovieClip::GMovieClip() {
  // A clip is registered from construction, so Tick itself has to turn away stopped, finished and
  // empty clips.
  RegisterTick();
}
GMovieClip::~GMovieClip() = default;

void GMovieClip::SetItem(const PackageItem* item) {
  packageItem_ = item;
  if (item && !item->frameSizes.empty() && width_ == 0 && height_ == 0)
    SetSize(item->frameSizes[0].x, item->frameSizes[0].y);
}

int GMovieClip::frameCount() const {
  return packageItem_ ? static_cast<int>(packageItem_->desc->frames.size()) : 0;
}

void GMovieClip::SetFrame(int f) {
  int n = frameCount();
  // Frames out of range are clamped: with 4 frames, 9 becomes 3. The elapsed time restarts, so the
  // new frame gets its full wait.
  frame_ = n > 0 ? std::clamp(f, 0, n - 1) : 0;
  elapsed_ = 0;
}

void GMovieClip::SetPlaySettings(int start, int end, int times, int endAt,
                                 std::function<void()> onPlayEnd) {
  start_ = std::max(0, start);
  end_ = end;
  times_ = times;
  endAt_ = endAt;
  passes_ = 0;
  ended_ = false;
  onPlayEnd_ = std::move(onPlayEnd);
  playing_ = true;
  SetFrame(start_);
}

// Several frames may pass in one call, and the rest of the time is kept: at an interval of 0.1, a
// dt of 0.25 moves two frames and leaves 0.05. A pass ends when the wait of the last frame is
// over, and repeatDelay lengthens that wait.
void GMovieClip::Tick(double dt) {
  int n = frameCount();
  if (!playing_ || n == 0 || ended_) return;
  const ItemDesc& d = *packageItem_->desc;
  int last = end_ < 0 || end_ >= n ? n - 1 : end_;
  elapsed_ += dt;
  while (!ended_) {
    double wait = d.interval + (frame_ == last ? d.repeatDelay : 0);
    // The small tolerance keeps rounding in the summed times from holding a frame for one tick
    // more.
    if (elapsed_ + 1e-9 < wait) break;
    elapsed_ -= wait;
    if (frame_ < last) {
      ++frame_;
      continue;
    }
    ++passes_;
    if (times_ > 0 && passes_ >= times_) {
      ended_ = true;
      frame_ = endAt_ < 0 ? last : std::clamp(endAt_, 0, n - 1);
      // The callback is moved out before the call because it may start the clip again through
      // SetPlaySettings, which stores a new one. The break then leaves the loop, whose last and d
      // were read before that.
      auto cb = std::move(onPlayEnd_);
      onPlayEnd_ = nullptr;
      if (cb) cb();
      break;
    }
    frame_ = start_;
  }
}

void GMovieClip::SetupFromDesc(const ChildDesc& d) {
  GObject::SetupFromDesc(d);
  if (!d.size && packageItem_ && !packageItem_->frameSizes.empty())
    SetSize(packageItem_->frameSizes[0].x, packageItem_->frameSizes[0].y);
  color_ = d.color;
  playing_ = d.playing;
  SetFrame(d.frame);
}

// ---- loader

GLoader::GLoader() {
  SetPivot(0.5, 0.5);
}

void GLoader::SetURL(const std::string& url) {
  // The same address is not loaded again, even if it failed before, because url_ is stored ahead
  // of the checks.
  if (url == url_) return;
  url_ = url;
  picture_.reset();
  item_ = nullptr;
  file_.clear();
  sourceSize_ = {};
  videoPlayer_.clear();
  videoPart_ = VideoPart::Whole;
  if (url.empty()) return;
  if (url.rfind("video://", 0) == 0) {
    // After the scheme, intro/left gives the player intro and its left part; without a slash the
    // whole rest is the player.
    std::string rest = url.substr(8);
    auto slash = rest.find('/');
    std::string part = slash == std::string::npos ? "" : rest.substr(slash + 1);
    videoPlayer_ = rest.substr(0, slash);
    if (part == "left") {
      videoPart_ = VideoPart::Left;
    } else if (part == "right") {
      videoPart_ = VideoPart::Right;
    } else if (!part.empty() || videoPlayer_.empty()) {
      engine::Log::Error("UI: loader \"" + name + "\": \"" + url + "\" is not a video address");
      videoPlayer_.clear();
    }
    return;
  }
  if (url.rfind("ui://", 0) == 0) {
    item_ = UIPackage::GetItemByURL(url);
    if (!item_) {
      engine::Log::Error("UI: loader \"" + name + "\": \"" + url + "\" names no item");
      return;
    }
    if (item_->type() == ItemType::Image) {
      sourceSize_ = item_->sourceSize;
    } else if (item_->type() == ItemType::MovieClip && !item_->frameSizes.empty()) {
      sourceSize_ = item_->frameSizes[0];
    } else {
      engine::Log::Error("UI: loader \"" + name + "\": \"" + url + "\" is not a picture");
      item_ = nullptr;
    }
    return;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(url, ec)) {
    engine::Log::Error("UI: loader \"" + name + "\": no picture file \"" + url + "\"");
    return;
  }
  std::ifstream in(url, std::ios::binary);
  // The first bytes are enough for the size. A shorter file fills fewer of them, and the resize
  // keeps PngSize from seeing the unused zeros.
  std::vector<std::uint8_t> head(32);
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  head.resize(static_cast<size_t>(in.gcount()));
  file_ = url;
  sourceSize_ = PngSize(head);
}

Rect GLoader::ContentRect() const {
  return FitRect(sourceSize_.x, sourceSize_.y);
}

// A picture of 50 by 50 in a loader of 200 by 100 has the factors 4 and 2. Scale takes the smaller
// and gives 100 by 100; ScaleNoBorder takes the larger and gives 200 by 200, so the centred y is
// -50 and the picture sticks out above and below.
Rect GLoader::FitRect(double sw, double sh) const {
  if (sw <= 0 || sh <= 0) return {0, 0, width_, height_};
  double w = sw, h = sh;
  double sx = width_ / sw, sy = height_ / sh;
  switch (fill_) {
    case FillType::None:
      break;
    case FillType::Scale: {
      double s = std::min(sx, sy);
      w = sw * s;
      h = sh * s;
      break;
    }
    case FillType::ScaleMatchHeight:
      w = sw * sy;
      h = height_;
      break;
    case FillType::ScaleMatchWidth:
      w = width_;
      h = sh * sx;
      break;
    case FillType::ScaleFree:
      w = width_;
      h = height_;
      break;
    case FillType::ScaleNoBorder: {
      double s = std::max(sx, sy);
      w = sw * s;
      h = sh * s;
      break;
    }
  }
  double x = align_ == AlignType::Left     ? 0
             : align_ == AlignType::Center ? (width_ - w) / 2
                                           : width_ - w;
  double y = vAlign_ == VertAlignType::Top      ? 0
             : vAlign_ == VertAlignType::Middle ? (height_ - h) / 2
                                                : height_ - h;
  return {x, y, w, h};
}

void GLoader::SetupFromDesc(const ChildDesc& d) {
  GObject::SetupFromDesc(d);
  if (!d.size) SetSize(100, 100);
  fill_ = d.fill;
  align_ = d.align;
  vAlign_ = d.vAlign;
  color_ = d.color;
  SetURL(d.url);
}

// ---- group

GGroup::~GGroup() {
  // The group does not own its members, so it clears their back pointers rather than leave them
  // pointing at a destroyed group.
  for (GObject* m : members_) m->group_ = nullptr;
}

void GGroup::AddMember(GObject* member) {
  if (!member || member == this || member->group_ == this) return;
  // A member belongs to one group at a time. RemoveMember clears group_, so the new group must be
  // stored after it.
  if (member->group_) member->group_->RemoveMember(member);
  member->group_ = this;
  members_.push_back(member);
}

void GGroup::RemoveMember(GObject* member) {
  auto it = std::find(members_.begin(), members_.end(), member);
  if (it == members_.end()) return;
  (*it)->group_ = nullptr;
  members_.erase(it);
}

void GGroup::SetXY(double x, double y) {
  // The shift is taken before the base call changes x_ and y_. Moving from (10, 10) to (15, 10)
  // adds 5 to the x of each member, so the layout inside the group is kept.
  double dx = x - x_, dy = y - y_;
  GObject::SetXY(x, y);
  for (GObject* m : members_) m->SetXY(m->x() + dx, m->y() + dy);
}

void GGroup::SetAlpha(double a) {
  GObject::SetAlpha(a);
}

}  // namespace gui
