/*
 * Holds a text with its look, measures it through Fonts::Layout and, for GTextInput, edits it at a
 * caret counted in characters, not bytes. Setters that can alter the measured size end in Changed,
 * which raises version_ and refits an autosized field; colour and alignment only raise version_.
 * Typing and deleting build a whole new string and meet in Edited, the one place that fires
 * onChanged.
 */
#include "gui/GTextField.h"

#include <algorithm>
#include <cmath>

#include "gui/Fonts.h"
#include "gui/GRoot.h"

namespace gui {

// Counts the bytes that start a character: UTF-8 continuation bytes have the form 10xxxxxx and are
// skipped, so "é" (C3 A9) counts as 1.
int Utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Cuts just before the first byte of the next character, so no character is split: for "aéb" and 2
// the cut is at byte 3, after "aé". A count past the end gives the whole string.
std::string Utf8Prefix(const std::string& s, int characters) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == characters) return s.substr(0, i);
      ++n;
    }
  }
  return s;
}

size_t Utf8Offset(const std::string& s, int characters) {
  return Utf8Prefix(s, characters).size();
}

GTextField::GTextField() {
  touchable_ = true;
}

// The version rises even when no resizing follows. While sizing_ is set, a HandleSizeChanged
// raised by SetSize does not come back in here.
void GTextField::Changed() {
  ++version_;
  if (sizing_ || autoSize_ == AutoSizeType::None) return;
  sizing_ = true;
  if (autoSize_ == AutoSizeType::Both) {
    Vec2 s = textSize();
    SetSize(std::ceil(s.x), std::ceil(s.y));
  } else {
    Vec2 s = textSize();
    // The width stays as it is because textSize has just wrapped the text to it.
    SetSize(width_, std::ceil(s.y));
  }
  sizing_ = false;
}

void GTextField::HandleSizeChanged() {
  // A new width can wrap the text into a different number of lines, so the height is fitted again.
  if (!sizing_ && autoSize_ == AutoSizeType::Height) Changed();
  ++version_;
}

void GTextField::SetText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  Changed();
}
void GTextField::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  ++version_;
}
void GTextField::SetFontSize(int s) {
  if (s == fontSize_ || s <= 0) return;
  fontSize_ = s;
  Changed();
}
void GTextField::SetFont(const std::string& f) {
  font_ = f;
  Changed();
}
void GTextField::SetBold(bool b) {
  bold_ = b;
  Changed();
}
void GTextField::SetAlign(AlignType a) {
  align_ = a;
  ++version_;
}
void GTextField::SetVerticalAlign(VertAlignType a) {
  vAlign_ = a;
  ++version_;
}
void GTextField::SetAutoSize(AutoSizeType a) {
  autoSize_ = a;
  Changed();
}
void GTextField::SetSingleLine(bool s) {
  singleLine_ = s;
  Changed();
}
void GTextField::SetTemplateVars(bool on) {
  templateVars_ = on;
  Changed();
}

// The value waits in pendingVars_ and version_ stays the same, so nothing drawn changes before
// FlushVars. Returning this lets calls be chained.
GTextField* GTextField::SetVar(const std::string& var, const std::string& value) {
  pendingVars_[var] = value;
  return this;
}

// Merges into vars_, so variables not set since the last flush keep their values, and many SetVar
// calls cost one refit.
void GTextField::FlushVars() {
  for (auto& [k, v] : pendingVars_) vars_[k] = v;
  pendingVars_.clear();
  Changed();
}

// With "Hi {n=Bob}!" the key is "n" and the default "Bob", giving "Hi Bob!" until a value for n is
// flushed. Inserted values are not searched for braces themselves.
std::string GTextField::displayText() const {
  if (!templateVars_) return text_;
  // {name=default} or {name}: the flushed value, else the default.
  std::string out;
  size_t i = 0;
  while (i < text_.size()) {
    size_t open = text_.find('{', i);
    if (open == std::string::npos) {
      out += text_.substr(i);
      break;
    }
    size_t close = text_.find('}', open);
    // A brace that is never closed is plain text and is copied as it stands.
    if (close == std::string::npos) {
      out += text_.substr(i);
      break;
    }
    out += text_.substr(i, open - i);
    std::string body = text_.substr(open + 1, close - open - 1);
    size_t eq = body.find('=');
    std::string key = body.substr(0, eq);
    std::string def = eq == std::string::npos ? "" : body.substr(eq + 1);
    auto it = vars_.find(key);
    out += it != vars_.end() ? it->second : def;
    i = close + 1;
  }
  return out;
}

Vec2 GTextField::textSize() const {
  std::string s = displayText();
  if (s.empty()) return {0, 0};
  // A wrap width of 0 lays the text out without wrapping.
  double wrap = (autoSize_ == AutoSizeType::Both || singleLine_) ? 0 : width_;
  TextLayout l = Fonts::Layout(s, font_, fontSize_, bold_, wrap);
  return {l.width, l.height};
}

