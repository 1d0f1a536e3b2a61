// Small value types and enumerations shared by the package description and the object model.
#pragma once

#include <cstdint>

namespace gui {

// 0xRRGGBBAA.
using Color = std::uint32_t;
constexpr Color kWhite = 0xFFFFFFFFu;
constexpr Color kBlack = 0x000000FFu;

struct Vec2 {
  double x = 0;
  double y = 0;
  bool operator==(const Vec2&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
  bool Contains(double px, double py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

enum class EaseType { Linear, QuadIn, QuadOut, QuadInOut, SineInOut };

enum class ItemType { Component, Image, Sound, MovieClip };
enum class Extension { None, Button, Label, Progress, ComboBox };
enum class ButtonMode { Common, Check, Radio };
enum class ChildType { Component, Graph, Text, Input, Image, Loader, List, MovieClip, Group };
enum class GraphShape { Rect, RoundRect, Ellipse };
enum class AlignType { Left, Center, Right };
enum class VertAlignType { Top, Middle, Bottom };
enum class AutoSizeType { None, Both, Height };
enum class FillType { None, Scale, ScaleMatchHeight, ScaleMatchWidth, ScaleFree, ScaleNoBorder };
enum class ListLayoutType { Column, Row, FlowHorizontal, FlowVertical };
enum class ListSelectionMode { Single, Multiple, None };
enum class OverflowType { Visible, Hidden, Scroll };
enum class ScrollType { Vertical, Horizontal };
// How a child follows its parent's resizing on one axis: not at all (keeps its left/top margin),
// keeping both margins (it stretches), keeping the right/bottom margin (it moves), or keeping its
// offset from the parent's centre.
enum class RelationX { None, Width, Right, CenterX };
enum class RelationY { None, Height, Bottom, CenterY };
enum class ActionType {
  XY,
  Size,
  Scale,
  Alpha,
  Rotation,
  Visible,
  Color,
  Frame,
  Sound,
  Transition
};

// Eased fraction of t in [0, 1].
double Ease(EaseType type, double t);

}  // namespace gui
