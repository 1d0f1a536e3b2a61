// A button: common, check or radio; its "button" controller shows up/down/over/selectedOver, its
// "title" and "icon" children show its title and icon, and its transitions "down" and "up" (when it
// has them) play as it is pressed and released.
#pragma once

#include <string>

#include "gui/GComponent.h"

namespace gui {

class GButton : public GComponent {
 public:
  ObjectType Type() const override { return ObjectType::Button; }

  ButtonMode mode() const { return mode_; }
  void SetMode(ButtonMode m) { mode_ = m; }
  // Changing it from code runs no click handler (onChanged neither).
  bool selected() const { return selected_; }
  void SetSelected(bool s);
  const std::string& title() const { return title_; }
  void SetTitle(const std::string& t);
  std::string text() const override { return title_; }
  void SetText(const std::string& t) override { SetTitle(t); }
  std::string icon() const override { return icon_; }
  void SetIcon(const std::string& url) override;
  Color color() const override;
  void SetColor(Color c) override;
  // Radio/check buttons may drive a page of a parent's controller.
  void SetRelatedController(Controller* c, int page) {
    related_ = c;
    relatedPage_ = page;
  }
  // Whether a click toggles the selection (check) or sets it (radio) automatically.
  bool changeStateOnClick = true;

  GObject* GetTextField() const { return titleObject_; }

  // Emitted when a click changes the selection of a check or radio button.
  EventListener onChanged;

  void OnPointerDown(EventContext&) override;
  void OnPointerUp(EventContext&) override;
  void OnRollOver(EventContext&) override;
  void OnRollOut(EventContext&) override;
  void OnClick(EventContext&) override;

 protected:
  void ConstructFromExtension(const ItemDesc& desc) override;
  void SetState(const std::string& page);
  void UpdateState();
  // Pressing and releasing: plays the pressed animation before the page changes.
  void SetDown(bool down);

  ButtonMode mode_ = ButtonMode::Common;
  bool selected_ = false;
  bool down_ = false, over_ = false;
  std::string title_, icon_;
  Controller* buttonController_ = nullptr;
  Transition* downEffect_ = nullptr;
  Transition* upEffect_ = nullptr;
  Controller* related_ = nullptr;
  int relatedPage_ = 0;
  GObject* titleObject_ = nullptr;
  GObject* iconObject_ = nullptr;
};

// A component with a title and an icon shown by its "title" and "icon" children.
class GLabel : public GComponent {
 public:
  ObjectType Type() const override { return ObjectType::Label; }
  const std::string& title() const { return title_; }
  void SetTitle(const std::string& t);
  std::string text() const override { return title_; }
  void SetText(const std::string& t) override { SetTitle(t); }
  std::string icon() const override { return icon_; }
  void SetIcon(const std::string& url) override;
  Color color() const override;
  void SetColor(Color c) override;
  GObject* GetTextField() const { return titleObject_; }

 protected:
  void ConstructFromExtension(const ItemDesc& desc) override;
  std::string title_, icon_;
  GObject* titleObject_ = nullptr;
  GObject* iconObject_ = nullptr;
};

// value/max stretches the "bar" child; an optional "title" text shows the percentage.
class GProgressBar : public GComponent {
 public:
  ObjectType Type() const override { return ObjectType::ProgressBar; }
  double value() const { return value_; }
  void SetValue(double v);
  double max() const { return max_; }
  void SetMax(double m);
  double min() const { return min_; }
  void SetMin(double m);
  // Animates the value over `duration` seconds.
  void TweenValue(double v, double duration);

 protected:
  void ConstructFromExtension(const ItemDesc& desc) override;
  // A bar that keeps its margins takes the new full width.
  void HandleSizeChanged() override;
  void Update();
  double value_ = 0, max_ = 100, min_ = 0;
  GObject* bar_ = nullptr;
  double barFullWidth_ = 0;
  GObject* titleObject_ = nullptr;
};

// A drop-down choice: a click opens a popup of the items on the root; choosing one selects it.
class GComboBox : public GComponent {
 public:
  ~GComboBox() override;
  ObjectType Type() const override { return ObjectType::ComboBox; }
  const std::vector<std::string>& items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  const std::vector<std::string>& values() const { return values_; }
  void SetValues(std::vector<std::string> values) { values_ = std::move(values); }
  int selectedIndex() const { return selectedIndex_; }
  // From code: no onChanged.
  void SetSelectedIndex(int index);
  std::string value() const;
  std::string text() const override;
  void SetText(const std::string& t) override;
  int visibleItemCount = 6;

  // Opens the popup (a click does this); an item of it is chosen by a click.
  void ShowPopup();
  void HidePopup();
  GComponent* popup() const { return popup_.get(); }

  EventListener onChanged;
  void OnClick(EventContext&) override;

 protected:
  void ConstructFromExtension(const ItemDesc& desc) override;
  void UpdateTitle();
  std::vector<std::string> items_, values_;
  int selectedIndex_ = -1;
  GObject* titleObject_ = nullptr;
  std::shared_ptr<GComponent> popup_;
};

}  // namespace gui
