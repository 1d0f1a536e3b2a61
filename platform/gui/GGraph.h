// A drawn shape: rectangle, rounded rectangle or ellipse, with fill and outline.
#pragma once

#include "gui/GObject.h"

namespace gui {

// Keeps the parameters of one drawn shape and hands them out through accessors. Colour access
// through GObject means the fill here, so SetColor leaves the outline colour alone.
class GGraph : public GObject {
 public:
  ObjectType Type() const override { return ObjectType::Graph; }
  void DrawRect(double w, double h, double lineSize, Color lineColor, Color fillColor);
  void DrawRoundRect(double w, double h, Color fillColor, double radius);
  void DrawEllipse(double w, double h, Color fillColor);

  GraphShape shape() const { return shape_; }
  Color color() const override { return fill_; }
  void SetColor(Color c) override { fill_ = c; }
  double radius() const { return radius_; }
  double lineSize() const { return lineSize_; }
  Color lineColor() const { return lineColor_; }
  GObject* HitTest(Vec2 local) override;
  void SetupFromDesc(const ChildDesc& desc) override;

 private:
  // A new object starts as a white rectangle with square corners and an outline of zero width.
  GraphShape shape_ = GraphShape::Rect;
  Color fill_ = kWhite;
  double radius_ = 0, lineSize_ = 0;
  Color lineColor_ = kBlack;
};

}  // namespace gui
