// Shows a picture given by url: an image or movie clip item address (ui://...), a PNG file, or
// the newest frame of a video player: "video://<player>" for the whole frame, with "/left" or
// "/right" for one half of a side-by-side stereo frame. Its pivot is its centre, so a rotated
// loader turns about its centre.
#pragma once

#include <memory>
#include <string>

#include "gui/GObject.h"
#include "gui/Picture.h"

namespace gui {

class GLoader : public GObject {
 public:
  GLoader();
  ObjectType Type() const override { return ObjectType::Loader; }

  const std::string& url() const { return url_; }
  void SetURL(const std::string& url);
  std::string icon() const override { return url_; }
  void SetIcon(const std::string& url) override { SetURL(url); }
  FillType fill() const { return fill_; }
  void SetFill(FillType f) { fill_ = f; }
  AlignType align() const { return align_; }
  void SetAlign(AlignType a) { align_ = a; }
  VertAlignType verticalAlign() const { return vAlign_; }
  void SetVerticalAlign(VertAlignType a) { vAlign_ = a; }
  Color color() const override { return color_; }
  void SetColor(Color c) override { color_ = c; }

  // A picture made already turned (the turn drawn into it, the loader itself upright) records
  // its angle here, degrees clockwise, so that readers of the screen see the turn it shows.
  double pictureRotation() const { return pictureRotation_; }
  void SetPictureRotation(double degrees) { pictureRotation_ = degrees; }

  // A picture made in memory, shown in place of the url's item (the url stays, naming what it
  // shows). Where the loader stands upright on the window at the picture's own size (within a
  // pixel), the picture is copied pixel for pixel, centred on the loader, never resampled; any
  // other size or turn draws it scaled as an image. A new url drops it.
  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  void SetPicture(std::shared_ptr<const Picture> picture) { picture_ = std::move(picture); }

  // The resolved picture: an image item, or a file (empty when there is none).
  const PackageItem* contentItem() const { return item_; }
  const std::string& contentFile() const { return file_; }
  Vec2 contentSourceSize() const { return sourceSize_; }
  // Where the picture is drawn inside the loader, by fill and alignment.
  Rect ContentRect() const;
  // The same for a picture of the given size (a video's frame).
  Rect FitRect(double sourceWidth, double sourceHeight) const;

  enum class VideoPart { Whole, Left, Right };
  bool isVideo() const { return !videoPlayer_.empty(); }
  // The video player's name and the part of its frame shown (for video:// addresses).
  const std::string& videoPlayer() const { return videoPlayer_; }
  VideoPart videoPart() const { return videoPart_; }

  void SetupFromDesc(const ChildDesc& desc) override;

 private:
  std::string url_;
  const PackageItem* item_ = nullptr;
  std::string file_;
  Vec2 sourceSize_;
  std::string videoPlayer_;
  VideoPart videoPart_ = VideoPart::Whole;
  FillType fill_ = FillType::None;
  AlignType align_ = AlignType::Left;
  VertAlignType vAlign_ = VertAlignType::Top;
  Color color_ = kWhite;
  double pictureRotation_ = 0;
  std::shared_ptr<const Picture> picture_;
};

}  // namespace gui
