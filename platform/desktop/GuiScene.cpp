/*
 * Copies the toolkit's live object tree into plain SceneNode values that the driver can read
 * without touching the objects. Describe recurses from the root, and each node holds both the
 * object's own coordinates and its rectangle in the window. The object id is the way back:
 * FocusAndClear looks the id up in the live tree again, so an object that has left the tree is
 * simply not found. Nothing is cached between calls, and the toasts callback, when set, replaces
 * the built-in search instead of adding to it.
 */
#include "desktop/GuiScene.h"

#include <algorithm>
#include <cstdio>

#include "gui/Controller.h"
#include "gui/GButton.h"
#include "gui/GComponent.h"
#include "gui/GGraph.h"
#include "gui/GList.h"
#include "gui/GLoader.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"
#include "gui/UIPackage.h"

namespace desktop {

namespace {

std::string Hex(gui::Color c) {
  // Ten bytes hold the '#', eight digits and the terminator. The value is padded with zeros, so
  // 0x00ff00 gives #0000ff00.
  char out[10];
  std::snprintf(out, sizeof out, "#%08x", static_cast<unsigned>(c));
  return out;
}

const char* ModeName(gui::ButtonMode mode) {
  switch (mode) {
    case gui::ButtonMode::Check:
      return "check";
    case gui::ButtonMode::Radio:
      return "radio";
    default:
      return "common";
  }
}

// A label or button whose title is a text input shows what was typed into it, not the title it
// was given.
const gui::GTextInput* TitleInput(const gui::GObject& o) {
  const gui::GObject* title = nullptr;
  if (auto* b = dynamic_cast<const gui::GButton*>(&o)) title = b->GetTextField();
  if (auto* l = dynamic_cast<const gui::GLabel*>(&o)) title = l->GetTextField();
  // dynamic_cast gives null for a null pointer, so an object without a title and one with a plain
  // title both end as null.
  return dynamic_cast<const gui::GTextInput*>(title);
}

SceneNode Describe(const gui::GObject& o, const gui::GRoot& root) {
  SceneNode n;
  n.id = o.Id();
  n.kind = KindName(o);
  n.name = o.name;
  n.x = o.x();
  n.y = o.y();
  n.width = o.width();
  n.height = o.height();
  // The root's rectangle is its own position and its scaled size: 1000 wide at scaleX 0.5 covers
  // 500 window pixels.
  if (&o == &root) {
    n.global = {root.x(), root.y(), root.width() * root.scaleX(), root.height() * root.scaleY()};
  } else {
    // Two opposite corners are mapped and then sorted, so width and height stay positive even if
    // the mapping flips an axis: corners at y 300 and 200 give y 200 and height 100.
    gui::Rect r = o.GetGlobalRect();
    gui::Vec2 a = root.RootToWindow({r.x, r.y});
    gui::Vec2 b = root.RootToWindow({r.x + r.width, r.y + r.height});
    n.global = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
  n.scaleX = o.scaleX();
  if (o.rotationY() != 0) n.rotationY = o.rotationY();
  n.scaleY = o.scaleY();
  n.rotation = o.rotation();
  n.alpha = o.alpha();
  n.visible = o.InternalVisible();
  n.textInput = o.Type() == gui::ObjectType::TextInput;
  if (&o == root.remoteFocus()) n.remoteFocus = true;
  std::string text = o.text();
  // The kinds listed here have their text set even when it is empty; the others only when there is
  // some.
  switch (o.Type()) {
    case gui::ObjectType::Button:
    case gui::ObjectType::Label:
    case gui::ObjectType::TextField:
    case gui::ObjectType::TextInput:
    case gui::ObjectType::ComboBox:
      n.text = text;
      break;
    default:
      if (!text.empty()) n.text = text;
  }
  // Has to follow the switch, because the typed text replaces the title set there.
  if (const gui::GTextInput* input = TitleInput(o)) n.text = input->text();
  if (auto* b = dynamic_cast<const gui::GButton*>(&o)) {
    n.selected = b->selected();
    n.mode = ModeName(b->mode());
  }
  if (auto* l = dynamic_cast<const gui::GList*>(&o)) {
    gui::Vec2 pos = l->scrollPos();
    n.list = ListState{l->numItems(), l->selectedIndex(), pos.x, pos.y, l->scrollPercent()};
  }
  if (auto* input = dynamic_cast<const gui::GTextInput*>(&o)) {
    n.input = InputState{input->promptText(), input->password(), input->maxLength(),
                         input->displayText()};
  }
  if (auto* g = dynamic_cast<const gui::GGraph*>(&o)) n.fill = Hex(g->color());
  if (o.Type() == gui::ObjectType::TextField) {
    if (auto* t = dynamic_cast<const gui::GTextField*>(&o)) n.shown = t->displayText();
  }
  // Added to the rotation copied above: a loader turned by 90 whose picture is turned by another
  // 90 reports 180.
  if (auto* loader = dynamic_cast<const gui::GLoader*>(&o)) n.rotation += loader->pictureRotation();
  std::string icon = o.icon();
  if (!icon.empty() || o.Type() == gui::ObjectType::Loader) n.icon = icon;
  if (auto* c = dynamic_cast<const gui::GComponent*>(&o)) {
    for (const auto& controller : c->controllers()) {
      n.controllers.emplace_back(controller->name(), controller->selectedPage());
    }
    for (const auto& child : c->children()) {
      // Leaving out null and disposed children moves the later ones up: when the second of three
      // is disposed, the third has index 1 in the snapshot.
      if (child && !child->IsDisposed()) n.children.push_back(Describe(*child, root));
    }
  }
  return n;
}

gui::GObject* FindById(gui::GObject& o, uint64_t id) {
  if (o.Id() == id) return &o;
  if (auto* c = dynamic_cast<gui::GComponent*>(&o)) {
    for (const auto& child : c->children()) {
      if (gui::GObject* found = child ? FindById(*child, id) : nullptr) return found;
    }
  }
  return nullptr;
}

// A toast's message: the toast panel writes it straight into the "title" child, past the
// label's own title, so that child is read first.
std::string ToastText(const gui::GObject& toast) {
  if (auto* c = dynamic_cast<const gui::GComponent*>(&toast)) {
    if (const gui::GObject* title = c->GetChild("title")) {
      std::string text = title->text();
      // An empty title child falls through to the toast's own text, as a missing one does.
      if (!text.empty()) return text;
    }
  }
  return toast.text();
}

}  // namespace

// The results are string literals, so a caller may keep the pointer. A type without a case here
// reads as "object".
const char* KindName(const gui::GObject& o) {
  switch (o.Type()) {
    case gui::ObjectType::Component:
      return "component";
    case gui::ObjectType::Button:
      return "button";
    case gui::ObjectType::Label:
      return "label";
    case gui::ObjectType::ProgressBar:
      return "progressbar";
    case gui::ObjectType::ComboBox:
      return "combobox";
    case gui::ObjectType::TextField:
      return "text";
    case gui::ObjectType::TextInput:
      return "textinput";
    case gui::ObjectType::List:
      return "list";
    case gui::ObjectType::Loader:
      return "loader";
    case gui::ObjectType::Graph:
      return "graph";
    case gui::ObjectType::Image:
      return "image";
    case gui::ObjectType::MovieClip:
      return "movieclip";
    case gui::ObjectType::Group:
      return "group";
    case gui::ObjectType::Root:
      return "root";
    default:
      return "object";
  }
}

std::vector<Toast> GuiScene::Toasts() const {
  if (toasts) return toasts();
  std::vector<Toast> out;
  for (const auto& child : root_->children()) {
    const gui::PackageItem* item = child ? child->packageItem() : nullptr;
    // The item and its package must both carry the name, and the owner is tested for null before
    // its name is read.
    if (!item || !item->owner || item->name() != "Toast" || item->owner->name() != "Toast") {
      continue;
    }
    if (!child->IsDisposed() && child->InternalVisible())
      out.push_back({child->Id(), ToastText(*child)});
  }
  return out;
}

// Passing the root twice makes the first call take Describe's branch for the root.
SceneNode GuiScene::Snapshot() const {
  return Describe(*root_, *root_);
}

bool GuiScene::FocusAndClear(uint64_t id) {
  gui::GObject* o = FindById(*root_, id);
  // An unknown id gives null and fails here too. So does the id of a label around an input: it
  // must be the input's own.
  auto* input = dynamic_cast<gui::GTextInput*>(o);
  if (!input) return false;
  if (root_->focus() != input) root_->SetFocus(input);
  // Focus is read back before the text is cleared, so an input that did not get the focus keeps
  // its text.
  if (root_->focus() != input) return false;
  input->SetText("");
  return true;
}

}  // namespace desktop
