// Frame animation from a package movie clip item.
#pragma once

#include <functional>

#include "gui/GObject.h"

namespace gui {

class GMovieClip : public GObject {
 public:
  GMovieClip();
  ~GMovieClip() override;
  ObjectType Type() const override { return ObjectType::MovieClip; }
  void SetItem(const PackageItem* item);

  bool playing() const { return playing_; }
  void SetPlaying(bool p) { playing_ = p; }
  int frame() const { return frame_; }
  void SetFrame(int f);
  int frameCount() const;
  Color color() const override { return color_; }
  void SetColor(Color c) override { color_ = c; }

  // Plays frames start..end (end -1 = last) `times` times (0 = forever), then rests on endAt
  // (-1 = end) and calls onPlayEnd once.
  void SetPlaySettings(int start = 0, int end = -1, int times = 0, int endAt = -1,
                       std::function<void()> onPlayEnd = {});
  void Rewind() { SetFrame(0); }

  void Tick(double dt) override;
  void SetupFromDesc(const ChildDesc& desc) override;

 private:
  bool playing_ = true;
  int frame_ = 0;
  double elapsed_ = 0;
  int start_ = 0, end_ = -1, times_ = 0, endAt_ = -1, passes_ = 0;
  bool ended_ = false;
  std::function<void()> onPlayEnd_;
  Color color_ = kWhite;
};

}  // namespace gui
