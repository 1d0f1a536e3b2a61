/*
 * Turns one line of a driver script into a checked ScenarioCommand and runs nothing itself.
 * ParseScenarioLine takes the first word as the command, and the branch for that word validates
 * the rest, so a command that comes out has passed its range and syntax checks. The result has
 * three forms: a command, an error text, or neither for a blank or comment line. The helpers work
 * on views into the caller's line, and whatever the command keeps is copied into its own strings.
 * Key names, paths and child indexes have public parsers, which the line parser uses too.
 */
#include "desktop/Scenario.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "desktop/CommandLine.h"
#include "engine/Input.h"

namespace desktop {

namespace {

// The result points into the text passed in, so that text must outlive it. Trimming '\r' lets
// scripts with Windows line ends parse the same.
std::string_view TrimView(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Splits off the first word; `rest` is what follows it, trimmed.
std::string_view FirstWord(std::string_view s, std::string_view& rest) {
  s = TrimView(s);
  size_t sp = s.find_first_of(" \t");
  if (sp == std::string_view::npos) {
    rest = {};
    return s;
  }
  // Only the ends of the remainder are trimmed, so blanks inside it survive. For "type /a/b  two
  // words" the first call leaves "/a/b  two  words", and a second call on that leaves "two
  // words".
  rest = TrimView(s.substr(sp));
  return s.substr(0, sp);
}

bool ParseNumber(std::string_view text, double& out) {
  if (text.empty()) return false;
  // from_chars for double is not in every standard library we build with; strtod on a copy is.
  std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  // The whole text must have been used, which refuses "12px", and the value must be finite, which
  // refuses "inf", "nan" and an overflow such as 1e999. `out` is written even on failure, so
  // callers must test the result first.
  return end == copy.c_str() + copy.size() && std::isfinite(out);
}

bool ParseInteger(std::string_view text, long long& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // A number too large for long long sets ec, and trailing characters leave `end` short of the
  // text's end; both are refused.
  return ec == std::errc() && end == text.data() + text.size();
}

bool DaysInMonthOk(const LocalDateTime& t) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it is used as an index into the table.
  if (t.month < 1 || t.month > 12 || t.day < 1) return false;
  // 2000 and 2024 are leap years, 1900 is not, so 2024-02-29 passes and 2023-02-29 does not.
  bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  int limit = days[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
  return t.day <= limit;
}

bool ParseDateTime(std::string_view text, LocalDateTime& t) {
  // YYYY-MM-DDTHH:MM:SS, digits exactly where the pattern has them.
  static const char* pattern = "dddd-dd-ddTdd:dd:dd";
  // The length is checked first because the loop and num index the text without further bounds
  // checks.
  if (text.size() != 19) return false;
  for (size_t i = 0; i < 19; ++i) {
    char p = pattern[i];
    char c = text[i];
    // A 'd' in the pattern stands for one digit and any other character for itself. After this
    // loop num can subtract '0' without looking at what it reads.
    if (p == 'd' ? (c < '0' || c > '9') : c != p) return false;
  }
  auto num = [&](size_t at, size_t len) {
    int v = 0;
    for (size_t i = 0; i < len; ++i) v = v * 10 + (text[at + i] - '0');
    return v;
  };
  // The values are given by position, so they depend on the order in which LocalDateTime declares
  // its fields. In "2024-03-09T08:05:00", num(5, 2) reads "03" as 3.
  t = {num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
  // Digits alone cannot make a negative value, so hour, minute and second need upper bounds only.
  // A leap second, :60, is refused.
  return t.year >= 1970 && DaysInMonthOk(t) && t.hour < 24 && t.minute < 60 && t.second < 60;
}

// One step along each axis, with up as +1. That is the opposite sense to the pixels of tap-at,
// which count from the top left.
struct Direction {
  int dx, dy;
};

const std::map<std::string_view, Direction>& Directions() {
  // The keys are views of string literals, which last as long as the program, so the map may hold
  // them without copies.
  static const std::map<std::string_view, Direction> dirs = {
      {"up", {0, 1}},      {"down", {0, -1}},   {"left", {-1, 0}},      {"right", {1, 0}},
      {"upleft", {-1, 1}}, {"upright", {1, 1}}, {"downleft", {-1, -1}}, {"downright", {1, -1}},
  };
  return dirs;
}

const std::map<std::string_view, int>& Keys() {
  namespace K = engine::KeyCode;
  static const std::map<std::string_view, int> keys = [] {
    std::map<std::string_view, int> m = {
        {"enter", K::Return},     {"esc", K::Escape},          {"up", K::UpArrow},
        {"down", K::DownArrow},   {"right", K::RightArrow},    {"left", K::LeftArrow},
        {"space", K::Space},      {"backspace", K::Backspace}, {"tab", K::Tab},
        {"delete", K::Delete},    {"home", K::Home},           {"end", K::End},
        {"pageup", K::PageUp},    {"pagedown", K::PageDown},   {"shift", K::LeftShift},
        {"ctrl", K::LeftControl}, {"alt", K::LeftAlt},
    };
    // Has to be static: the map keeps one-character views into this array, which would dangle once
    // the lambda returned if it were a local.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Going through a string_view leaves out the array's terminating zero, and taking `c` by
    // reference makes &c point into the array. A letter's or digit's code is its character value,
    // so "a" maps to 97.
    for (const char& c : std::string_view(letters)) m.emplace(std::string_view(&c, 1), c);
    return m;
  }();
  return keys;
}

bool IsModifier(int code) {
  return code == engine::KeyCode::LeftShift || code == engine::KeyCode::LeftControl ||
         code == engine::KeyCode::LeftAlt;
}

// "shift+left": modifiers joined by '+' before one key. Empty `why` on success.
std::vector<int> ParseChord(std::string_view text, std::string& why) {
  std::vector<int> codes;
  if (text.empty()) {
    why = "expects a key NAME";
    return codes;
  }
  size_t start = 0;
  while (true) {
    size_t plus = text.find('+', start);
    std::string_view name = text.substr(start, plus == text.npos ? text.npos : plus - start);
    int code = KeyCodeOf(std::string(name));
    // Zero is KeyCodeOf's answer for an unknown name. An empty name gets it too, so "shift+" and
    // "+a" fail here.
    if (code == 0) {
      why =
          "expects enter, esc, up, down, left, right, space, backspace, tab, delete, home, end, "
          "pageup, pagedown, shift, ctrl, alt, a-z or 0-9, modifiers joined by '+' as in "
          "shift+left; got '" +
          std::string(name) + "'";
      return {};
    }
    codes.push_back(code);
    if (plus == text.npos) break;
    start = plus + 1;
  }
  // The last key is left out of the test, so it may be a modifier itself: "shift+ctrl" passes and
  // "a+shift" does not.
  for (size_t i = 0; i + 1 < codes.size(); ++i) {
    if (!IsModifier(codes[i])) {
      why = "only shift, ctrl and alt may come before '+', got '" + std::string(text) + "'";
      return {};
    }
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    // Catches a repeated modifier such as "shift+shift+a", which the test above lets through.
    if (std::count(codes.begin(), codes.end(), codes[i]) > 1) {
      why = "names a key twice: '" + std::string(text) + "'";
      return {};
    }
  }
  return codes;
}

std::string CheckPath(std::string_view path) {
  // SplitPath accepts an empty path as the root, so a missing argument has to be caught here. A
  // lone "/" passes and names the root.
  if (path.empty()) return "expects a PATH";
  if (!SplitPath(std::string(path)))
    return "malformed PATH '" + std::string(path) +
           "' (an empty name, or '#' without a child index)";
  return "";
}

}  // namespace

// The host opens its window or surface on the first frame, so a size or dpi has to be known by
// then. A new command of this sort must be added to the list.
bool ScenarioCommand::BeforeFirstFrame() const {
  return kind == CommandKind::Size || kind == CommandKind::Dpi || kind == CommandKind::Channel ||
         kind == CommandKind::Now;
}

int ChildIndexName(const std::string& name) {
  if (name.size() < 2 || name.front() != '#') return -1;
  int index = 0;
  // "#3" gives 3, while "#", "#x" and "#3x" give -1. from_chars accepts a minus sign for an int,
  // hence the test for a negative index.
  auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), index);
  if (ec != std::errc() || end != name.data() + name.size() || index < 0) return -1;
  return index;
}

int KeyCodeOf(const std::string& name) {
  auto it = Keys().find(name);
  return it == Keys().end() ? 0 : it->second;
}

std::optional<std::vector<std::string>> SplitPath(const std::string& path) {
  std::string_view p = path;
  // A single leading slash is optional, so "/a/b" and "a/b" both give {a, b}.
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  std::vector<std::string> names;
  // An empty list means the root itself and is a success; nullopt is kept for malformed paths.
  if (p.empty()) return names;
  size_t start = 0;
  while (true) {
    size_t slash = p.find('/', start);
    std::string_view name =
        p.substr(start, slash == std::string_view::npos ? p.npos : slash - start);
    // Catches a doubled slash and a trailing one: "a//b" and "a/" are both malformed.
    if (name.empty()) return std::nullopt;
    if (name.front() == '#' && ChildIndexName(std::string(name)) < 0) return std::nullopt;
    names.emplace_back(name);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return names;
}

ParsedLine ParseScenarioLine(const std::string& raw, int lineNumber) {
  ParsedLine out;
  std::string_view line = TrimView(raw);
  // '#' starts a comment only at the beginning of a line. Further on it belongs to the argument,
  // as in "tap /list/#2".
  if (line.empty() || line.front() == '#') return out;

  std::string_view rest;
  std::string_view word = FirstWord(line, rest);
  ScenarioCommand c;
  c.line = lineNumber;
  c.name = std::string(word);
  // Fills in the error and returns a copy of the result with its command still unset, so a branch
  // can leave with one return statement.
  auto fail = [&](std::string why) {
    out.error = std::string(word) + ": " + why;
    return out;
  };
  auto noArguments = [&]() { return rest.empty(); };

  if (word == "size") {
    c.kind = CommandKind::Size;
    if (!ParseSize(std::string(rest), c.width, c.height))
      return fail("expects WxH, got '" + std::string(rest) + "'");
  } else if (word == "dpi") {
    c.kind = CommandKind::Dpi;
    if (!ParseNumber(rest, c.number) || c.number <= 0 || c.number > 100000) {
      return fail("expects a positive number, got '" + std::string(rest) + "'");
    }
  } else if (word == "channel") {
    c.kind = CommandKind::Channel;
    // Parsed as 64 bits and then held to the 32-bit range, so 3000000000 is refused and not cut
    // down.
    if (!ParseInteger(rest, c.integer) || c.integer < INT32_MIN || c.integer > INT32_MAX) {
      return fail("expects a 32-bit integer, got '" + std::string(rest) + "'");
    }
  } else if (word == "now") {
    c.kind = CommandKind::Now;
    if (!ParseDateTime(rest, c.now)) {
      return fail("expects YYYY-MM-DDTHH:MM:SS, got '" + std::string(rest) + "'");
    }
  } else if (word == "wait-drawn") {
    c.kind = CommandKind::WaitDrawn;
    if (!noArguments()) return fail("takes no arguments");
  } else if (word == "wait") {
    c.kind = CommandKind::Wait;
    if (!ParseNumber(rest, c.number) || c.number < 0 || c.number > 86400) {
      return fail("expects seconds from 0 to 86400, got '" + std::string(rest) + "'");
    }
  } else if (word == "tap" || word == "get" || word == "expect-visible") {
    c.kind = word == "tap"   ? CommandKind::Tap
             : word == "get" ? CommandKind::Get
                             : CommandKind::ExpectVisible;
    std::string why = CheckPath(rest);
    if (!why.empty()) return fail(why);
    // CheckPath does not mind blanks inside a name, so "/a b" gets past it and is refused here.
    if (rest.find_first_of(" \t") != std::string_view::npos) {
      return fail("expects one PATH, got '" + std::string(rest) + "'");
    }
    c.path = std::string(rest);
  } else if (word == "tree") {
    c.kind = CommandKind::Tree;
    // The path is optional for this command, and CheckPath would refuse an empty one.
    if (!rest.empty()) {
      std::string why = CheckPath(rest);
      if (!why.empty()) return fail(why);
    }
    c.path = std::string(rest);
  } else if (word == "type" || word == "expect-text") {
    c.kind = word == "type" ? CommandKind::Type : CommandKind::ExpectText;
    std::string_view text;
    std::string_view path = FirstWord(rest, text);
    std::string why = CheckPath(path);
    if (!why.empty()) return fail(why);
    c.path = std::string(path);
    // May be empty: "type /field" and "expect-text /field" are both accepted without a text.
    c.text = std::string(text);
  } else if (word == "expect-field") {
    c.kind = CommandKind::ExpectField;
    std::string_view afterPath, value;
    std::string_view path = FirstWord(rest, afterPath);
    std::string why = CheckPath(path);
    if (!why.empty()) return fail(why);
    std::string_view field = FirstWord(afterPath, value);
    // The value is whatever follows the field, inner blanks included, so testing it for emptiness
    // also catches a missing one.
    if (field.empty() || value.empty()) return fail("expects PATH FIELD VALUE");
    c.path = std::string(path);
    c.field = std::string(field);
    c.text = std::string(value);
  } else if (word == "tap-text" || word == "expect-toast" || word == "expect-log") {
    c.kind = word == "tap-text"       ? CommandKind::TapText
             : word == "expect-toast" ? CommandKind::ExpectToast
                                      : CommandKind::ExpectLog;
    if (rest.empty()) return fail("expects a TEXT");
    c.text = std::string(rest);
  } else if (word == "swipe" || word == "swipe-on") {
    c.kind = word == "swipe" ? CommandKind::Swipe : CommandKind::SwipeOn;
    if (c.kind == CommandKind::SwipeOn) {
      std::string_view afterPath;
      std::string_view path = FirstWord(rest, afterPath);
      std::string why = CheckPath(path);
      if (!why.empty()) return fail(why);
      c.path = std::string(path);
      // With the path taken off, what remains has the form of a plain swipe, and both commands
      // share the code below.
      rest = afterPath;
    }
    std::string_view pixels;
    std::string_view dir = FirstWord(rest, pixels);
    auto it = Directions().find(dir);
    if (it == Directions().end()) {
      return fail(
          "expects a direction (up, down, left, right, upleft, upright, downleft, "
          "downright), got '" +
          std::string(dir) + "'");
    }
    // The distance used when PIXELS is left out.
    long long length = 60;
    if (!pixels.empty() && (!ParseInteger(pixels, length) || length < 1 || length > 16384)) {
      return fail("expects PIXELS from 1 to 16384, got '" + std::string(pixels) + "'");
    }
    // A diagonal moves the full length along both axes: "upleft 100" gives dx -100 and dy 100,
    // about 141 pixels of travel. The limit of 16384 keeps the cast within an int.
    c.dx = it->second.dx * static_cast<int>(length);
    c.dy = it->second.dy * static_cast<int>(length);
  } else if (word == "key" || word == "key-down" || word == "key-up") {
    c.kind = word == "key"        ? CommandKind::Key
             : word == "key-down" ? CommandKind::KeyDown
                                  : CommandKind::KeyUp;
    std::string why;
    c.keys = ParseChord(rest, why);
    if (!why.empty()) return fail(why);
    // An empty `why` means at least one code was parsed, so back() is valid. For "shift+left" keys
    // holds both codes in order and keyCode is that of left.
    c.keyCode = c.keys.back();
    c.text = std::string(rest);
  } else if (word == "tap-at") {
    c.kind = CommandKind::TapAt;
    std::string_view second;
    std::string_view first = FirstWord(rest, second);
    // The second number must be the whole remainder, so "10 20 30" is refused. No upper limit is
    // applied, as the window's size is not known here.
    if (!ParseNumber(first, c.atX) || !ParseNumber(second, c.atY) || c.atX < 0 || c.atY < 0) {
      return fail("expects window pixels X Y (from the top left), got '" + std::string(rest) + "'");
    }
  } else if (word == "open") {
    c.kind = CommandKind::Open;
    // A screen name is a single word, unlike the name for get-scene and the file for shot, which
    // take the rest of the line with its blanks.
    if (rest.empty() || rest.find_first_of(" \t") != std::string_view::npos) {
      return fail("expects one screen NAME, got '" + std::string(rest) + "'");
    }
    c.text = std::string(rest);
  } else if (word == "get-scene") {
    c.kind = CommandKind::GetScene;
    if (rest.empty()) return fail("expects the NAME of a 3D scene object");
    c.text = std::string(rest);
  } else if (word == "shot") {
    c.kind = CommandKind::Shot;
    if (rest.empty()) return fail("expects a FILE");
    c.text = std::string(rest);
  } else if (word == "expect-redraw-same") {
    c.kind = CommandKind::ExpectRedrawSame;
    if (!noArguments()) return fail("takes no arguments");
  } else if (word == "frame-cost") {
    c.kind = CommandKind::FrameCost;
    double frames = 0;
    // Read as a double and then required to be whole: "1e3" passes as 1000, "10.5" does not.
    if (!ParseNumber(rest, frames) || frames < 1 || frames > 10000 ||
        frames != std::floor(frames)) {
      return fail("expects a whole number of frames (1-10000), got '" + std::string(rest) + "'");
    }
    c.number = frames;
  } else if (word == "record-frames" || word == "recorded-frames") {
    c.kind = word == "record-frames" ? CommandKind::RecordFrames : CommandKind::RecordedFrames;
    if (!noArguments()) return fail("takes no arguments");
  } else if (word == "focused") {
    c.kind = CommandKind::Focused;
    if (!noArguments()) return fail("takes no arguments");
  } else if (word == "screens" || word == "quit") {
    c.kind = word == "screens" ? CommandKind::Screens : CommandKind::Quit;
    if (!noArguments()) return fail("takes no arguments");
  } else {
    out.error = "unknown command '" + std::string(word) + "'";
    return out;
  }
  // Reached only when a branch accepted its arguments, so a result with a command has an empty
  // error.
  out.command = std::move(c);
  return out;
}

}  // namespace desktop
