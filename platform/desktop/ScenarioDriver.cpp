/*
 * Runs parsed scenario commands against a DriverHost: input goes in as pointer, key and text
 * events with frames driven in between, and outcomes are read from scene snapshots, toasts and log
 * lines. RunFile and RunInteractive both feed Execute, which takes setup commands until Start has
 * driven the first frame and calls Start itself for later commands other than quit. Toasts, log
 * lines and held keys build up in the driver across commands, so an expectation can refer to
 * something that happened several commands earlier.
 */
#include "desktop/ScenarioDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace desktop {

namespace {

// A swipe with dx 60 moves 10 pixels in each of these frames.
constexpr int kSwipeFrames = 6;

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

// Joins the last count lines. With 8 lines and a count of 5 it starts at index 3. The sizes are
// compared before subtracting because size_t would wrap around below zero.
std::string JoinTail(const std::vector<std::string>& lines, size_t count) {
  if (lines.empty()) return "(no log lines)";
  std::string out;
  size_t from = lines.size() > count ? lines.size() - count : 0;
  for (size_t i = from; i < lines.size(); ++i) out += (out.empty() ? "" : " | ") + lines[i];
  return "last log lines: " + out;
}

// A 3D scene object for get-scene.
nlohmann::ordered_json SceneObjectJson(const engine::SceneObject& o) {
  nlohmann::ordered_json j;
  // Four decimals hide floating-point noise: 0.30000000000000004 prints as 0.3.
  auto round = [](double v) { return std::round(v * 1e4) / 1e4; };
  auto vec = [&](const engine::Vec3& v) {
    return nlohmann::ordered_json::array({round(v.x), round(v.y), round(v.z)});
  };
  j["name"] = o.name;
  j["active"] = o.ActiveInHierarchy();
  j["localPosition"] = vec(o.localPosition);
  j["position"] = vec(o.position());
  j["localScale"] = vec(o.localScale);
  // Where the object's forward axis points: degrees right of straight ahead, and up.
  engine::Vec3 f = o.rotation().Rotate({0, 0, 1});
  j["forward"] = vec(f);
  // Straight ahead is +z, so a forward of (1, 0, 0) gives a yaw of 90 and (0, 0, -1) gives 180.
  j["yaw"] = round(std::atan2(f.x, f.z) * 180 / M_PI);
  // Rotation rounding can push f.y slightly past 1, where asin would return NaN and the JSON would
  // show null; the clamp prevents that.
  j["pitch"] = round(std::asin(std::clamp(f.y, -1.0, 1.0)) * 180 / M_PI);
  if (o.camera) {
    const engine::Camera& cam = *o.camera;
    j["camera"] = {{"enabled", cam.enabled},
                   {"fieldOfView", cam.fieldOfView},
                   {"rect", {cam.rect.x, cam.rect.y, cam.rect.width, cam.rect.height}}};
  }
  // Three indices make a triangle, so 36 indices report 12.
  if (o.mesh) j["mesh"] = {{"triangles", o.mesh->indices.size() / 3}, {"lit", o.mesh->lit}};
  j["skybox"] = o.skybox.has_value();
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  // Children are listed by name only, one level deep.
  for (const auto& child : o.children()) children.push_back(child->name);
  j["children"] = children;
  return j;
}

// Exit codes rank by size, so a 2 is kept once it has occurred.
int Worse(int a, int b) {
  return std::max(a, b);
}

// Object names and texts come from packages and users; a stray byte must not end the session.
std::string Dump(const nlohmann::ordered_json& j) {
  // Indent -1 keeps the JSON on one line, which the line-by-line output relies on. The replace
  // handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Walks the dotted field name down through nested objects, then compares according to the type of
// the value found. The error is written only when the result is false.
bool FieldHolds(const nlohmann::ordered_json& properties, const std::string& field,
                const std::string& expected, std::string& error) {
  const nlohmann::ordered_json* at = &properties;
  // For "global.width" the first pass finds the dot at 6 and steps into "global"; the second
  // starts at 7, finds no dot, takes "width" and ends the loop.
  for (size_t start = 0;;) {
    size_t dot = field.find('.', start);
    std::string key = field.substr(start, dot == std::string::npos ? dot : dot - start);
    if (!at->is_object() || !at->contains(key)) {
      std::string known;
      if (at->is_object()) {
        for (auto it = at->begin(); it != at->end(); ++it)
          known += (known.empty() ? "" : ", ") + it.key();
      }
      error = "no field " + field + " (there are: " + known + ")";
      return false;
    }
    // The key is known to exist from the check above, which a const lookup with [] requires.
    at = &(*at)[key];
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  bool holds = false;
  if (at->is_string()) {
    holds = at->get<std::string>() == expected;
  } else if (at->is_number()) {
    char* end = nullptr;
    double want = std::strtod(expected.c_str(), &end);
    // The whole of the expected text must be a number, so "12px" never holds. The tolerance is
    // 1e-6 for values up to 1 and relative beyond that: for 1080 it is about 0.001.
    holds = end == expected.c_str() + expected.size() &&
            std::abs(at->get<double>() - want) <= 1e-6 * std::max(1.0, std::abs(want));
  } else {
    // Booleans, null, arrays and objects are compared as compact JSON text, such as true or [1,2],
    // so spacing and key order matter.
    holds = Dump(*at) == expected;
  }
  if (!holds) {
    error = "expected " + field + " " + expected + ", saw " +
            (at->is_string() ? Quote(at->get<std::string>()) : Dump(*at));
  }
  return holds;
}

// Splits text by the lead byte of each character: 0xC3 shifted right by 5 is 6, so "é" takes two
// bytes. A byte that is no valid lead counts as one, so the loop always advances.
std::vector<std::string> Utf8Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 1;
    // A character cut off at the end of the text yields just the bytes that remain.
    if (i + len > text.size()) len = text.size() - i;
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

// Lines logged before the driver existed come first, so expect-log can find them too. The sink
// then appends each new line.
ScenarioDriver::ScenarioDriver(DriverHost& host, std::vector<std::string> earlierLog)
    : host_(host), logLines_(std::move(earlierLog)) {
  logSink_ =
      engine::Log::AddSink([this](const engine::LogLine& line) { logLines_.push_back(line.text); });
}

// The sink's lambda holds this object's address, so it must be removed before the object goes
// away.
ScenarioDriver::~ScenarioDriver() {
  engine::Log::RemoveSink(logSink_);
}

// Ends the setup phase by driving the first frame. Later calls do nothing, so Execute can call it
// for every command that needs frames.
void ScenarioDriver::Start() {
  if (started_) return;
  started_ = true;
  host_.Frame();
  AfterFrame();
}

// Records each toast once by its id, however many frames it stays up; two toasts with equal text
// are two entries. Ids stay in toastIds_ after expect-toast removes the text, so a toast still
// showing is not recorded again.
void ScenarioDriver::AfterFrame() {
  for (const Toast& toast : host_.Scene().Toasts()) {
    if (toastIds_.insert(toast.id).second) toastsSeen_.push_back(toast.text);
  }
}

// Stops early once the host asks to quit, so fewer than count frames may be driven.
void ScenarioDriver::Frames(int count) {
  for (int i = 0; i < count && !host_.QuitRequested(); ++i) {
    host_.Frame();
    AfterFrame();
  }
}

// Press and release each get their own frame, so the program can observe the pressed state in
// between.
void ScenarioDriver::TapAt(double x, double y) {
  host_.Pointer(x, y, true);
  Frames(1);
  host_.Pointer(x, y, false);
  Frames(1);
}

// held_ contains the keys that key-down has pressed and key-up has not yet released. With shift
// held, a "key" command for shift and a sends only a down and up.
CommandResult ScenarioDriver::Keys(const ScenarioCommand& c) {
  // Modifiers go down first and come up last, as fingers press them.
  if (c.kind == CommandKind::KeyDown) {
    // Key-down fails only when all of its keys are held; if some are free, just those are pressed.
    if (std::all_of(c.keys.begin(), c.keys.end(), [&](int k) { return held_.count(k) != 0; })) {
      return Fail(c.text + " is held already");
    }
    for (int k : c.keys) {
      if (held_.insert(k).second) host_.Key(k, true);
    }
    Frames(1);
    return {};
  }
  if (c.kind == CommandKind::KeyUp) {
    // All keys are checked before any is released, so a failed key-up leaves the held keys as they
    // were.
    for (int k : c.keys) {
      if (!held_.count(k)) return Fail(c.text + " is not held (key-down presses a key)");
    }
    for (auto k = c.keys.rbegin(); k != c.keys.rend(); ++k) {
      host_.Key(*k, false);
      held_.erase(*k);
    }
    Frames(1);
    return {};
  }
  // A press and release; a key held by key-down stays held.
  for (int k : c.keys) {
    if (!held_.count(k)) host_.Key(k, true);
  }
  Frames(1);
  for (auto k = c.keys.rbegin(); k != c.keys.rend(); ++k) {
    if (!held_.count(*k)) host_.Key(*k, false);
  }
  Frames(1);
  return {};
}

// Builds a failed result. RunFile stops on it and returns its exit code; RunInteractive reports it
// and carries on.
CommandResult ScenarioDriver::Fail(std::string error, int exitCode) {
  CommandResult r;
  r.ok = false;
  r.exitCode = exitCode;
  r.error = std::move(error);
  return r;
}

// Finds the node at path within root, or returns null with the reason in error. Callers keep the
// snapshot in a local variable for as long as they use the returned node.
const SceneNode* ScenarioDriver::Locate(const SceneNode& root, const std::string& path,
                                        bool mustBeVisible, std::string& error) {
  auto names = SplitPath(path);
  if (!names) {
    error = "malformed PATH " + Quote(path);
    return nullptr;
  }
  auto found = Resolve(root, *names);
  if (!found) {
    std::string prefix = NearestPrefix(root, *names);
    error = "no object at " + path +
            "; nearest existing: " + (prefix.empty() ? std::string("(root)") : prefix);
    return nullptr;
  }
  if (mustBeVisible && !found->visible) {
    error = path + " is not visible";
    return nullptr;
  }
  return found->node;
}

// Order matters here: setup commands and quit are dealt with before Start, so neither causes a
// frame to be driven.
CommandResult ScenarioDriver::Execute(const ScenarioCommand& c) {
  if (c.BeforeFirstFrame()) {
    if (started_) return Fail(c.name + " must come before the first frame", 2);
    switch (c.kind) {
      case CommandKind::Size:
        host_.SetWindowSize(c.width, c.height);
        break;
      case CommandKind::Dpi:
        host_.SetDpi(c.number);
        break;
      case CommandKind::Channel:
        host_.SetChannel(c.integer);
        break;
      // This branch handles the clock command. Any further kind that BeforeFirstFrame accepts
      // needs its own case above, or it would set the clock.
      default:
        host_.SetLocalNow(c.now);
        break;
    }
    return {};
  }
  if (c.kind == CommandKind::Quit) {
    CommandResult r;
    r.quit = true;
    quit_ = true;
    return r;
  }
  Start();

  CommandResult r;
  std::string error;
  switch (c.kind) {
    case CommandKind::Wait: {
      // Rounds up to whole frames, so 0.01 s at 60 frames per second still waits one. The small
      // subtraction absorbs floating-point excess: 0.07 * 100 comes out just above 7 and would
      // otherwise become 8 frames.
      int frames = static_cast<int>(std::ceil(c.number * host_.FramesPerSecond() - 1e-9));
      Frames(frames);
      break;
    }
    case CommandKind::Tap: {
      SceneNode root = host_.Scene().Snapshot();
      const SceneNode* node = Locate(root, c.path, true, error);
      if (!node) return Fail(error);
      // The tap lands on the centre: x 100 with width 40 gives 120.
      TapAt(node->global.x + node->global.width / 2, node->global.y + node->global.height / 2);
      break;
    }
    case CommandKind::TapText: {
      SceneNode root = host_.Scene().Snapshot();
      auto found = FindByText(root, c.text);
      if (!found) return Fail("no visible button or label shows " + Quote(c.text));
      const WindowRect& g = found->node->global;
      TapAt(g.x + g.width / 2, g.y + g.height / 2);
      break;
    }
    case CommandKind::Swipe:
    case CommandKind::SwipeOn: {
      // A plain swipe starts at the centre of the window, swipe-on at the centre of the named
      // object, which must be visible.
      double x = host_.WindowWidth() / 2.0, y = host_.WindowHeight() / 2.0;
      if (c.kind == CommandKind::SwipeOn) {
        SceneNode root = host_.Scene().Snapshot();
        const SceneNode* node = Locate(root, c.path, true, error);
        if (!node) return Fail(error);
        x = node->global.x + node->global.width / 2;
        y = node->global.y + node->global.height / 2;
      }
      host_.Pointer(x, y, true);
      Frames(1);
      // Moves in equal steps with the button down. With dy 60 the pointer's y drops by 10 per
      // frame, and the sixth step reaches the full offset, so the release below adds no movement.
      for (int i = 1; i <= kSwipeFrames; ++i) {
        // dy counts upward; the window's y grows downward.
        host_.Pointer(x + c.dx * i / double(kSwipeFrames), y - c.dy * i / double(kSwipeFrames),
                      true);
        Frames(1);
      }
      host_.Pointer(x + c.dx, y - c.dy, false);
      Frames(1);
      break;
    }
    case CommandKind::Type: {
      SceneNode root = host_.Scene().Snapshot();
      const SceneNode* node = Locate(root, c.path, true, error);
      if (!node) return Fail(error);
      if (!node->textInput) return Fail(c.path + " is a " + node->kind + ", not a text input");
      // The id names the component to the live scene after the tap has driven further frames; the
      // node itself belongs to the snapshot taken before.
      uint64_t id = node->id;
      TapAt(node->global.x + node->global.width / 2, node->global.y + node->global.height / 2);
      if (!host_.Scene().FocusAndClear(id)) return Fail(c.path + " does not take the focus");
      // One character per frame, with multi-byte characters sent whole.
      for (const std::string& ch : Utf8Characters(c.text)) {
        host_.Text(ch);
        Frames(1);
      }
      break;
    }
    case CommandKind::Key:
    case CommandKind::KeyDown:
    case CommandKind::KeyUp:
      return Keys(c);
    case CommandKind::TapAt:
      // The far edges are exclusive: in a window 800 wide, x 800 is refused.
      if (c.atX >= host_.WindowWidth() || c.atY >= host_.WindowHeight()) {
        std::ostringstream s;
        s << c.atX << "," << c.atY << " lies outside the " << host_.WindowWidth() << "x"
          << host_.WindowHeight() << " window";
        return Fail(s.str());
      }
      TapAt(c.atX, c.atY);
      break;
    case CommandKind::Open:
      if (!host_.OpenScreen(c.text, error)) return Fail(error);
      Frames(1);
      break;
    case CommandKind::Get: {
      SceneNode root = host_.Scene().Snapshot();
      // Visibility is not required, so hidden objects can be inspected as well.
      const SceneNode* node = Locate(root, c.path, false, error);
      if (!node) return Fail(error);
      r.result = Properties(*node);
      break;
    }
    case CommandKind::Tree: {
      SceneNode root = host_.Scene().Snapshot();
      const SceneNode* node = c.path.empty() ? &root : Locate(root, c.path, false, error);
      if (!node) return Fail(error);
      r.result = Tree(*node);
      break;
    }
    case CommandKind::Focused: {
      // The component the remote's focus frame is on, with its path of names from the root.
      SceneNode root = host_.Scene().Snapshot();
      std::vector<std::string> path;
      // Depth-first search that keeps path in step with the descent: a name is pushed before
      // entering a child and popped when nothing is found there. On a hit the names stay, leaving
      // the path to the match. It is a std::function because it calls itself.
      const std::function<const SceneNode*(const SceneNode&)> find =
          [&](const SceneNode& n) -> const SceneNode* {
        if (n.remoteFocus.value_or(false)) return &n;
        for (const SceneNode& child : n.children) {
          path.push_back(child.name);
          if (const SceneNode* hit = find(child)) return hit;
          path.pop_back();
        }
        return nullptr;
      };
      const SceneNode* node = find(root);
      if (!node) return Fail("no component has the remote's focus");
      nlohmann::ordered_json j = Properties(*node);
      std::string joined;
      for (const auto& name : path) joined += (joined.empty() ? "" : "/") + name;
      // Empty when the root itself has the focus.
      j["path"] = joined;
      r.result = j;
      break;
    }
    case CommandKind::Screens:
      r.result = host_.Scene().Screens();
      break;
    case CommandKind::GetScene: {
      engine::Scene* scene = engine::Scene::Current();
      // Having no current scene is reported in the same way as an object that is not found.
      engine::SceneObject* o = scene ? scene->Find(c.text) : nullptr;
      if (!o) return Fail("no object " + Quote(c.text) + " in the 3D scene");
      r.result = SceneObjectJson(*o);
      break;
    }
    case CommandKind::Shot:
      if (!host_.SavePng(c.text, error)) return Fail("cannot write " + c.text + ": " + error);
      break;
    case CommandKind::ExpectRedrawSame: {
      long long differing = 0;
      if (!host_.CountRedrawDifferences(differing, error)) return Fail(error);
      if (differing != 0) {
        return Fail(std::to_string(differing) +
                    " pixels of the picture differ from the whole picture drawn afresh");
      }
      break;
    }
    case CommandKind::FrameCost: {
      nlohmann::ordered_json cost;
      // Here number carries the count of frames to measure, cut to a whole number.
      if (!host_.MeasureFrames(static_cast<int>(c.number), cost, error)) return Fail(error);
      r.result = cost;
      break;
    }
    case CommandKind::RecordFrames:
      if (!host_.RecordFrames(error)) return Fail(error);
      break;
    case CommandKind::WaitDrawn: {
      // A frame, then more until one has drawn the tree as it is (a second's worth at most).
      const int most = host_.FramesPerSecond();
      int frames = 0;
      // At least one frame is driven even if the picture is already up to date. At 60 frames per
      // second the loop ends after the sixtieth frame at the latest.
      do {
        Frames(1);
      } while (host_.PictureBehind() && ++frames < most && !host_.QuitRequested());
      // Asked again because the loop also ends on the frame limit or a quit request, not just when
      // the picture has caught up.
      if (host_.PictureBehind()) return Fail("the picture was still being made a second later");
      break;
    }
    case CommandKind::RecordedFrames: {
      nlohmann::ordered_json frames;
      if (!host_.RecordedFrames(frames, error)) return Fail(error);
      r.result = frames;
      break;
    }
    case CommandKind::ExpectVisible: {
      SceneNode root = host_.Scene().Snapshot();
      if (!Locate(root, c.path, true, error)) return Fail(error);
      break;
    }
    case CommandKind::ExpectText: {
      SceneNode root = host_.Scene().Snapshot();
      const SceneNode* node = Locate(root, c.path, false, error);
      if (!node) return Fail(error);
      // A node without text differs from one with empty text: it fails even when the expected text
      // is empty, and the message names its kind.
      if (!node->text || *node->text != c.text) {
        return Fail(
            "expected text " + Quote(c.text) + ", saw " +
            (node->text ? Quote(*node->text) : std::string("no text (a ") + node->kind + ")"));
      }
      break;
    }
    case CommandKind::ExpectField: {
      SceneNode root = host_.Scene().Snapshot();
      const SceneNode* node = Locate(root, c.path, false, error);
      if (!node) return Fail(error);
      if (!FieldHolds(Properties(*node), c.field, c.text, error)) return Fail(error);
      break;
    }
    case CommandKind::ExpectToast: {
      // Picks up toasts that are showing now but were not yet recorded after a driven frame.
      AfterFrame();
      auto it = std::find(toastsSeen_.begin(), toastsSeen_.end(), c.text);
      if (it == toastsSeen_.end()) {
        std::string seen;
        for (const auto& t : toastsSeen_) seen += (seen.empty() ? "" : ", ") + Quote(t);
        return Fail("no toast " + Quote(c.text) +
                    "; toasts seen: " + (seen.empty() ? std::string("none") : seen));
      }
      // Each expectation uses up one toast, so two expectations of the same text need two toasts.
      toastsSeen_.erase(it);
      break;
    }
    case CommandKind::ExpectLog: {
      // Matches part of a line and removes nothing, so one log line can satisfy several
      // expectations, including one raised before the previous command.
      bool found = std::any_of(logLines_.begin(), logLines_.end(), [&](const std::string& line) {
        return line.find(c.text) != std::string::npos;
      });
      if (!found)
        return Fail("no log line contains " + Quote(c.text) + "; " + JoinTail(logLines_, 5));
      break;
    }
    default:
      break;
  }
  return r;
}

// Parses the whole script before running any of it, so a mistake on the last line returns 2 with
// nothing executed. Execution then stops at the first failure. Results go to out, one JSON value
// per line, and errors to err.
int ScenarioDriver::RunFile(std::istream& in, const std::string& name, std::ostream& out,
                            std::ostream& err) {
  std::vector<ScenarioCommand> commands;
  std::vector<std::string> texts;
  std::string line;
  bool framesBegun = false;
  for (int number = 1; std::getline(in, line); ++number) {
    ParsedLine parsed = ParseScenarioLine(line, number);
    if (!parsed.error.empty()) {
      err << name << ":" << number << ": " << parsed.error << "\n";
      return 2;
    }
    if (!parsed.command) continue;
    if (parsed.command->BeforeFirstFrame() && framesBegun) {
      err << name << ":" << number << ": " << parsed.command->name
          << ": must come before the first frame\n";
      return 2;
    }
    // Quit does not count as beginning the frames, in agreement with Execute, which handles it
    // before Start.
    if (!parsed.command->BeforeFirstFrame() && parsed.command->kind != CommandKind::Quit) {
      framesBegun = true;
    }
    commands.push_back(*parsed.command);
    // texts runs parallel to commands, so a failure can quote the script line as written.
    texts.push_back(line);
  }
  for (size_t i = 0; i < commands.size(); ++i) {
    // A quit requested by the host ends the script early and still returns 0.
    if (host_.QuitRequested()) break;
    CommandResult r = Execute(commands[i]);
    if (!r.ok) {
      err << name << ":" << commands[i].line << ": " << texts[i] << ": " << r.error << "\n";
      return r.exitCode;
    }
    if (!r.result.is_null()) out << Dump(r.result) << "\n" << std::flush;
    if (r.quit) break;
  }
  return 0;
}

// Answers each command or parse error with one JSON line and keeps going after failures; the
// return value is the highest exit code met. Blank and comment lines get no reply but still count
// in the line numbers.
int ScenarioDriver::RunInteractive(std::istream& in, std::ostream& out) {
  int status = 0;
  std::string line;
  // The quit request is tested before reading, so the loop does not block waiting for another line
  // once the program is closing.
  for (int number = 1; !host_.QuitRequested() && std::getline(in, line); ++number) {
    ParsedLine parsed = ParseScenarioLine(line, number);
    nlohmann::ordered_json reply;
    reply["line"] = number;
    if (!parsed.error.empty()) {
      reply["ok"] = false;
      reply["error"] = parsed.error;
      status = Worse(status, 2);
      out << Dump(reply) << "\n" << std::flush;
      continue;
    }
    if (!parsed.command) continue;
    reply["command"] = parsed.command->name;
    CommandResult r = Execute(*parsed.command);
    reply["ok"] = r.ok;
    if (!r.ok) {
      reply["error"] = r.error;
      status = Worse(status, r.exitCode);
    } else if (!r.result.is_null()) {
      reply["result"] = r.result;
    }
    // Flushed at once because the sender may wait for this reply before writing its next command.
    out << Dump(reply) << "\n" << std::flush;
    if (r.quit) break;
  }
  return status;
}

}  // namespace desktop