void GTextField::SetupFromDesc(const ChildDesc& d) {
  // Holds back autosizing while the base class applies its part, since the text fields still have
  // their old values; the Changed at the end fits once with all of them set.
  sizing_ = true;
  GObject::SetupFromDesc(d);
  text_ = d.text;
  fontSize_ = d.fontSize;
  color_ = d.color;
  align_ = d.align;
  vAlign_ = d.vAlign;
  bold_ = d.bold;
  autoSize_ = d.autoSize;
  singleLine_ = d.singleLine;
  font_ = d.font;
  templateVars_ = d.isTemplate;
  sizing_ = false;
  Changed();
}

GTextInput::GTextInput() {
  autoSize_ = AutoSizeType::None;
}

void GTextInput::SetPromptText(const std::string& p) {
  prompt_ = p;
  ++version_;
}
void GTextInput::SetPassword(bool p) {
  password_ = p;
  ++version_;
}
// Zero or less means no limit. Cutting an overlong text goes through SetText, so the caret lands
// at the end and onChanged stays silent.
void GTextInput::SetMaxLength(int n) {
  maxLength_ = std::max(0, n);
  if (maxLength_ > 0 && Utf8Length(text_) > maxLength_) SetText(Utf8Prefix(text_, maxLength_));
}

void GTextInput::SetText(const std::string& t) {
  GTextField::SetText(t);
  caret_ = Utf8Length(text_);
}

void GTextInput::SetCaret(int index) {
  int clamped = std::clamp(index, 0, Utf8Length(text_));
  if (clamped == caret_) return;
  caret_ = clamped;
  ++version_;
}

bool GTextInput::focused() const {
  GRoot* r = root();
  return r && r->focus() == this;
}

void GTextInput::RequestFocus() {
  if (GRoot* r = root()) r->SetFocus(this);
}

// Calls the base SetText, as the override would send the caret to the end. Text and caret are both
// in place before onChanged, so a handler reads the new state.
void GTextInput::Edited(std::string next, int caret) {
  if (next == text_) return;
  GTextField::SetText(next);
  caret_ = std::clamp(caret, 0, Utf8Length(text_));
  ++version_;
  EventContext ctx;
  ctx.sender = this;
  onChanged.Call(ctx);
}

void GTextInput::InsertText(const std::string& utf8) {
  if (!editable_ || utf8.empty()) return;
  std::string typed;
  if (digitsOnly_) {
    for (char c : utf8)
      if (c >= '0' && c <= '9') typed += c;
  } else {
    typed = utf8;
  }
  // Digits are filtered first so that dropped characters use up no room: with room for 2, "a1b2"
  // in digits-only mode inserts "12".
  if (maxLength_ > 0) {
    int room = maxLength_ - Utf8Length(text_);
    if (room <= 0) return;
    typed = Utf8Prefix(typed, room);
  }
  if (typed.empty()) return;
  size_t at = Utf8Offset(text_, caret_);
  Edited(text_.substr(0, at) + typed + text_.substr(at), caret_ + Utf8Length(typed));
}

void GTextInput::DeleteBackward() {
  if (!editable_ || caret_ == 0) return;
  // Character positions become byte offsets: in "aéb" with the caret at 2, bytes 1 and 2 go,
  // leaving "ab" and the caret at 1.
  size_t from = Utf8Offset(text_, caret_ - 1), to = Utf8Offset(text_, caret_);
  Edited(text_.substr(0, from) + text_.substr(to), caret_ - 1);
}

void GTextInput::DeleteForward() {
  if (!editable_ || caret_ >= Utf8Length(text_)) return;
  size_t from = Utf8Offset(text_, caret_), to = Utf8Offset(text_, caret_ + 1);
  Edited(text_.substr(0, from) + text_.substr(to), caret_);
}

double GTextInput::CaretX() const {
  if (text_.empty() || caret_ == 0) return 0;
  // Measures what is shown, so a password's caret follows its asterisks, one per character.
  std::string before = Utf8Prefix(displayText(), caret_);
  return Fonts::Layout(before, font_, fontSize_, bold_, 0).width;
}

double GTextInput::ScrollX() const {
  bool wraps = autoSize_ != AutoSizeType::Both && !singleLine_;
  if (wraps || text_.empty()) return scroll_ = 0;
  // A sliver at the right edge keeps the caret itself visible.
  double view = std::max(1.0, width_ - std::max(2.0, fontSize_ / 12.0));
  double caretX = CaretX();
  // Scrolls only as far as needed: with a view of 100, a caret at 130 moves scroll_ from 0 to 30,
  // and going back to 110 leaves it there.
  if (caretX - scroll_ > view) scroll_ = caretX - view;
  if (caretX < scroll_) scroll_ = caretX;
  double total = textSize().x;
  // Takes back scroll that a shortened text no longer needs: a total of 110 in a view of 100
  // allows at most 10.
  scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, total - view));
  return scroll_;
}

std::string GTextInput::displayText() const {
  if (text_.empty()) return prompt_;
  if (password_) return std::string(Utf8Length(text_), '*');
  return GTextField::displayText();
}

void GTextInput::SetupFromDesc(const ChildDesc& d) {
  // Set before the base call, whose closing Changed may measure displayText, which reads prompt_
  // and password_.
  prompt_ = d.prompt;
  password_ = d.password;
  maxLength_ = d.maxLength;
  digitsOnly_ = d.digitsOnly;
  GTextField::SetupFromDesc(d);
  caret_ = Utf8Length(text_);
}

}  // namespace gui
