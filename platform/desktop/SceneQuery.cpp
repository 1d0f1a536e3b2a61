/*
 * Finds nodes in a UI snapshot by name path or by exact text, and turns nodes into ordered JSON. A
 * path is matched by recursive descent into a list of candidates; a second walk over the whole
 * tree, which carries inherited visibility down, then picks one of them. Results point into the
 * tree passed in, so that tree must outlive them.
 */
#include "desktop/SceneQuery.h"

#include <algorithm>

#include "desktop/Scenario.h"

namespace desktop {

namespace {

struct Walk {
  const SceneNode* node;
  // Effective visibility: the node's own flag and those of all its ancestors up to the root.
  bool visible;
  size_t order;
};

// Every node in tree order with its effective visibility.
void Flatten(const SceneNode& node, bool parentVisible, std::vector<Walk>& out) {
  bool visible = parentVisible && node.visible;
  out.push_back({&node, visible, out.size()});
  for (const auto& child : node.children) Flatten(child, visible, out);
}

// Collects the nodes that names[i..] reach from `node`. Names apply to children, so an empty path
// yields the root itself. Two "**" in a row can reach one node by several routes and add it twice,
// which is harmless because Pick only tests membership.
void Match(const SceneNode& node, const std::vector<std::string>& names, size_t i,
           std::vector<const SceneNode*>& out) {
  if (i == names.size()) {
    out.push_back(&node);
    return;
  }
  const std::string& name = names[i];
  if (name == "**") {
    Match(node, names, i + 1, out);  // the empty run
    // Keeps i, so "**" stays in force one level down and can span any depth.
    for (const auto& child : node.children) Match(child, names, i, out);
    return;
  }
  if (int index = ChildIndexName(name); index >= 0) {
    // An index past the last child matches nothing, and the return below keeps it from being tried
    // as a plain name.
    if (static_cast<size_t>(index) < node.children.size())
      Match(node.children[index], names, i + 1, out);
    return;
  }
  for (const auto& child : node.children) {
    if (name == "*" || child.name == name) Match(child, names, i + 1, out);
  }
}

std::optional<Found> Pick(const SceneNode& root, const std::vector<const SceneNode*>& matches) {
  if (matches.empty()) return std::nullopt;
  std::vector<Walk> all;
  Flatten(root, true, all);
  const Walk* firstAny = nullptr;
  const Walk* firstVisible = nullptr;
  for (const Walk& w : all) {
    if (std::find(matches.begin(), matches.end(), w.node) == matches.end()) continue;
    if (!firstAny) firstAny = &w;
    if (w.visible) {
      firstVisible = &w;
      break;
    }
  }
  const Walk* w = firstVisible ? firstVisible : firstAny;
  return Found{w->node, w->visible};
}

nlohmann::ordered_json Rect(const WindowRect& r) {
  return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

}  // namespace

std::optional<Found> Resolve(const SceneNode& root, const std::vector<std::string>& names) {
  std::vector<const SceneNode*> matches;
  Match(root, names, 0, matches);
  return Pick(root, matches);
}

std::string NearestPrefix(const SceneNode& root, const std::vector<std::string>& names) {
  // Starts one name short of the full path: for a/b/c it tries a/b, then a, then the root, which
  // is accepted without a lookup.
  for (size_t n = names.size(); n-- > 0;) {
    std::vector<std::string> prefix(names.begin(), names.begin() + n);
    if (n == 0 || Resolve(root, prefix)) {
      std::string joined;
      for (const auto& name : prefix) joined += (joined.empty() ? "" : "/") + name;
      return joined;
    }
  }
  return "";
}

std::optional<Found> FindByText(const SceneNode& root, const std::string& text) {
  std::vector<Walk> all;
  Flatten(root, true, all);
  auto rank = [](const std::string& kind) {
    return kind == "button" ? 0 : kind == "label" ? 1 : 2;
  };
  const Walk* best = nullptr;
  for (const Walk& w : all) {
    if (!w.visible || !w.node->text || *w.node->text != text) continue;
    // The strict comparison keeps the earliest node among equals, so a later label never displaces
    // an earlier one, but a later button does.
    if (!best || rank(w.node->kind) < rank(best->node->kind)) best = &w;
  }
  if (!best) return std::nullopt;
  return Found{best->node, true};
}

nlohmann::ordered_json Properties(const SceneNode& n) {
  nlohmann::ordered_json j;
  j["kind"] = n.kind;
  j["name"] = n.name;
  j["x"] = n.x;
  j["y"] = n.y;
  j["width"] = n.width;
  j["height"] = n.height;
  j["global"] = Rect(n.global);
  j["scaleX"] = n.scaleX;
  j["scaleY"] = n.scaleY;
  j["rotation"] = n.rotation;
  j["alpha"] = n.alpha;
  j["visible"] = n.visible;
  if (n.text) j["text"] = *n.text;
  if (n.icon) j["icon"] = *n.icon;
  // Made an object explicitly so that a node without controllers gives {} and not null.
  nlohmann::ordered_json controllers = nlohmann::ordered_json::object();
  for (const auto& [name, page] : n.controllers) controllers[name] = page;
  j["controllers"] = controllers;
  if (n.selected) j["selected"] = *n.selected;
  if (n.mode) j["mode"] = *n.mode;
  if (n.list) {
    j["itemCount"] = n.list->itemCount;
    j["selectedIndex"] = n.list->selectedIndex;
    j["scrollX"] = n.list->scrollX;
    j["scrollY"] = n.list->scrollY;
    j["scrollPercent"] = n.list->scrollPercent;
  }
  if (n.input) {
    j["prompt"] = n.input->prompt;
    j["password"] = n.input->password;
    j["maxLength"] = n.input->maxLength;
    j["shown"] = n.input->shown;
  }
  if (n.fill) j["fill"] = *n.fill;
  // An input has already written "shown" from its own state, which must not be overwritten here.
  if (n.shown && !n.input) j["shown"] = *n.shown;
  if (n.rotationY) j["rotationY"] = *n.rotationY;
  if (n.remoteFocus) j["remoteFocus"] = *n.remoteFocus;
  return j;
}

nlohmann::ordered_json Tree(const SceneNode& node) {
  nlohmann::ordered_json j = Properties(node);
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  for (const auto& child : node.children) children.push_back(Tree(child));
  j["children"] = children;
  return j;
}

}  // namespace desktop
