// A picture from a package image item, tinted, stretched (nine-slice when the item has a grid).
#pragma once

#include "gui/GObject.h"

namespace gui {

class GImage : public GObject {
 public:
  ObjectType Type() const override { return ObjectType::Image; }
  Color color() const override { return color_; }
  void SetColor(Color c) override { color_ = c; }
  void SetItem(const PackageItem* item);
  void SetupFromDesc(const ChildDesc& desc) override;

 private:
  Color color_ = kWhite;
};

}  // namespace gui
