// The parsed, validated description of one UI package (see PACKAGE_FORMAT.md). The toolkit's
// loader and tools/uipack both read packages through PackageDesc::Parse.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/Types.h"

namespace gui {

struct ControllerDesc {
  std::string name;
  std::vector<std::string> pages;
  int selected = 0;
};

struct LookDesc {
  std::optional<double> alpha;
  std::optional<double> rotation;
  std::optional<bool> touchable;
};

struct GearDesc {
  std::string controller;
  std::optional<std::vector<int>> display;
  std::map<int, Vec2> xy;
  std::map<int, Vec2> size;
  std::map<int, LookDesc> look;
  std::map<int, std::string> text;
  std::map<int, std::string> icon;
  std::map<int, Color> color;
};

struct ListItemDesc {
  std::string title;
  std::string icon;
  std::string name;
  std::string url;
};

struct ChildDesc {
  ChildType type = ChildType::Component;
  std::string name;
  Vec2 xy;
  std::optional<Vec2> size;
  Vec2 pivot;
  bool pivotAsAnchor = false;
  Vec2 scale{1, 1};
  double rotation = 0;
  double alpha = 1;
  bool visible = true;
  bool touchable = true;
  RelationX relationX = RelationX::None;
  RelationY relationY = RelationY::None;
  std::vector<GearDesc> gears;

  // component, image, movieclip
  std::string src;
  std::string pkg;  // "" = this package
  // component instance overrides
  std::optional<std::string> title;
  std::optional<std::string> icon;
  std::optional<bool> selected;
  std::optional<double> value;
  std::optional<double> max;
  std::optional<int> selectedIndex;
  // overrides of the title input of a label or button (a login form's phone and password fields
  // share one component)
  std::optional<std::string> titlePrompt;
  std::optional<bool> titlePassword;
  std::optional<int> titleMaxLength;
  std::optional<bool> titleDigitsOnly;
  bool HasTitleInputOverrides() const {
    return titlePrompt || titlePassword || titleMaxLength || titleDigitsOnly;
  }
  // image, movieclip, loader tint; text colour
  Color color = kWhite;
  bool playing = true;
  int frame = 0;
  // graph
  GraphShape shape = GraphShape::Rect;
  Color fillColor = kWhite;
  double radius = 0;
  double lineSize = 0;
  Color lineColor = kBlack;
  // text, input
  std::string text;
  int fontSize = 24;
  AlignType align = AlignType::Left;
  VertAlignType vAlign = VertAlignType::Top;
  bool bold = false;
  AutoSizeType autoSize = AutoSizeType::Both;
  bool singleLine = false;
  std::string font;
  bool isTemplate = false;
  std::string prompt;
  bool password = false;
  int maxLength = 0;
  bool digitsOnly = false;
  // loader
  std::string url;
  FillType fill = FillType::None;
  // list
  ListLayoutType layout = ListLayoutType::Column;
  int lineCount = 0;
  int columnCount = 0;
  double lineGap = 0;
  double columnGap = 0;
  std::string defaultItem;
  ListSelectionMode selectionMode = ListSelectionMode::Single;
  OverflowType overflow = OverflowType::Visible;
  ScrollType scroll = ScrollType::Vertical;
  bool isVirtual = false;
  bool loop = false;
  std::vector<ListItemDesc> items;  // lists and combo boxes
  // group
  std::vector<std::string> members;
};

// A keyframe value; which field counts depends on the action type.
struct ActionValue {
  Vec2 vec;
  double number = 0;
  bool flag = false;
  Color color = kWhite;
  int frame = 0;
  std::string name;  // sound item or nested transition
};

struct TransitionItemDesc {
  double time = 0;
  std::string target;
  ActionType type = ActionType::XY;
  ActionValue value;
  bool hasTween = false;
  double duration = 0;
  EaseType ease = EaseType::Linear;
  ActionValue end;
};

struct TransitionDesc {
  std::string name;
  bool autoPlay = false;
  int autoPlayTimes = 1;
  std::vector<TransitionItemDesc> items;
  // Latest keyframe time plus its tween, in seconds (nested transitions not included).
  double Length() const;
};

struct ItemDesc {
  std::string id;
  std::string name;
  ItemType type = ItemType::Component;
  // image, sound
  std::string file;
  std::optional<std::array<int, 4>> scale9;
  // movieclip
  std::vector<std::string> frames;
  double interval = 0.1;
  double repeatDelay = 0;
  // component
  Vec2 size;
  Extension extension = Extension::None;
  bool opaque = true;
  OverflowType overflow = OverflowType::Visible;
  ButtonMode mode = ButtonMode::Common;
  double max = 100;
  double value = 0;
  std::vector<ControllerDesc> controllers;
  std::vector<ChildDesc> children;
  std::vector<TransitionDesc> transitions;

  const ChildDesc* FindChild(std::string_view childName) const;
  const ControllerDesc* FindController(std::string_view controllerName) const;
  const TransitionDesc* FindTransition(std::string_view transitionName) const;
};

struct PackageDesc {
  std::string name;
  std::string id;
  std::vector<ItemDesc> items;

  const ItemDesc* FindById(std::string_view itemId) const;
  const ItemDesc* FindByName(std::string_view itemName) const;
  // Resolves "ui://<id><itemId>" or "ui://<name>/<itemName>" when it names this package.
  const ItemDesc* FindByURL(std::string_view url) const;
  // Whether the address points into this package (whether or not the item exists).
  bool OwnsURL(std::string_view url) const;
  // The files an item needs from the resource file, in item order, without duplicates.
  std::vector<std::string> ResourceFiles() const;

  // Parses and validates one description. Every problem becomes one line in `errors` naming
  // `fileName`, the item and the field; returns none when there was any.
  static std::optional<PackageDesc> Parse(std::string_view json, std::string_view fileName,
                                          std::vector<std::string>& errors);
};

// Checks the references that cross packages (children with "pkg"): the package and the item of
// the right kind must exist. `fileNames[i]` names the file of `packages[i]` in the errors.
bool CheckCrossReferences(const std::vector<const PackageDesc*>& packages,
                          const std::vector<std::string>& fileNames,
                          std::vector<std::string>& errors);

}  // namespace gui
