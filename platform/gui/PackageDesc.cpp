/*
 * Turns the JSON text of a UI package into a PackageDesc and checks it, gathering messages rather
 * than stopping at the first mistake. PackageDesc::Parse drives the work: an Obj wraps a JSON
 * object, the Parse functions call its typed readers, and Finish reports the keys nobody asked
 * for. Messages go through a Ctx, which carries the label of the current item. References by name
 * are checked once the items are in, since an item may name a later one. CheckCrossReferences then
 * does the same between packages that were parsed separately.
 */
#include "gui/PackageDesc.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

namespace gui {

using json = nlohmann::json;

namespace {

// Collects errors with the file and the item they belong to.
class Ctx {
 public:
  Ctx(std::string file, std::vector<std::string>& errors)
      : file_(std::move(file)), errors_(errors) {}
  // The label stays in force until the next call, so it has to be set again before another item is
  // reported on. An empty label stands for the package itself.
  void SetItem(std::string label) { item_ = std::move(label); }
  // With the label item "Main" (m1), a missing src of the first child reads: file name, item
  // "Main" (m1), children[0].src, is required, joined by colons. An empty field leaves its part
  // out, as for text that is not JSON at all.
  void Error(const std::string& field, const std::string& message) {
    std::string where = item_.empty() ? "package" : item_;
    errors_.push_back(file_ + ": " + where + ": " + (field.empty() ? "" : field + ": ") + message);
    ++count_;
  }
  // Counts the errors of this object alone, so Parse can decide by it even when the caller's
  // vector already holds messages.
  int Count() const { return count_; }

 private:
  std::string file_;
  std::string item_;
  // Borrowed from the caller, so the vector must outlive this object.
  std::vector<std::string>& errors_;
  int count_ = 0;
};

// Keys at the top stay bare, since an empty path adds no dot: "" and "name" give name, while
// "children[0]" and "size" give children[0].size.
std::string Join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

// prompt, password, maxLength and digitsOnly on a component child set up the title input of a
// label or button.
bool HasTitleInput(const ItemDesc& item) {
  // The child has to be called title and be an input. A title of another type gives false, and so
  // does a component with any other extension.
  if (item.extension != Extension::Label && item.extension != Extension::Button) return false;
  const ChildDesc* title = item.FindChild("title");
  return title && title->type == ChildType::Input;
}

// Shared by CheckItem and CheckCrossReferences, so the message reads the same whether the
// component lies in this package or in another.
std::string TitleInputOverrideError(const std::string& src) {
  return "prompt, password, maxLength and digitsOnly set up the title input of a label or "
         "button; " +
         Quote(src) + " has no title input";
}

// The result holds red, green, blue and alpha from the highest byte down, and six digits get full
// alpha: "#FF8000" is read as 0xFF8000, shifted left by 8 and joined with 0xFF to give 0xFF8000FF.
// On failure out is left alone.
bool ParseColor(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Each digit is checked first because stoul would skip leading blanks, accept a sign and stop
  // quietly at the first bad character.
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  unsigned long v = std::stoul(s.substr(1), nullptr, 16);
  out = s.size() == 7 ? static_cast<Color>((v << 8) | 0xFFu) : static_cast<Color>(v);
  return true;
}

// With lowerOnly, as for package ids, the underscore is refused along with capitals; otherwise
// letters, digits and underscores pass. An empty string fails in both modes.
bool IsIdent(const std::string& s, bool lowerOnly) {
  if (s.empty()) return false;
  for (char ch : s) {
    // The character tests are undefined for negative values, which a plain char can have for a
    // byte outside ASCII.
    unsigned char c = static_cast<unsigned char>(ch);
    bool ok = lowerOnly ? (std::islower(c) || std::isdigit(c)) : (std::isalnum(c) || c == '_');
    if (!ok) return false;
  }
  return true;
}

// Reads the keys of one JSON object; whatever is not read is reported as unknown at Finish().
class Obj {
 public:
  // References to ctx and j are kept, so both must outlive this object. A value that is not an
  // object is reported once here; the readers then return false quietly instead of adding a
  // message for each required key.
  Obj(Ctx& ctx, const json& j, std::string path) : ctx_(ctx), j_(j), path_(std::move(path)) {
    ok_ = j.is_object();
    if (!ok_) ctx_.Error(path_, "must be an object");
  }
  bool Ok() const { return ok_; }
  const std::string& Path() const { return path_; }
  std::string F(const std::string& key) const { return Join(path_, key); }

  // Marks the key as seen even when it is missing, which is what keeps Finish from calling it
  // unknown. The typed readers by key go through here for that reason. The result points into the
  // JSON document, or is null when the key is absent.
  const json* Get(const std::string& key, bool required = false) {
    if (!ok_) return nullptr;
    seen_.insert(key);
    auto it = j_.find(key);
    if (it == j_.end()) {
      if (required) ctx_.Error(F(key), "is required");
      return nullptr;
    }
    return &*it;
  }
  // Does not mark the key as seen, so a Get or a typed reader must still follow. Callers use it to
  // tell a missing key from one with a bad value.
  bool Has(const std::string& key) const { return ok_ && j_.contains(key); }

  // Returns true just when out was written. For a missing key or a wrong type out keeps what it
  // had, and this is how the defaults in the description structs survive. The other value readers
  // keep the same rule.
  bool Str(const std::string& key, std::string& out, bool required = false) {
    const json* v = Get(key, required);
    if (!v) return false;
    if (!v->is_string()) return Bad(key, "must be a string");
    out = v->get<std::string>();
    return true;
  }
  // A missing key leaves the optional unset, while an empty string in the file sets it to an empty
  // string.
  bool OptStr(const std::string& key, std::optional<std::string>& out) {
    std::string s;
    if (!Str(key, s)) return false;
    out = s;
    return true;
  }
  bool Bool(const std::string& key, bool& out) {
    const json* v = Get(key);
    if (!v) return false;
    if (!v->is_boolean()) return Bad(key, "must be true or false");
    out = v->get<bool>();
    return true;
  }
  bool Num(const std::string& key, double& out, double lo = -1e9, double hi = 1e9,
           bool required = false) {
    const json* v = Get(key, required);
    if (!v) return false;
    return NumValue(*v, F(key), out, lo, hi);
  }
  bool Int(const std::string& key, int& out, int lo, int hi, bool required = false) {
    const json* v = Get(key, required);
    if (!v) return false;
    return IntValue(*v, F(key), out, lo, hi);
  }
  bool V2(const std::string& key, Vec2& out, bool required = false, double lo = -1e9,
          double hi = 1e9) {
    const json* v = Get(key, required);
    if (!v) return false;
    return Vec2Value(*v, F(key), out, lo, hi);
  }
  bool Col(const std::string& key, Color& out) {
    const json* v = Get(key);
    if (!v) return false;
    return ColorValue(*v, F(key), out);
  }
  template <class E>
  bool Enum(const std::string& key, E& out, const std::vector<std::pair<const char*, E>>& table) {
    const json* v = Get(key);
    if (!v) return false;
    return EnumValue(*v, F(key), out, table);
  }

