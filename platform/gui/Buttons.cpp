// Buttons, labels, progress bars and combo boxes: components that drive named children.
#include <algorithm>
#include <cmath>

#include "gui/GButton.h"
#include "gui/GGraph.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"
#include "gui/GTween.h"

namespace gui {

// ---- button

void GButton::ConstructFromExtension(const ItemDesc& desc) {
  // The child, controller and transition pointers are each tested before use, so a button may lack
  // a title, icon or animation. The cached title and icon start from what the children already
  // hold. UpdateState comes last because it needs the controller.
  mode_ = desc.mode;
  buttonController_ = GetController("button");
  titleObject_ = GetChild("title");
  iconObject_ = GetChild("icon");
  if (titleObject_) title_ = titleObject_->text();
  if (iconObject_) icon_ = iconObject_->icon();
  downEffect_ = GetTransition("down");
  upEffect_ = GetTransition("up");
  UpdateState();
}

void GButton::SetDown(bool down) {
  if (down != down_) {
    down_ = down;
    // The other animation stops where it stands, so its end state cannot land after this one
    // has started (a quick tap would otherwise end half pressed).
    Transition* stop = down ? upEffect_ : downEffect_;
    Transition* play = down ? downEffect_ : upEffect_;
    if (stop) stop->Stop(false, false);
    if (play) play->Play();
  }
  // Runs even when down_ did not change: OnRollOut clears over_ and relies on this call to leave
  // the hover page.
  UpdateState();
}

// A page the controller lacks falls back to a plainer one: "selectedOver" to "down", "over" to
// "up". If that is missing too, the current page stays. The silent setter still moves the gears
// but skips the controller's onChanged, so a hover or press is not reported as a page choice.
void GButton::SetState(const std::string& page) {
  if (!buttonController_) return;
  int index = buttonController_->PageIndex(page);
  if (index < 0 && page == "selectedOver") index = buttonController_->PageIndex("down");
  if (index < 0 && page == "over") index = buttonController_->PageIndex("up");
  if (index >= 0) buttonController_->SetSelectedIndexSilently(index);
}

// Pressed wins over hover, and hover over rest. A selected button rests on the "down" page, so
// without hover it looks the same pressed or released.
void GButton::UpdateState() {
  if (down_)
    SetState("down");
  else if (over_)
    SetState(selected_ ? "selectedOver" : "over");
  else
    SetState(selected_ ? "down" : "up");
}

// Selection set from code redraws the button but, unlike OnClick, neither moves related_ nor calls
// onChanged. Common buttons hold no selection and ignore it.
void GButton::SetSelected(bool s) {
  if (mode_ == ButtonMode::Common || s == selected_) return;
  selected_ = s;
  UpdateState();
}

void GButton::SetTitle(const std::string& t) {
  title_ = t;
  if (titleObject_) titleObject_->SetText(t);
}

void GButton::SetIcon(const std::string& url) {
  icon_ = url;
  if (iconObject_) iconObject_->SetIcon(url);
}

Color GButton::color() const {
  return titleObject_ ? titleObject_->color() : kBlack;
}
void GButton::SetColor(Color c) {
  if (titleObject_) titleObject_->SetColor(c);
}

void GButton::OnPointerDown(EventContext&) {
  SetDown(true);
}
void GButton::OnPointerUp(EventContext&) {
  SetDown(false);
}
void GButton::OnRollOver(EventContext&) {
  over_ = true;
  UpdateState();
}
void GButton::OnRollOut(EventContext&) {
  // Cleared before SetDown, whose UpdateState then picks a page without hover. A press dragged off
  // the button is released here as well.
  over_ = false;
  SetDown(false);
}

// Check buttons toggle; the remaining modes only switch on, so clicking a selected one again keeps
// it selected and onChanged stays quiet. related_ is still told its page on such a click, and it
// is told before onChanged runs.
void GButton::OnClick(EventContext&) {
  if (!changeStateOnClick || mode_ == ButtonMode::Common) return;
  bool before = selected_;
  if (mode_ == ButtonMode::Check)
    selected_ = !selected_;
  else
    selected_ = true;
  UpdateState();
  if (related_ && selected_) related_->SetSelectedIndex(relatedPage_);
  if (selected_ != before) {
    EventContext ctx;
    ctx.sender = this;
    onChanged.Call(ctx);
  }
}

// ---- label

void GLabel::ConstructFromExtension(const ItemDesc&) {
  titleObject_ = GetChild("title");
  iconObject_ = GetChild("icon");
  if (titleObject_) title_ = titleObject_->text();
  if (iconObject_) icon_ = iconObject_->icon();
}

void GLabel::SetTitle(const std::string& t) {
  title_ = t;
  if (titleObject_) titleObject_->SetText(t);
}

void GLabel::SetIcon(const std::string& url) {
  icon_ = url;
  if (iconObject_) iconObject_->SetIcon(url);
}

Color GLabel::color() const {
  return titleObject_ ? titleObject_->color() : kBlack;
}
void GLabel::SetColor(Color c) {
  if (titleObject_) titleObject_->SetColor(c);
}

// ---- progress bar

void GProgressBar::ConstructFromExtension(const ItemDesc& desc) {
  bar_ = GetChild("bar");
  titleObject_ = GetChild("title");
  barFullWidth_ = bar_ ? bar_->width() : 0;
  max_ = desc.max;
  value_ = desc.value;
  Update();
}

// When the bar follows the component's width, the change goes into the full width and Update
// derives the drawn width from it. A full width of 200 at 50% widened by 50 becomes 250, drawn as
// 125.
void GProgressBar::HandleSizeChanged() {
  Vec2 delta = ApplyRelations();
  if (bar_ && bar_->relationX() == RelationX::Width && delta.x != 0) {
    barFullWidth_ = std::max(0.0, barFullWidth_ + delta.x);
    Update();
  }
}

void GProgressBar::SetValue(double v) {
  value_ = v;
  Update();
}
void GProgressBar::SetMax(double m) {
  max_ = m;
  Update();
}
void GProgressBar::SetMin(double m) {
  min_ = m;
  Update();
}

void GProgressBar::TweenValue(double v, double duration) {
  // An earlier tween is killed first so that two do not write value_ in turn; SetTarget(this) is
  // what ties the new one to this bar for the next Kill.
  GTween::Kill(this);
  GTween::To(value_, v, duration)
      ->SetTarget(this)
      ->SetEase(EaseType::Linear)
      ->OnUpdate([this](GTweener& t) { SetValue(t.value()); });
}

// Turns the value into a fraction of the range, held to 0..1, for both width and text. With min
// 20, max 120, value 45 and a full width of 200, f is 0.25: the bar is 50 wide and the title reads
// "25%". An empty or reversed range counts as 0 and avoids the division.
void GProgressBar::Update() {
  double range = max_ - min_;
  double f = range > 0 ? std::clamp((value_ - min_) / range, 0.0, 1.0) : 0;
  if (bar_) bar_->SetWidth(std::round(barFullWidth_ * f));
  if (titleObject_)
    titleObject_->SetText(std::to_string(static_cast<int>(std::round(f * 100))) + "%");
}

// ---- combo box

GComboBox::~GComboBox() {
  // The popup's rows call back into this box: it must not outlive it on the root.
  if (popup_) popup_->RemoveFromParent();
}

void GComboBox::ConstructFromExtension(const ItemDesc&) {
  titleObject_ = GetChild("title");
  UpdateTitle();
}

void GComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // An index past the new end returns to the first item, or to -1 for an empty list: index 4 with
  // three new items becomes 0.
  if (selectedIndex_ >= static_cast<int>(items_.size())) selectedIndex_ = items_.empty() ? -1 : 0;
  if (selectedIndex_ < 0 && !items_.empty()) selectedIndex_ = 0;
  UpdateTitle();
}

