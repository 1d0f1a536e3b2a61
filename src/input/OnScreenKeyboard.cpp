/*
 * Builds a panel of keys along the bottom of the UI root when a text input takes the focus, and
 * edits that input through Press. Install hooks the root so that focus leads to Show, which builds
 * the panel and opens focus_ on its keys; Hide takes both down. The input is held weakly and read
 * through target(), so it may go away while the keyboard is up.
 */
#include "input/OnScreenKeyboard.h"

#include "gui/GComponent.h"
#include "gui/GGraph.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"

namespace input {

namespace {
// A wide key covers two plain keys and the gap between them: 2 × 110 + 14 = 234.
constexpr double kKeySize = 110, kGap = 14, kWideKey = 2 * kKeySize + kGap;
constexpr gui::Color kBoard = 0x2D4A66F2u, kKey = 0xFFFFFFFFu, kAction = 0xFF9A3CFFu;
}  // namespace

const std::vector<std::vector<std::string>>& OnScreenKeyboard::Rows() {
  static const std::vector<std::vector<std::string>> rows = {
      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
      {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
      {"a", "s", "d", "f", "g", "h", "j", "k", "l"},
      {"z", "x", "c", "v", "b", "n", "m", kDelete, kDone}};
  return rows;
}

// The root's hook captures this object, so it has to be taken off before the object ends.
OnScreenKeyboard::~OnScreenKeyboard() {
  Uninstall();
}

void OnScreenKeyboard::Install(gui::GRoot& root) {
  // Without this, a second Install on the same root would save our own hook in chained_, and the
  // hook would call itself endlessly.
  Uninstall();
  root_ = &root;
  chained_ = root.textInputHook;
  root.textInputHook = [this](bool start) {
    if (chained_) chained_(start);
    if (!start || !root_) return;
    if (auto* input = dynamic_cast<gui::GTextInput*>(root_->focus())) Show(*input);
  };
}

void OnScreenKeyboard::Uninstall() {
  // Hide needs root_ to clear the input's focus, so it runs before root_ is dropped.
  Hide();
  if (root_) root_->textInputHook = chained_;
  root_ = nullptr;
  chained_ = nullptr;
}

gui::GTextInput* OnScreenKeyboard::target() const {
  auto t = target_.lock();
  // The cast holds because only Show sets target_, from a GTextInput.
  return t && !t->IsDisposed() ? static_cast<gui::GTextInput*>(t.get()) : nullptr;
}

void OnScreenKeyboard::Show(gui::GTextInput& input) {
  target_ = input.weak_from_this();
  if (panel_ || !root_) return;  // already up: it now types into the new input
  const auto& rows = Rows();
  // Four rows give 4 × 124 + 14 = 510.
  const double boardHeight = rows.size() * (kKeySize + kGap) + kGap;
  panel_ = std::make_shared<gui::GComponent>();
  panel_->name = "OnScreenKeyboard";
  panel_->SetSize(root_->width(), boardHeight);
  panel_->SetXY(0, root_->height() - boardHeight);
  auto board = std::make_shared<gui::GGraph>();
  board->DrawRect(root_->width(), boardHeight, 0, kBoard, kBoard);
  board->SetTouchable(false);
  panel_->AddChild(board);
  std::vector<std::vector<gui::GObject*>> focusRows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    double width = 0;
    // size() counts bytes, so a label of several bytes is taken for a wide action key, even if it
    // is a single non-ASCII character.
    for (const std::string& k : rows[r]) width += (k.size() > 1 ? kWideKey : kKeySize) + kGap;
    // The sum includes a gap after the last key, which is added back here: ten plain keys sum to
    // 1240, so on a root 1920 wide the row starts at 347.
    double x = (root_->width() - width + kGap) / 2;
    const double y = kGap + r * (kKeySize + kGap);
    std::vector<gui::GObject*> focusRow;
    for (const std::string& k : rows[r]) {
      const bool action = k.size() > 1;
      const double w = action ? kWideKey : kKeySize;
      auto key = std::make_shared<gui::GComponent>();
      key->name = "Key_" + k;
      key->SetSize(w, kKeySize);
      key->SetXY(x, y);
      auto face = std::make_shared<gui::GGraph>();
      face->DrawRoundRect(w, kKeySize, action ? kAction : kKey, 20);
      face->SetTouchable(false);
      key->AddChild(face);
      auto label = std::make_shared<gui::GTextField>();
      label->SetSize(w, kKeySize);
      label->SetAutoSize(gui::AutoSizeType::None);
      label->SetFontSize(48);
      label->SetAlign(gui::AlignType::Center);
      label->SetVerticalAlign(gui::VertAlignType::Middle);
      label->SetColor(action ? gui::kWhite : 0x2D4A66FFu);
      label->SetText(k);
      label->SetTouchable(false);
      key->AddChild(label);
      key->onClick.Add([this, k] { Press(k); });
      focusRow.push_back(panel_->AddChild(key));
      x += w + kGap;
    }
    focusRows.push_back(focusRow);
  }
  root_->AddChild(panel_);
  // This focus goes above the screen's own and takes the keys until Hide closes it.
  focus_.Open(*panel_, focusRows, [this] { Hide(); });
  // Starts on the digits' first key, where a phone number begins.
}

void OnScreenKeyboard::Hide() {
  // The focus holds a plain pointer to the panel, so it lets go before the panel is disposed.
  focus_.Close();
  if (panel_) panel_->Dispose();
  panel_.reset();
  // The input is done with: confirming it again brings the keyboard back.
  if (root_ && target() && root_->focus() == target()) root_->SetFocus(nullptr);
  // Cleared last, since the focus test above still compares with it.
  target_.reset();
}

void OnScreenKeyboard::Press(const std::string& key) {
  gui::GTextInput* input = target();
  // Once the input is gone, any key puts the keyboard away.
  if (key == kDone || !input) {
    Hide();
    // Nothing may follow Hide here: it drops the panel whose key handler may be running, and key
    // may refer to that handler's string.
    return;
  }
  if (key == kDelete)
    input->DeleteBackward();
  else
    input->InsertText(key);
}

}  // namespace input