  bool NumValue(const json& v, const std::string& field, double& out, double lo, double hi) {
    if (!v.is_number()) return Fail(field, "must be a number");
    double d = v.get<double>();
    // NaN compares false with both limits, so it would pass without the isfinite test.
    if (!std::isfinite(d) || d < lo || d > hi)
      return Fail(field, "must be between " + Fmt(lo) + " and " + Fmt(hi));
    out = d;
    return true;
  }
  bool IntValue(const json& v, const std::string& field, int& out, int lo, int hi) {
    // This refuses 3.0 as well as 3.5, since the JSON library stores both as floating point.
    if (!v.is_number_integer()) return Fail(field, "must be a whole number");
    long long d = v.get<long long>();
    // The range is tested on the wide type before narrowing, so a number too large for int is
    // reported instead of being cut down.
    if (d < lo || d > hi)
      return Fail(field, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    out = static_cast<int>(d);
    return true;
  }
  bool Vec2Value(const json& v, const std::string& field, Vec2& out, double lo = -1e9,
                 double hi = 1e9) {
    // The size is tested before the elements are touched, because indexing a shorter constant
    // array is undefined.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return Fail(field, "must be an array of two numbers");
    double a = v[0].get<double>(), b = v[1].get<double>();
    if (!std::isfinite(a) || !std::isfinite(b) || a < lo || a > hi || b < lo || b > hi)
      return Fail(field, "numbers must be between " + Fmt(lo) + " and " + Fmt(hi));
    out = {a, b};
    return true;
  }
  bool ColorValue(const json& v, const std::string& field, Color& out) {
    if (!v.is_string() || !ParseColor(v.get<std::string>(), out))
      return Fail(field, "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return true;
  }
  template <class E>
  bool EnumValue(const json& v, const std::string& field, E& out,
                 const std::vector<std::pair<const char*, E>>& table) {
    std::string words;
    // The list of allowed words is built up front because both messages below use it, for example
    // "left", "center", "right".
    for (auto& [w, e] : table) words += (words.empty() ? "" : ", ") + Quote(w);
    if (!v.is_string()) return Fail(field, "must be one of " + words);
    for (auto& [w, e] : table)
      if (v.get<std::string>() == w) {
        out = e;
        return true;
      }
    return Fail(field, Quote(v.get<std::string>()) + " is not one of " + words);
  }

  // An array under `key`; calls fn(element, path) for each.
  bool Array(const std::string& key, const std::function<void(const json&, const std::string&)>& fn,
             bool required = false) {
    const json* v = Get(key, required);
    if (!v) return false;
    if (!v->is_array()) return Bad(key, "must be an array");
    // Elements are named by position, such as children[2]. The loop goes on after an element
    // reports an error, so one run shows the mistakes of the whole array.
    for (size_t i = 0; i < v->size(); ++i) fn((*v)[i], F(key) + "[" + std::to_string(i) + "]");
    return true;
  }

  // Has to come after the last read, since a key not yet asked for counts as unknown. For a value
  // that was no object there are no keys to go through.
  void Finish() {
    if (!ok_) return;
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!seen_.count(it.key())) ctx_.Error(F(it.key()), "unknown key");
  }

  // Returns false so that a reader can report and leave in one statement.
  bool Fail(const std::string& field, const std::string& message) {
    ctx_.Error(field, message);
    return false;
  }

 private:
  bool Bad(const std::string& key, const std::string& message) { return Fail(F(key), message); }
  static std::string Fmt(double d) {
    // Whole numbers are printed without decimals, so the limit 1e9 reads 1000000000 while 0.0001
    // reads 0.000100. The size test keeps the cast within the range of long long.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return std::to_string(d);
  }

  Ctx& ctx_;
  const json& j_;
  std::string path_;
  std::set<std::string> seen_;
  bool ok_ = true;
};

// These tables hold the words the file may use. EnumValue compares them exactly, capitals
// included, and lists them in this order in its messages.
const std::vector<std::pair<const char*, AlignType>> kAlign = {
    {"left", AlignType::Left}, {"center", AlignType::Center}, {"right", AlignType::Right}};
const std::vector<std::pair<const char*, VertAlignType>> kVAlign = {
    {"top", VertAlignType::Top},
    {"middle", VertAlignType::Middle},
    {"bottom", VertAlignType::Bottom}};
const std::vector<std::pair<const char*, EaseType>> kEase = {{"linear", EaseType::Linear},
                                                             {"quadIn", EaseType::QuadIn},
                                                             {"quadOut", EaseType::QuadOut},
                                                             {"quadInOut", EaseType::QuadInOut},
                                                             {"sineInOut", EaseType::SineInOut}};
const std::vector<std::pair<const char*, ChildType>> kChildType = {
    {"component", ChildType::Component}, {"graph", ChildType::Graph},
    {"text", ChildType::Text},           {"input", ChildType::Input},
    {"image", ChildType::Image},         {"loader", ChildType::Loader},
    {"list", ChildType::List},           {"movieclip", ChildType::MovieClip},
    {"group", ChildType::Group}};
const std::vector<std::pair<const char*, ActionType>> kAction = {
    {"xy", ActionType::XY},
    {"size", ActionType::Size},
    {"scale", ActionType::Scale},
    {"alpha", ActionType::Alpha},
    {"rotation", ActionType::Rotation},
    {"visible", ActionType::Visible},
    {"color", ActionType::Color},
    {"frame", ActionType::Frame},
    {"sound", ActionType::Sound},
    {"transition", ActionType::Transition}};

// Page-keyed gear maps: {"<page index>": value}.
template <class T>
void PageMap(Obj& gear, const std::string& key, std::map<int, T>& out,
             const std::function<bool(const json&, const std::string&, T&)>& read) {
  // The entry "2": value ends up as out[2]. A bad key or value is reported and skipped, and the
  // remaining entries are still read. Whether the page exists is not known here; CheckItem tests
  // it against the controller.
  const json* v = gear.Get(key);
  if (!v) return;
  if (!v->is_object()) {
    gear.Fail(gear.F(key), "must be an object keyed by page index");
    return;
  }
  for (auto it = v->begin(); it != v->end(); ++it) {
    std::string field = gear.F(key) + "." + it.key();
    int page = -1;
    // At most five digits are let through, so stoi below can neither fail nor overflow: "12" is
    // page 12, while "-1", "1a" and "123456" are refused.
    bool digits = !it.key().empty() && it.key().size() < 6 &&
                  std::all_of(it.key().begin(), it.key().end(),
                              [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!digits) {
      gear.Fail(field, "key must be a page index");
      continue;
    }
    page = std::stoi(it.key());
    T value{};
    if (read(*it, field, value)) out[page] = value;
  }
}

// Reads the values one controller sets for a child, page by page. The readers of o are used on
// nested values with a full field path, so that messages name the exact entry, such as
// gears.tab.xy.1.
void ParseGear(Ctx& ctx, const json& j, const std::string& path, GearDesc& g) {
  Obj o(ctx, j, path);
  if (!o.Ok()) return;
  if (const json* d = o.Get("display")) {
    std::vector<int> pages;
    if (!d->is_array()) {
      o.Fail(o.F("display"), "must be an array of page indexes");
    } else {
      for (size_t i = 0; i < d->size(); ++i) {
        int p = 0;
        if (o.IntValue((*d)[i], o.F("display") + "[" + std::to_string(i) + "]", p, 0, 9999))
          pages.push_back(p);
      }
      // Assigned for an empty array too, so a gear with an empty display list stays distinct from
      // one without the key.
      g.display = pages;
    }
  }
  PageMap<Vec2>(o, "xy", g.xy, [&](const json& v, const std::string& f, Vec2& out) {
    return o.Vec2Value(v, f, out);
  });
  PageMap<Vec2>(o, "size", g.size, [&](const json& v, const std::string& f, Vec2& out) {
    return o.Vec2Value(v, f, out, 0, 1e6);
  });
  PageMap<LookDesc>(o, "look", g.look, [&](const json& v, const std::string& f, LookDesc& out) {
    Obj l(ctx, v, f);
    if (!l.Ok()) return false;
    double a = 1, r = 0;
    bool t = true;
    // A value is stored just when its key was read, so an alpha left out stays unset rather than
    // turning into the 1 that a starts with.
    if (l.Num("alpha", a, 0, 1)) out.alpha = a;
    if (l.Num("rotation", r)) out.rotation = r;
    if (l.Bool("touchable", t)) out.touchable = t;
    l.Finish();
    return true;
  });
  auto str = [&](const json& v, const std::string& f, std::string& out) {
    if (!v.is_string()) return o.Fail(f, "must be a string");
    out = v.get<std::string>();
    return true;
  };
  PageMap<std::string>(o, "text", g.text, str);
  PageMap<std::string>(o, "icon", g.icon, str);
  PageMap<Color>(o, "color", g.color, [&](const json& v, const std::string& f, Color& out) {
    return o.ColorValue(v, f, out);
  });
  o.Finish();
}

// A missing url is not an error at this point, because it depends on the list's defaultItem;
// ParseChild tests it after this call.
void ParseListItems(Ctx& ctx, Obj& o, std::vector<ListItemDesc>& items) {
  o.Array("items", [&](const json& e, const std::string& p) {
    Obj it(ctx, e, p);
    if (!it.Ok()) return;
    ListItemDesc d;
    it.Str("title", d.title);
    it.Str("icon", d.icon);
    it.Str("name", d.name);
    it.Str("url", d.url);
    it.Finish();
    items.push_back(d);
  });
}

// Text and input children share these keys but not their defaults, so the caller sets its defaults
// in c before calling.
void ParseTextKeys(Obj& o, ChildDesc& c) {
  o.Str("text", c.text);
  o.Int("fontSize", c.fontSize, 1, 1000);
  o.Col("color", c.color);
  o.Enum("align", c.align, kAlign);
  o.Enum("vAlign", c.vAlign, kVAlign);
  o.Bool("bold", c.bold);
  o.Enum<AutoSizeType>("autoSize", c.autoSize,
                       {{"none", AutoSizeType::None},
                        {"both", AutoSizeType::Both},
                        {"height", AutoSizeType::Height}});
  o.Bool("singleLine", c.singleLine);
  o.Str("font", c.font);
  o.Bool("template", c.isTemplate);
}

// "relations": at most one word per axis.
void ParseRelations(Obj& o, ChildDesc& c) {
  static const char* kWords =
      "\"width\", \"right\", \"centerX\", \"height\", \"bottom\", \"centerY\"";
  bool hasX = false, hasY = false;
  o.Array("relations", [&](const json& e, const std::string& p) {
    // Anything but a string becomes empty here so that the chain of comparisons can run; the first
    // test after it then reports the wrong type.
    std::string w = e.is_string() ? e.get<std::string>() : "";
    RelationX rx = RelationX::None;
    RelationY ry = RelationY::None;
    if (w == "width")
      rx = RelationX::Width;
    else if (w == "right")
      rx = RelationX::Right;
    else if (w == "centerX")
      rx = RelationX::CenterX;
    else if (w == "height")
      ry = RelationY::Height;
    else if (w == "bottom")
      ry = RelationY::Bottom;
    else if (w == "centerY")
      ry = RelationY::CenterY;
    if (!e.is_string()) {
      o.Fail(p, std::string("must be one of ") + kWords);
    } else if (rx == RelationX::None && ry == RelationY::None) {
      o.Fail(p, Quote(w) + " is not one of " + kWords);
    } else if ((rx != RelationX::None && hasX) || (ry != RelationY::None && hasY)) {
      o.Fail(p, Quote(w) +
                    ": only one relation per axis (width/right/centerX, height/bottom/centerY)");
    } else if (rx != RelationX::None) {
      // The first word on an axis wins: after "width", a "right" is reported and changes nothing.
      // "width" with "bottom" passes because the axes differ.
      hasX = true;
      c.relationX = rx;
    } else {
      hasY = true;
      c.relationY = ry;
    }
  });
}

void ParseChild(Ctx& ctx, const json& j, const std::string& path, int index, ChildDesc& c) {
  Obj o(ctx, j, path);
  if (!o.Ok()) return;
  // Enum has no flag for a required key, so a missing type is reported through Get instead.
  if (!o.Has("type")) {
    o.Get("type", true);
  } else {
    o.Enum("type", c.type, kChildType);
  }
  // The default name counts from 1, so the first child is n1. Str replaces it just when the file
  // gives a string, which is why the test for an empty name looks at the result of Str first.
  c.name = "n" + std::to_string(index + 1);
  if (o.Str("name", c.name) && c.name.empty()) o.Fail(o.F("name"), "must not be empty");
  o.V2("xy", c.xy);
  Vec2 size;
  // The size stays unset when the key is missing, which lets SetupFromDesc tell that case from a
  // size of zero and choose a fallback of its own.
  if (o.V2("size", size, false, 0, 1e6)) c.size = size;
  if (c.type == ChildType::Loader) c.pivot = {0.5, 0.5};  // loaders turn about their centre
  // Read after the loader default above, so that a pivot in the file replaces it.
  o.V2("pivot", c.pivot, false, 0, 1);
  o.Bool("pivotAsAnchor", c.pivotAsAnchor);
  o.V2("scale", c.scale);
  o.Num("rotation", c.rotation);
  o.Num("alpha", c.alpha, 0, 1);
  o.Bool("visible", c.visible);
  o.Bool("touchable", c.touchable);
  ParseRelations(o, c);
  if (const json* g = o.Get("gears")) {
    if (!g->is_object()) {
      o.Fail(o.F("gears"), "must be an object keyed by controller name");
    } else {
      for (auto it = g->begin(); it != g->end(); ++it) {
        GearDesc gear;
        gear.controller = it.key();
        ParseGear(ctx, *it, o.F("gears") + "." + it.key(), gear);
        // A gear that had errors is added as well. This does no harm to callers, since Parse
        // returns no package once an error was counted.
        c.gears.push_back(std::move(gear));
      }
    }
  }
  // Each case reads just the keys of its own type, so a key that belongs elsewhere, such as url on
  // an image, is left unseen and Finish reports it. The type therefore has to be read before this
  // point.
  switch (c.type) {
    case ChildType::Component: {
      o.Str("src", c.src, true);
      o.Str("pkg", c.pkg);
      o.OptStr("title", c.title);
      o.OptStr("icon", c.icon);
      // The locals b, d and i serve several keys in turn. Each is copied just when its read
      // returned true; otherwise the value of an earlier key would end up in a later field.
      bool b = false;
      if (o.Bool("selected", b)) c.selected = b;
      double d = 0;
      if (o.Num("value", d)) c.value = d;
      if (o.Num("max", d)) c.max = d;
      int i = 0;
      if (o.Int("selectedIndex", i, -1, 1 << 20)) c.selectedIndex = i;
      o.OptStr("prompt", c.titlePrompt);
      if (o.Bool("password", b)) c.titlePassword = b;
      if (o.Int("maxLength", i, 0, 1 << 20)) c.titleMaxLength = i;
      if (o.Bool("digitsOnly", b)) c.titleDigitsOnly = b;
      ParseListItems(ctx, o, c.items);
      break;
    }
    case ChildType::Image:
      o.Str("src", c.src, true);
      o.Str("pkg", c.pkg);
      o.Col("color", c.color);
      break;
    case ChildType::MovieClip:
      o.Str("src", c.src, true);
      o.Str("pkg", c.pkg);
      o.Col("color", c.color);
      o.Bool("playing", c.playing);
      o.Int("frame", c.frame, 0, 1 << 20);
      break;
    case ChildType::Graph:
      o.Enum<GraphShape>("shape", c.shape,
                         {{"rect", GraphShape::Rect},
                          {"roundrect", GraphShape::RoundRect},
                          {"ellipse", GraphShape::Ellipse}});
      o.Col("fill", c.fillColor);
      o.Num("radius", c.radius, 0, 1e6);
      o.Num("lineSize", c.lineSize, 0, 1e6);
      o.Col("lineColor", c.lineColor);
      break;
    case ChildType::Text:
      // Set before the keys are read, so that a color in the file replaces it.
      c.color = kBlack;
      ParseTextKeys(o, c);
      break;
    case ChildType::Input:
      c.color = kBlack;
      // An input keeps its given size unless the file asks for something else, so this too is set
      // before the shared keys are read.
      c.autoSize = AutoSizeType::None;
      ParseTextKeys(o, c);
      o.Str("prompt", c.prompt);
      o.Bool("password", c.password);
      o.Int("maxLength", c.maxLength, 0, 1 << 20);
      o.Bool("digitsOnly", c.digitsOnly);
      break;
    case ChildType::Loader:
      o.Str("url", c.url);
      o.Enum<FillType>("fill", c.fill,
                       {{"none", FillType::None},
                        {"scale", FillType::Scale},
                        {"scaleMatchHeight", FillType::ScaleMatchHeight},
                        {"scaleMatchWidth", FillType::ScaleMatchWidth},
                        {"scaleFree", FillType::ScaleFree},
                        {"scaleNoBorder", FillType::ScaleNoBorder}});
      o.Enum("align", c.align, kAlign);
      o.Enum("vAlign", c.vAlign, kVAlign);
      o.Col("color", c.color);
      break;
    case ChildType::List:
      o.Enum<ListLayoutType>("layout", c.layout,
                             {{"column", ListLayoutType::Column},
                              {"row", ListLayoutType::Row},
                              {"flowHorizontal", ListLayoutType::FlowHorizontal},
                              {"flowVertical", ListLayoutType::FlowVertical}});
      o.Int("lineCount", c.lineCount, 0, 100000);
      o.Int("columnCount", c.columnCount, 0, 100000);
      o.Num("lineGap", c.lineGap);
      o.Num("columnGap", c.columnGap);
      o.Str("defaultItem", c.defaultItem);
      o.Enum<ListSelectionMode>("selectionMode", c.selectionMode,
                                {{"single", ListSelectionMode::Single},
                                 {"multiple", ListSelectionMode::Multiple},
                                 {"none", ListSelectionMode::None}});
      o.Enum<OverflowType>("overflow", c.overflow,
                           {{"visible", OverflowType::Visible},
                            {"hidden", OverflowType::Hidden},
                            {"scroll", OverflowType::Scroll}});
      o.Enum<ScrollType>(
          "scroll", c.scroll,
          {{"vertical", ScrollType::Vertical}, {"horizontal", ScrollType::Horizontal}});
      o.Bool("virtual", c.isVirtual);
      o.Bool("loop", c.loop);
      // Tested once both keys have been read, so their order in the file does not matter.
      if (c.loop && !c.isVirtual) o.Fail(o.F("loop"), "a looping list must be virtual");
      ParseListItems(ctx, o, c.items);
      // Without a defaultItem each entry has to name its own component. The loop stops at the
      // first entry without a url, so a long list gives one message and not dozens.
      if (c.defaultItem.empty())
        for (size_t i = 0; i < c.items.size(); ++i)
          if (c.items[i].url.empty()) {
            o.Fail(o.F("items") + "[" + std::to_string(i) + "]",
                   "needs a \"url\" since the list has no \"defaultItem\"");
            break;
          }
      break;
    case ChildType::Group:
      // Members are kept as names because a group may list children that come after it; CheckItem
      // looks them up when the whole component is read.
      o.Array("members", [&](const json& e, const std::string& p) {
        if (!e.is_string()) {
          o.Fail(p, "must be a child name");
          return;
        }
        c.members.push_back(e.get<std::string>());
      });
      break;
  }
  o.Finish();
}

// The type decides which member of out is filled: vec for xy, scale and size, number for alpha and
// rotation, and one member each for the rest, with name shared by sound and transition. Both the
// value of a keyframe and the end of its tween are read through here, so the same limits hold for
// both.
bool ParseActionValue(Obj& o, const json& v, const std::string& field, ActionType type,
                      ActionValue& out) {
  switch (type) {
    case ActionType::XY:
    case ActionType::Scale:
      return o.Vec2Value(v, field, out.vec);
    case ActionType::Size:
      return o.Vec2Value(v, field, out.vec, 0, 1e6);
    case ActionType::Alpha:
      return o.NumValue(v, field, out.number, 0, 1);
    case ActionType::Rotation:
      return o.NumValue(v, field, out.number, -1e9, 1e9);
    case ActionType::Visible:
      if (!v.is_boolean()) return o.Fail(field, "must be true or false");
      out.flag = v.get<bool>();
      return true;
    case ActionType::Color:
      return o.ColorValue(v, field, out.color);
    case ActionType::Frame:
      return o.IntValue(v, field, out.frame, 0, 1 << 20);
    case ActionType::Sound:
    case ActionType::Transition:
      if (!v.is_string() || v.get<std::string>().empty())
        return o.Fail(field, "must be a non-empty name");
      out.name = v.get<std::string>();
      return true;
  }
  return false;
}

void ParseTransition(Ctx& ctx, const json& j, const std::string& path, TransitionDesc& t) {
  Obj o(ctx, j, path);
  if (!o.Ok()) return;
  if (o.Str("name", t.name, true) && t.name.empty()) o.Fail(o.F("name"), "must not be empty");
  o.Bool("autoPlay", t.autoPlay);
  o.Int("autoPlayTimes", t.autoPlayTimes, -1, 1 << 20);
  o.Array("items", [&](const json& e, const std::string& p) {
    Obj it(ctx, e, p);
    if (!it.Ok()) return;
    TransitionItemDesc d;
    it.Num("time", d.time, 0, 1e6, true);
    it.Str("target", d.target);
    // typed turns false when the type is missing or is not a known word. The value and the tween
    // cannot be judged without a type, so they are then left unread, while the other keys of the
    // keyframe are still checked.
    bool typed = it.Has("type");
    if (!typed)
      it.Get("type", true);
    else
      typed = it.Enum("type", d.type, kAction);
    // Get runs before typed is tested, so the key counts as seen even when the type is bad and
    // Finish does not report it as unknown.
    if (const json* v = it.Get("value", true); v && typed)
      ParseActionValue(it, *v, it.F("value"), d.type, d.value);
    if (const json* tw = it.Get("tween"); tw && typed) {
      Obj tween(ctx, *tw, it.F("tween"));
      if (tween.Ok()) {
        bool tweenable = d.type == ActionType::XY || d.type == ActionType::Size ||
                         d.type == ActionType::Scale || d.type == ActionType::Alpha ||
                         d.type == ActionType::Rotation || d.type == ActionType::Color;
        // Reported without leaving, so mistakes in the duration, the ease and the end value show
        // up in the same run.
        if (!tweenable) tween.Fail(it.F("tween"), "this keyframe type cannot be tweened");
        d.hasTween = true;
        tween.Num("duration", d.duration, 1e-6, 1e6, true);
        tween.Enum("ease", d.ease, kEase);
        if (const json* end = tween.Get("end", true))
          ParseActionValue(tween, *end, tween.F("end"), d.type, d.end);
        tween.Finish();
      }
    }
    it.Finish();
    t.items.push_back(d);
  });
  o.Finish();
}

void ParseItem(Ctx& ctx, const json& j, const std::string& path, ItemDesc& item) {
  // The path is used for this message alone, because an item that is no object has no name or id
  // to go by.
  if (!j.is_object()) {
    ctx.Error(path, "must be an object");
    return;
  }
  // Fields inside an item are named relative to the item.
  Obj o(ctx, j, "");
  o.Str("id", item.id, true);
  o.Str("name", item.name, true);
  // The label is set as soon as both keys are read, so later messages name the item. A missing id
  // or name is still reported under the package, whose label Parse restores after each item.
  ctx.SetItem("item " + Quote(item.name) + " (" + item.id + ")");
  if (!item.id.empty() && !IsIdent(item.id, false)) o.Fail("id", "must be letters, digits or _");
  // Has keeps a missing name, which Str already reported, from being reported a second time as
  // empty.
  if (o.Has("name") && item.name.empty()) o.Fail("name", "must not be empty");
  bool typed = o.Has("type");
  if (!typed)
    o.Get("type", true);
  else
    typed = o.Enum<ItemType>("type", item.type,
                             {{"component", ItemType::Component},
                              {"image", ItemType::Image},
                              {"sound", ItemType::Sound},
                              {"movieclip", ItemType::MovieClip}});
  if (!typed) {
    o.Finish();
    return;
  }
  Obj& r = o;
  switch (item.type) {
    case ItemType::Image: {
      r.Str("file", item.file, true);
      if (const json* s = r.Get("scale9")) {
        bool ok = s->is_array() && s->size() == 4;
        // The loop stops at the first bad number, and it does not start unless the value is an
        // array of four, so the indexing stays in range. [4, 4, 8, 8] passes, while [4, 4, 8] and
        // [4, -1, 8, 8] are refused.
        for (size_t i = 0; ok && i < 4; ++i) ok = (*s)[i].is_number_integer() && (*s)[i] >= 0;
        if (!ok)
          r.Fail("scale9", "must be four whole numbers [x, y, w, h] >= 0");
        else
          item.scale9 = std::array<int, 4>{(*s)[0].get<int>(), (*s)[1].get<int>(),
                                           (*s)[2].get<int>(), (*s)[3].get<int>()};
      }
      break;
    }
    case ItemType::Sound:
      r.Str("file", item.file, true);
      break;
    case ItemType::MovieClip:
      r.Array(
          "frames",
          [&](const json& e, const std::string& p) {
            if (!e.is_string() || e.get<std::string>().empty())
              r.Fail(p, "must be a PNG file name");
            else
              item.frames.push_back(e.get<std::string>());
          },
          true);
      // Has keeps a missing key, already reported by Array as required, from being called empty as
      // well.
      if (r.Has("frames") && item.frames.empty()) r.Fail("frames", "must not be empty");
      r.Num("interval", item.interval, 1e-4, 1e6);
      r.Num("repeatDelay", item.repeatDelay, 0, 1e6);
      break;
    case ItemType::Component: {
      r.V2("size", item.size, true, 0, 1e6);
      r.Enum<Extension>("extension", item.extension,
                        {{"none", Extension::None},
                         {"button", Extension::Button},
                         {"label", Extension::Label},
                         {"progress", Extension::Progress},
                         {"combobox", Extension::ComboBox}});
      r.Bool("opaque", item.opaque);
      // A component takes two of the overflow words; "scroll" is accepted on list children and is
      // an error here.
      r.Enum<OverflowType>("overflow", item.overflow,
                           {{"visible", OverflowType::Visible}, {"hidden", OverflowType::Hidden}});
      // Read for buttons alone, so a mode on another component is reported as an unknown key. The
      // extension must therefore be read first, and the same holds for max and value below.
      if (item.extension == Extension::Button)
        r.Enum<ButtonMode>("mode", item.mode,
                           {{"common", ButtonMode::Common},
                            {"check", ButtonMode::Check},
                            {"radio", ButtonMode::Radio}});
      if (item.extension == Extension::Progress) {
        r.Num("max", item.max);
        r.Num("value", item.value);
      }
      r.Array("controllers", [&](const json& e, const std::string& p) {
        Obj c(ctx, e, p);
        if (!c.Ok()) return;
        ControllerDesc d;
        if (c.Str("name", d.name, true) && d.name.empty()) c.Fail(c.F("name"), "must not be empty");
        c.Array(
            "pages",
            [&](const json& pe, const std::string& pp) {
              if (!pe.is_string())
                c.Fail(pp, "must be a page name");
              else
                d.pages.push_back(pe.get<std::string>());
            },
            true);
        if (c.Has("pages") && d.pages.empty()) c.Fail(c.F("pages"), "must not be empty");
        // The pages have to be read first, because the index is compared with their number: with
        // two pages, 1 is accepted and 2 is reported.
        if (c.Int("selected", d.selected, 0, 9999) &&
            d.selected >= static_cast<int>(d.pages.size()))
          c.Fail(c.F("selected"), "page " + std::to_string(d.selected) + " does not exist");
        c.Finish();
        item.controllers.push_back(std::move(d));
      });
      // Counts broken children too, so the default names keep matching the positions: the third
      // child is n3 even if the second had errors.
      int index = 0;
      r.Array("children", [&](const json& e, const std::string& p) {
        ChildDesc c;
        ParseChild(ctx, e, p, index++, c);
        item.children.push_back(std::move(c));
      });
      r.Array("transitions", [&](const json& e, const std::string& p) {
        TransitionDesc t;
        ParseTransition(ctx, e, p, t);
        item.transitions.push_back(std::move(t));
      });
      break;
    }
  }
  o.Finish();
}

// Reference checks inside one package, once every item is read.
void CheckItem(Ctx& ctx, const PackageDesc& pkg, const ItemDesc& item) {
  ctx.SetItem("item " + Quote(item.name) + " (" + item.id + ")");
  // The references checked here sit in controllers, children and transitions, which ParseItem
  // fills for components alone.
  if (item.type != ItemType::Component) return;
  std::set<std::string> names;
  for (size_t i = 0; i < item.controllers.size(); ++i) {
    const ControllerDesc& c = item.controllers[i];
    std::string f = "controllers[" + std::to_string(i) + "]";
    // insert reports whether the name was new, so the second holder of a name gets the message and
    // the first does not.
    if (!names.insert(c.name).second)
      ctx.Error(f + ".name", "controller " + Quote(c.name) + " is named twice");
    if (c.name == "button" && item.extension == Extension::Button)
      for (const std::string& page : c.pages)
        if (page != "up" && page != "down" && page != "over" && page != "selectedOver")
          ctx.Error(f + ".pages",
                    Quote(page) + " is not a button page (up, down, over, selectedOver)");
  }
  // The set is emptied between the kinds, so a controller, a child and a transition may share a
  // name while two of one kind may not.
  names.clear();
  for (size_t i = 0; i < item.children.size(); ++i) {
    const ChildDesc& c = item.children[i];
    std::string f = "children[" + std::to_string(i) + "]";
    if (!names.insert(c.name).second)
      ctx.Error(f + ".name", "child name " + Quote(c.name) + " is used twice");
    // An empty pkg and this package's own name mean the same. A child that points into another
    // package is left to CheckCrossReferences, because that package is not at hand here.
    bool local = c.pkg.empty() || c.pkg == pkg.name;
    if (local && !c.src.empty()) {
      const ItemDesc* src = pkg.FindByName(c.src);
      // Component, image and movieclip children are the kinds whose src is read, so after the
      // first two the remaining case is a component. The item found must also be of this type, so
      // an image child naming a sound item is an error.
      ItemType want = c.type == ChildType::Image       ? ItemType::Image
                      : c.type == ChildType::MovieClip ? ItemType::MovieClip
                                                       : ItemType::Component;
      if (!src || src->type != want)
        ctx.Error(f + ".src", "no " +
                                  std::string(c.type == ChildType::Image       ? "image"
                                              : c.type == ChildType::MovieClip ? "movieclip"
                                                                               : "component") +
                                  " item named " + Quote(c.src) + " in package " + Quote(pkg.name));
      else if (c.HasTitleInputOverrides() && !HasTitleInput(*src))
        ctx.Error(f, TitleInputOverrideError(c.src));
    }
    for (const GearDesc& g : c.gears) {
      std::string gf = f + ".gears." + g.controller;
      const ControllerDesc* ctrl = item.FindController(g.controller);
      if (!ctrl) {
        ctx.Error(gf, "no controller named " + Quote(g.controller));
        continue;
      }
      int pages = static_cast<int>(ctrl->pages.size());
      // Pages count from 0: in a controller with two pages, 0 and 1 pass and 2 is reported. The
      // lambda needs ctrl, which is why an unknown controller skips to the next gear above.
      auto checkPage = [&](int p, const std::string& field) {
        if (p < 0 || p >= pages)
          ctx.Error(gf + "." + field, "page " + std::to_string(p) +
                                          " does not exist in controller " + Quote(g.controller));
      };
      if (g.display)
        for (int p : *g.display) checkPage(p, "display");
      for (auto& [p, v] : g.xy) checkPage(p, "xy");
      for (auto& [p, v] : g.size) checkPage(p, "size");
      for (auto& [p, v] : g.look) checkPage(p, "look");
      for (auto& [p, v] : g.text) checkPage(p, "text");
      for (auto& [p, v] : g.icon) checkPage(p, "icon");
      for (auto& [p, v] : g.color) checkPage(p, "color");
    }
    if (c.type == ChildType::List) {
      auto checkUrl = [&](const std::string& url, const std::string& field) {
        // An empty address is no error here, since ParseChild already dealt with entries that need
        // one. An address this package does not own is passed over, as it cannot be looked up
        // here.
        if (url.empty() || !pkg.OwnsURL(url)) return;
        const ItemDesc* it = pkg.FindByURL(url);
        if (!it || it->type != ItemType::Component)
          ctx.Error(field, Quote(url) + " names no component item");
      };
      checkUrl(c.defaultItem, f + ".defaultItem");
      for (size_t k = 0; k < c.items.size(); ++k)
        checkUrl(c.items[k].url, f + ".items[" + std::to_string(k) + "].url");
    }
    // Any item of the package is accepted at this point; GLoader::SetURL is where an item that is
    // no image or movie clip gets turned down.
    if (c.type == ChildType::Loader && !c.url.empty() && pkg.OwnsURL(c.url) &&
        !pkg.FindByURL(c.url))
      ctx.Error(f + ".url", Quote(c.url) + " names no item");
  }
  // Member lists are filled for groups alone, so for other children the inner loop does nothing. A
  // group that lists itself gets the same message as an unknown name.
  for (size_t i = 0; i < item.children.size(); ++i)
    for (const std::string& m : item.children[i].members)
      if (!item.FindChild(m) || m == item.children[i].name)
        ctx.Error("children[" + std::to_string(i) + "].members", "no child named " + Quote(m));
  names.clear();
  for (size_t i = 0; i < item.transitions.size(); ++i) {
    const TransitionDesc& t = item.transitions[i];
    std::string f = "transitions[" + std::to_string(i) + "]";
    if (!names.insert(t.name).second)
      ctx.Error(f + ".name", "transition " + Quote(t.name) + " is named twice");
    for (size_t k = 0; k < t.items.size(); ++k) {
      const TransitionItemDesc& a = t.items[k];
      std::string af = f + ".items[" + std::to_string(k) + "]";
      // An empty target is allowed and leaves the pointer null, whereas a name that finds no child
      // is an error. That case moves on to the next keyframe, because the tests below depend on
      // the type of the target.
      const ChildDesc* target = a.target.empty() ? nullptr : item.FindChild(a.target);
      if (!a.target.empty() && !target) {
        ctx.Error(af + ".target", "no child named " + Quote(a.target));
        continue;
      }
      if (a.type == ActionType::Frame && (!target || target->type != ChildType::MovieClip))
        ctx.Error(af + ".target", "a frame keyframe needs a movieclip target");
      if (a.type == ActionType::Sound) {
        const ItemDesc* s = pkg.FindByName(a.value.name);
        if (!s || s->type != ItemType::Sound)
          ctx.Error(af + ".value", "no sound item named " + Quote(a.value.name));
      }
      // Without a target the name must be another transition of this same component, so a
      // transition cannot start itself directly. With a target, that child must be a component and
      // the name is looked up among its transitions. If the target's src was not found, nothing
      // more is said, as the child was already reported; a component of another package is not
      // looked into.
      if (a.type == ActionType::Transition) {
        if (!target) {
          if (a.value.name == t.name || !item.FindTransition(a.value.name))
            ctx.Error(af + ".value", "no other transition named " + Quote(a.value.name));
        } else if (target->type != ChildType::Component) {
          ctx.Error(af + ".target", "a transition keyframe needs a component target");
        } else if (target->pkg.empty() || target->pkg == pkg.name) {
          const ItemDesc* src = pkg.FindByName(target->src);
          if (src && !src->FindTransition(a.value.name))
            ctx.Error(af + ".value", "component " + Quote(src->name) + " has no transition " +
                                         Quote(a.value.name));
        }
      }
    }
  }
}

// A component that contains itself, directly or through others, could never be built.
void CheckCycles(Ctx& ctx, const PackageDesc& pkg) {
  std::map<std::string, int> state;  // 1 = on the path, 2 = done
  // Walks down the component children depth first and returns true on meeting an item that is
  // still on the path. If A contains B and B contains A, A is marked 1, then B is marked 1, and
  // the second visit to A finds the 1. Children of other packages are not followed.
  std::function<bool(const ItemDesc&)> visit = [&](const ItemDesc& item) -> bool {
    // The reference stays usable while deeper visits add entries, because a std::map does not move
    // its elements on insertion.
    int& s = state[item.name];
    if (s == 1) return true;
    if (s == 2) return false;
    s = 1;
    for (const ChildDesc& c : item.children) {
      if (c.type != ChildType::Component || !(c.pkg.empty() || c.pkg == pkg.name)) continue;
      const ItemDesc* src = pkg.FindByName(c.src);
      if (src && src->type == ItemType::Component && visit(*src)) {
        state[item.name] = 2;
        return true;
      }
    }
    // A finished item is not walked again from the same start, so a component used in many places
    // costs one visit.
    s = 2;
    return false;
  };
  for (const ItemDesc& item : pkg.items) {
    if (item.type != ItemType::Component) continue;
    // Each start needs fresh marks. With those of the last run kept, two components that contain
    // each other would give a message for the first alone, because the second would already count
    // as done.
    state.clear();
    if (visit(item)) {
      ctx.SetItem("item " + Quote(item.name) + " (" + item.id + ")");
      ctx.Error("children", "the component contains itself");
    }
  }
}

}  // namespace

// Maps progress from 0 to 1 onto eased progress, and clamps first, so times before the start or
// past the end give the end values. At t = 0.5, quadIn gives 0.25, quadOut gives 0.75, and both
// InOut curves give 0.5.
double Ease(EaseType type, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (type) {
    case EaseType::Linear:
      return t;
    case EaseType::QuadIn:
      return t * t;
    case EaseType::QuadOut:
      return t * (2 - t);
    case EaseType::QuadInOut:
      // The two halves meet at 0.5, where both formulas give 0.5. At 0.75 the second gives -1 +
      // 2.5 * 0.75 = 0.875.
      return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case EaseType::SineInOut:
      return -(std::cos(M_PI * t) - 1) / 2;
  }
  return t;
}

double TransitionDesc::Length() const {
  double len = 0;
  for (const TransitionItemDesc& i : items)
    len = std::max(len, i.time + (i.hasTween ? i.duration : 0));
  return len;
}

// Returns the first match in file order, or null. The pointer leads into the children vector, so
// it holds while that vector is unchanged. The other Find functions work the same way on their own
// vectors.
const ChildDesc* ItemDesc::FindChild(std::string_view childName) const {
  for (const ChildDesc& c : children)
    if (c.name == childName) return &c;
  return nullptr;
}
const ControllerDesc* ItemDesc::FindController(std::string_view controllerName) const {
  for (const ControllerDesc& c : controllers)
    if (c.name == controllerName) return &c;
  return nullptr;
}
const TransitionDesc* ItemDesc::FindTransition(std::string_view transitionName) const {
  for (const TransitionDesc& t : transitions)
    if (t.name == transitionName) return &t;
  return nullptr;
}

const ItemDesc* PackageDesc::FindById(std::string_view itemId) const {
  for (const ItemDesc& i : items)
    if (i.id == itemId) return &i;
  return nullptr;
}
// Parse refuses a package with repeated names, so the match is the sole one in a parsed package.
// While the checks are still running a repeated name finds the first item.
const ItemDesc* PackageDesc::FindByName(std::string_view itemName) const {
  for (const ItemDesc& i : items)
    if (i.name == itemName) return &i;
  return nullptr;
}

// Two forms are accepted after the scheme: the package name, a slash and an item name, or the
// package id followed at once by an item id. With the name Main and the id ab12, both Main/Logo
// and ab12x7 belong to this package. Something must follow the name and slash or the id, but
// whether that item exists is for FindByURL to tell.
bool PackageDesc::OwnsURL(std::string_view url) const {
  constexpr std::string_view scheme = "ui://";
  if (url.substr(0, scheme.size()) != scheme) return false;
  std::string_view rest = url.substr(scheme.size());
  if (rest.size() > name.size() && rest.substr(0, name.size()) == name && rest[name.size()] == '/')
    return true;
  // The slash test keeps the forms apart: an address with a slash is judged by package name alone,
  // even if it happens to begin with this id.
  return rest.find('/') == std::string_view::npos && rest.size() > id.size() &&
         rest.substr(0, id.size()) == id;
}

// Splits the address by the same tests, in the same order, as OwnsURL, so a change to one has to
// be made in the other. In the id form Main's ab12x7 leaves x7 as the item id. Null means either a
// foreign address or an item that does not exist.
const ItemDesc* PackageDesc::FindByURL(std::string_view url) const {
  if (!OwnsURL(url)) return nullptr;
  std::string_view rest = url.substr(5);
  if (rest.size() > name.size() && rest.substr(0, name.size()) == name && rest[name.size()] == '/')
    return FindByName(rest.substr(name.size() + 1));
  return FindById(rest.substr(id.size()));
}

// Gathers the files of images and sounds and the frames of movie clips, each once and in the order
// they first appear. The search is linear in the files found so far, which keeps that order
// without a second container.
std::vector<std::string> PackageDesc::ResourceFiles() const {
  std::vector<std::string> files;
  auto add = [&](const std::string& f) {
    if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  };
  for (const ItemDesc& i : items) {
    if (i.type == ItemType::Image || i.type == ItemType::Sound) add(i.file);
    for (const std::string& f : i.frames) add(f);
  }
  return files;
}

// Works in stages: read the JSON, read the fields, check that ids and names are unique, check the
// references, then look for cycles. The later stages run even after errors in the fields, so the
// caller gets as many messages as possible from one call. A package is returned just when no error
// was counted.
std::optional<PackageDesc> PackageDesc::Parse(std::string_view text, std::string_view fileName,
                                              std::vector<std::string>& errors) {
  Ctx ctx(std::string(fileName), errors);
  json j;
  try {
    j = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    ctx.Error("", std::string("not valid JSON: ") + e.what());
    return std::nullopt;
  }
  PackageDesc pkg;
  {
    Obj o(ctx, j, "");
    // The constructor of Obj has already reported the wrong type, so nothing is added here.
    if (!o.Ok()) return std::nullopt;
    if (o.Str("name", pkg.name, true) && !IsIdent(pkg.name, false))
      o.Fail("name", "must be letters, digits or _");
    if (o.Str("id", pkg.id, true) && !IsIdent(pkg.id, true))
      o.Fail("id", "must be lower-case letters or digits");
    o.Array(
        "items",
        [&](const json& e, const std::string& p) {
          ItemDesc item;
          ParseItem(ctx, e, p, item);
          // Puts the label back to the package, so that the next item's missing id or name, and
          // unknown keys found by Finish, are not blamed on this item.
          ctx.SetItem("");
          pkg.items.push_back(std::move(item));
        },
        true);
    o.Finish();
  }
  std::set<std::string> ids, names;
  for (size_t i = 0; i < pkg.items.size(); ++i) {
    const ItemDesc& item = pkg.items[i];
    ctx.SetItem("item " + Quote(item.name) + " (" + item.id + ")");
    // Empty ids and names are left out, because they were reported while reading and would
    // otherwise count as repeats of each other.
    if (!item.id.empty() && !ids.insert(item.id).second)
      ctx.Error("id", "item id " + Quote(item.id) + " is used twice");
    if (!item.name.empty() && !names.insert(item.name).second)
      ctx.Error("name", "item name " + Quote(item.name) + " is used twice");
  }
  // Needs the full item list, since a child may use a component that stands further down in the
  // file.
  for (const ItemDesc& item : pkg.items) CheckItem(ctx, pkg, item);
  CheckCycles(ctx, pkg);
  // The messages are already in the caller's vector at this point; an incomplete description is
  // not handed out.
  if (ctx.Count() > 0) return std::nullopt;
  return pkg;
}

// Checks the children whose pkg names another package, which Parse had to leave open. It therefore
// runs on packages that were parsed already, and each package a child refers to must be in the
// list. The pointers must not be null, as they are followed without a test.
bool CheckCrossReferences(const std::vector<const PackageDesc*>& packages,
                          const std::vector<std::string>& fileNames,
                          std::vector<std::string>& errors) {
  // The vector may hold earlier messages, so success is judged by whether it grew and not by
  // whether it is empty.
  size_t before = errors.size();
  auto find = [&](const std::string& name) -> const PackageDesc* {
    for (const PackageDesc* p : packages)
      if (p->name == name) return p;
    return nullptr;
  };
  for (size_t pi = 0; pi < packages.size(); ++pi) {
    const PackageDesc& pkg = *packages[pi];
    // File names are matched to packages by position. If the list of names is shorter, the package
    // name stands in for the file in messages.
    Ctx ctx(pi < fileNames.size() ? fileNames[pi] : pkg.name, errors);
    for (const ItemDesc& item : pkg.items) {
      ctx.SetItem("item " + Quote(item.name) + " (" + item.id + ")");
      for (size_t i = 0; i < item.children.size(); ++i) {
        const ChildDesc& c = item.children[i];
        // Children inside the package were checked by CheckItem, and skipping them here avoids a
        // second message for the same mistake.
        if (c.pkg.empty() || c.pkg == pkg.name) continue;
        std::string f = "children[" + std::to_string(i) + "]";
        const PackageDesc* other = find(c.pkg);
        if (!other) {
          ctx.Error(f + ".pkg", "no package named " + Quote(c.pkg));
          continue;
        }
        const ItemDesc* src = other->FindByName(c.src);
        // The same choice of item type as in CheckItem, so the two have to change together if
        // another kind of child gains a src.
        ItemType want = c.type == ChildType::Image       ? ItemType::Image
                        : c.type == ChildType::MovieClip ? ItemType::MovieClip
                                                         : ItemType::Component;
        if (!src || src->type != want)
          ctx.Error(f + ".src",
                    "no item of that kind named " + Quote(c.src) + " in package " + Quote(c.pkg));
        else if (c.HasTitleInputOverrides() && !HasTitleInput(*src))
          ctx.Error(f, TitleInputOverrideError(c.src));
      }
    }
  }
  return errors.size() == before;
}

}  // namespace gui