// -1 clears the selection but leaves the title's text as it is; other indexes outside the list are
// ignored. onChanged is not called from here.
void GComboBox::SetSelectedIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) return;
  selectedIndex_ = index;
  UpdateTitle();
}

std::string GComboBox::value() const {
  if (selectedIndex_ < 0) return "";
  // values_ may be shorter than items_; an item without a value of its own answers with its text.
  if (selectedIndex_ < static_cast<int>(values_.size())) return values_[selectedIndex_];
  return items_[selectedIndex_];
}

std::string GComboBox::text() const {
  return selectedIndex_ >= 0 ? items_[selectedIndex_] : (titleObject_ ? titleObject_->text() : "");
}

void GComboBox::SetText(const std::string& t) {
  if (titleObject_) titleObject_->SetText(t);
}

void GComboBox::UpdateTitle() {
  if (titleObject_ && selectedIndex_ >= 0) titleObject_->SetText(items_[selectedIndex_]);
}

void GComboBox::OnClick(EventContext&) {
  if (popup_ && popup_->parent())
    HidePopup();
  else
    ShowPopup();
}

void GComboBox::ShowPopup() {
  GRoot* r = root();
  if (!r || items_.empty()) return;
  HidePopup();
  // A full-screen layer: a click beside the rows closes it; a row chooses its item.
  popup_ = std::make_shared<GComponent>();
  popup_->name = name + "_popup";
  popup_->SetSize(r->width(), r->height());
  popup_->onClick.Add([this] { HidePopup(); });
  Rect g = GetGlobalRect();
  double rowH = std::max(60.0, height_);
  // At least one row is shown even if visibleItemCount is zero or negative, and never more rows
  // than items.
  int shown = std::min<int>(static_cast<int>(items_.size()), std::max(1, visibleItemCount));
  auto bg = std::make_shared<GGraph>();
  bg->DrawRoundRect(g.width, rowH * shown, kWhite, 12);
  bg->SetXY(g.x, g.y + g.height);
  popup_->AddChild(bg);
  for (int i = 0; i < shown; ++i) {
    auto row = std::make_shared<GComponent>();
    row->name = "item" + std::to_string(i);
    row->SetSize(g.width, rowH);
    row->SetXY(g.x, g.y + g.height + rowH * i);
    auto label = std::make_shared<GTextField>();
    label->SetFontSize(static_cast<int>(rowH * 0.5));
    label->SetText(items_[i]);
    label->SetXY(20, (rowH - label->height()) / 2);
    // The label takes no touches, so a click on the text hits the row that carries the handler.
    label->SetTouchable(false);
    row->AddChild(label);
    row->onClick.Add([this, i](EventContext& ctx) {
      // Clicks bubble to the popup layer, whose own handler would hide the popup a second time.
      ctx.StopPropagation();
      selectedIndex_ = i;
      UpdateTitle();
      // The choice is stored and the popup taken down before onChanged runs, so a handler sees the
      // box in its final state.
      HidePopup();
      EventContext changed;
      changed.sender = this;
      onChanged.Call(changed);
    });
    popup_->AddChild(row);
  }
  r->AddChild(popup_);
}

void GComboBox::HidePopup() {
  // popup_ keeps its reference, so a row whose handler is running is not destroyed under it.
  // OnClick therefore tells open from closed by the popup's parent, not by the pointer.
  if (popup_) popup_->RemoveFromParent();
}

}  // namespace gui
