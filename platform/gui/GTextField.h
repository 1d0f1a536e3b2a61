// A text: font, size, colour, alignment, autosize, and template variables `{name=default}`.
#pragma once

#include <map>
#include <string>

#include "gui/GObject.h"

namespace gui {

class GTextField : public GObject {
 public:
  GTextField();
  ObjectType Type() const override { return ObjectType::TextField; }

  std::string text() const override { return text_; }
  void SetText(const std::string& t) override;
  Color color() const override { return color_; }
  void SetColor(Color c) override;
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s);
  const std::string& font() const { return font_; }  // "" = the default font
  void SetFont(const std::string& f);
  bool bold() const { return bold_; }
  void SetBold(bool b);
  AlignType align() const { return align_; }
  void SetAlign(AlignType a);
  VertAlignType verticalAlign() const { return vAlign_; }
  void SetVerticalAlign(VertAlignType a);
  AutoSizeType autoSize() const { return autoSize_; }
  void SetAutoSize(AutoSizeType a);
  bool singleLine() const { return singleLine_; }
  void SetSingleLine(bool s);

  // Template variables: the text's `{name=default}` parts show the variable's value once set
  // and flushed, the default until then.
  bool templateVars() const { return templateVars_; }
  void SetTemplateVars(bool on);
  GTextField* SetVar(const std::string& var, const std::string& value);
  void FlushVars();

  // What is drawn: the text with its variables replaced (and masked for passwords).
  virtual std::string displayText() const;
  // Grows with every change that alters the drawn text, so a renderer can cache it.
  std::uint64_t version() const { return version_; }
  // Size of the drawn text in units (measured with the font).
  Vec2 textSize() const;

  void SetupFromDesc(const ChildDesc& desc) override;

 protected:
  void Changed();
  void HandleSizeChanged() override;
  std::string text_;
  Color color_ = kBlack;
  int fontSize_ = 24;
  std::string font_;
  bool bold_ = false;
  AlignType align_ = AlignType::Left;
  VertAlignType vAlign_ = VertAlignType::Top;
  AutoSizeType autoSize_ = AutoSizeType::Both;
  bool singleLine_ = false;
  bool templateVars_ = false;
  std::map<std::string, std::string> pendingVars_, vars_;
  std::uint64_t version_ = 1;
  bool sizing_ = false;
};

// An editable text: focus, prompt, password mode, max length, digits-only mode, a caret and
// text-changed events. While it has focus GRoot asks the host to start its platform text input.
// The text is drawn inside the field only; a single-line text longer than the field scrolls so
// that the caret stays in view.
class GTextInput : public GTextField {
 public:
  GTextInput();
  ObjectType Type() const override { return ObjectType::TextInput; }

  void SetText(const std::string& t) override;
  const std::string& promptText() const { return prompt_; }
  void SetPromptText(const std::string& p);
  bool password() const { return password_; }
  void SetPassword(bool p);
  int maxLength() const { return maxLength_; }  // characters; 0 = no limit
  void SetMaxLength(int n);
  // Typing keeps only the digits 0-9 (a phone number); text set from code is kept as given.
  bool digitsOnly() const { return digitsOnly_; }
  void SetDigitsOnly(bool d) { digitsOnly_ = d; }
  bool editable() const { return editable_; }
  void SetEditable(bool e) { editable_ = e; }
  bool focused() const;
  void RequestFocus();

  // Typing: text from the platform's text input goes in at the caret, backspace and delete take
  // the character before / after it. All respect the max length and fire onChanged when the text
  // changes.
  void InsertText(const std::string& utf8);
  void DeleteBackward();
  void DeleteForward();
  // The caret, a character index from 0 to the text's length; setting the text puts it at the end.
  int caret() const { return caret_; }
  void SetCaret(int index);
  void MoveCaret(int characters) { SetCaret(caret_ + characters); }

  // Where the caret is drawn, in units from the field's left edge before scrolling.
  double CaretX() const;
  // How far the drawn text is moved left so that the caret stays inside the field (units); 0
  // while the text fits, and for wrapping (multi-line) inputs.
  double ScrollX() const;

  std::string displayText() const override;
  bool Focusable() const override { return editable_; }
  void SetupFromDesc(const ChildDesc& desc) override;

  EventListener onChanged;

 private:
  void Edited(std::string next, int caret);
  std::string prompt_;
  bool password_ = false;
  int maxLength_ = 0;
  bool digitsOnly_ = false;
  bool editable_ = true;
  int caret_ = 0;
  // Kept between frames, so the text moves only when the caret would leave the field.
  mutable double scroll_ = 0;
};

// UTF-8 helpers shared by text code.
int Utf8Length(const std::string& s);
std::string Utf8Prefix(const std::string& s, int characters);
// The byte offset of character `characters` (the size when past the end).
size_t Utf8Offset(const std::string& s, int characters);

}  // namespace gui
