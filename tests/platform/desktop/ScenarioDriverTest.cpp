/*
 * Plays scenario scripts through ScenarioDriver against an in-memory host and checks what reached
 * it, in which frame, and what was reported back. FakeHost holds a FakeScene: pointer, key and
 * open-screen calls collect in a pending string, and the next Frame moves that string to the event
 * list, so such an entry stands for the input one frame received. The driver sees the scene
 * through snapshots, which show typed text as soon as it arrives. PlayFile runs a script in file
 * mode and hands back the return code and both output streams; one test uses the interactive mode,
 * which answers in JSON.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "desktop/ScenarioDriver.h"
#include "engine/Log.h"

using namespace desktop;

namespace {

// A UI of two buttons and a text input whose state the fake host changes as input arrives, so
// the tests see what reached the "program" and in what order, frame by frame.
class FakeScene : public SceneQuery {
 public:
  // Builds the tree afresh on each call, so a snapshot taken after typing shows the current
  // inputText. Nodes are copied into the children lists, so their fields must be set before that.
  // The root is not part of a path: scripts write Login/Btn_Login.
  SceneNode Snapshot() const override {
    SceneNode root;
    root.kind = "root";
    root.name = "GRoot";
    root.global = {0, 0, 1920, 1080};
    SceneNode login;
    login.kind = "component";
    login.name = "Login";
    SceneNode button;
    button.kind = "button";
    button.name = "Btn_Login";
    button.text = "登录";
    // Left, top, width, height. The centre is 100 + 300/2 = 250 and 200 + 120/2 = 260, the point
    // the tap tests expect.
    button.global = {100, 200, 300, 120};
    SceneNode input;
    // Must equal the id that FocusAndClear accepts, or the type command could not focus this
    // field.
    input.id = 7;
    input.kind = "textinput";
    input.name = "input_Phone";
    input.textInput = true;
    input.text = inputText;
    input.global = {1000, 500, 400, 100};
    SceneNode hidden;
    hidden.kind = "button";
    hidden.name = "Btn_Hidden";
    hidden.visible = false;
    login.children = {button, input, hidden};
    root.children = {login};
    return root;
  }
  std::vector<std::string> Screens() const override { return {"Login"}; }
  std::vector<Toast> Toasts() const override { return toasts; }
  // Clearing here is what removes "old" before typing; otherwise the new characters would be
  // appended to it.
  bool FocusAndClear(uint64_t id) override {
    if (id != 7) return false;
    inputText.clear();
    return true;
  }
  std::string inputText = "old";
  std::vector<Toast> toasts;
};

// Records in two ways: the window, channel, clock and screenshot calls write to events at once,
// while Pointer, Key and OpenScreen wait in pending until a Frame. Input sent without a following
// frame is therefore missing from events, and the test notices.
class FakeHost : public DriverHost {
 public:
  void SetWindowSize(int w, int h) override {
    events.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
  }
  void SetDpi(double) override { events.push_back("dpi"); }
  void SetChannel(long long c) override { events.push_back("channel " + std::to_string(c)); }
  void SetLocalNow(const LocalDateTime&) override { events.push_back("now"); }
  // The counter goes up first, so the first frame is number 1. Input pending from before the call
  // becomes a single entry, and a frame without input adds none, which keeps waits out of the
  // event list.
  void Frame() override {
    ++frames;
    if (!pending.empty()) events.push_back(pending);
    pending.clear();
    // With toastAtFrame at 10 the toast is set in frame 10 and removed in frame 13. The log line
    // gives expect-log something to find.
    if (frames == toastAtFrame) {
      scene.toasts = {{1, "密码错误"}};
      engine::Log::Info("showing a toast");
    }
    if (frames == toastAtFrame + 3) scene.toasts.clear();
  }
  // The number after @ is the count of frames already run when the call is made: "down 250,260@1"
  // is sent after frame 1 and delivered by frame 2.
  void Pointer(double x, double y, bool down) override {
    std::ostringstream s;
    s << (down ? "down " : "up ") << x << "," << y << "@" << frames;
    pending += (pending.empty() ? "" : ";") + s.str();
  }
  // Key entries carry no frame number. Keys sent before the same frame are joined by ";", which
  // lets the chord tests check their order.
  void Key(int code, bool down) override {
    pending +=
        (pending.empty() ? "" : ";") + std::string(down ? "key+" : "key-") + std::to_string(code);
  }
  // Goes straight into the input's text instead of pending, so typing leaves no entry in events.
  void Text(const std::string& t) override { scene.inputText += t; }
  bool SavePng(const std::string& file, std::string& error) override {
    if (file.find("/nonexistent/") != std::string::npos) {
      error = "no such folder";
      return false;
    }
    events.push_back("shot " + file);
    return true;
  }
  // Matches the root's size in FakeScene. Swipes begin at the centre, 960,540, and tap-at is
  // checked against these bounds.
  int WindowWidth() const override { return 1920; }
  int WindowHeight() const override { return 1080; }
  SceneQuery& Scene() override { return scene; }
  bool QuitRequested() const override { return false; }
  bool OpenScreen(const std::string& name, std::string& error) override {
    if (name != "VisionFile") {
      error = "no screen is registered as " + name;
      return false;
    }
    pending += (pending.empty() ? "" : ";") + ("open " + name + "@" + std::to_string(frames));
    return true;
  }

  FakeScene scene;
  int frames = 0;
  // -1 means no toast, because the frame count starts at 0 and goes up.
  int toastAtFrame = -1;
  std::string pending;
  std::vector<std::string> events;
};

// The code is 0 when the script ran through, 1 when a command failed while running and 2 when a
// line was malformed or out of place.
struct Played {
  int code;
  std::string out, err;
};

// The driver is new for each call, but the host belongs to the caller, who can inspect its frames,
// events and text afterwards. "s.txt" is just the name that error messages begin with; the script
// is read from the string.
Played PlayFile(FakeHost& host, const std::string& script) {
  ScenarioDriver driver(host);
  std::istringstream in(script);
  std::ostringstream out, err;
  int code = driver.RunFile(in, "s.txt", out, err);
  return {code, out.str(), err.str()};
}

}  // namespace

TEST(ScenarioDriver, WaitRunsThirtyFramesASecondAfterTheFirstFrame) {
  // The leading 1 is the first frame, which even "wait 0" brings about, while setup commands alone
  // run none. Fractions round up to a whole frame: 0.01 s * 30 = 0.3 gives one frame, 2 in total.
  const std::pair<const char*, int> cases[] = {{"wait 1\n", 1 + 30},
                                               {"wait 2.5\n", 1 + 75},
                                               {"wait 0\n", 1},
                                               {"wait 0.01\n", 2},
                                               {"size 800x600\n# nothing runs\n", 0}};
  for (auto [script, frames] : cases) {
    FakeHost host;
    EXPECT_EQ(PlayFile(host, script).code, 0) << script;
    EXPECT_EQ(host.frames, frames) << script;
  }
}

TEST(ScenarioDriver, TapsSwipesAndKeysArriveAsInputOverFrames) {
  FakeHost host;
  // The swipe covers 60 pixels on each axis in six steps of 10, from 960,540 to 1020,480; the
  // release repeats the last position one frame later.
  Played r = PlayFile(host, "tap Login/Btn_Login\ntap-text 登录\nswipe upright 60\nkey esc\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> expected = {
      // Pressed in one frame and released in the next, at the centre of the button.
      "down 250,260@1", "up 250,260@2", "down 250,260@3", "up 250,260@4",
      // Up and right from the window's centre: y shrinks on the window as the drag goes up.
      "down 960,540@5", "down 970,530@6", "down 980,520@7", "down 990,510@8", "down 1000,500@9",
      "down 1010,490@10", "down 1020,480@11", "up 1020,480@12", "key+27", "key-27"};
  EXPECT_EQ(host.events, expected);
}

TEST(ScenarioDriver, TypeFocusesClearsAndTypesCharacterByCharacter) {
  FakeHost host;
  // The text is the rest of the line, space included. It is typed by characters, not bytes: "1 3号"
  // is 4 characters but 6 bytes in UTF-8.
  Played r = PlayFile(host, "type **/input_Phone 1 3号\nexpect-text Login/input_Phone 1 3号\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(host.scene.inputText, "1 3号");
  EXPECT_EQ(host.frames, 1 + 2 + 4);  // first frame, the tap, one frame per character

  FakeHost other;
  r = PlayFile(other, "type Login/Btn_Login x\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("is a button, not a text input"), std::string::npos) << r.err;
}

TEST(ScenarioDriver, FailuresNameTheLineAndWhatWasSeen) {
  struct Case {
    const char* script;
    int code;
    const char* err;
  };
  const Case cases[] = {
      {"wait 1\n\nexpect-text Login/Btn_Login 注册\n", 1,
       "s.txt:3: expect-text Login/Btn_Login 注册: expected text \"注册\", saw \"登录\""},
      {"tap Login/panel/Btn_Next\n", 1,
       "s.txt:1: tap Login/panel/Btn_Next: no object at Login/panel/Btn_Next; nearest existing: "
       "Login"},
      {"expect-visible Nope\n", 1, "nearest existing: (root)"},
      {"expect-visible **/Btn_Hidden\n", 1, "**/Btn_Hidden is not visible"},
      {"tap-text 注册\n", 1, "no visible button or label shows \"注册\""},
      {"expect-log no such line anywhere\n", 1, "no log line contains \"no such line anywhere\""},
      {"expect-toast 密码错误\n", 1, "toasts seen: none"},
      {"shot /nonexistent/x.png\n", 1, "cannot write /nonexistent/x.png: no such folder"},
      {"expect-field Login/Btn_Login text 注册\n", 1, "expected text 注册, saw \"登录\""},
      {"expect-field Login/Btn_Login global.width 301\n", 1, "expected global.width 301, saw 300"},
      {"expect-field Login/Btn_Login visible false\n", 1, "expected visible false, saw true"},
      {"expect-field Login/Btn_Login selected true\n", 1,
       "no field selected (there are: kind, name, x, y, width, height, global, scaleX"},
      {"expect-field Login/Btn_Login global.z 1\n", 1,
       "no field global.z (there are: x, y, width, height)"},
      {"expect-field Login/Btn_Login text\n", 2, "expect-field: expects PATH FIELD VALUE"},
      {"wait 1\nsize 10x10\n", 2, "s.txt:2: size: must come before the first frame"},
      {"wait 1\nwait x\n", 2, "s.txt:2: wait: expects seconds"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    Played r = PlayFile(host, c.script);
    EXPECT_EQ(r.code, c.code) << c.script;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.script << " -> " << r.err;
    // The whole script is checked before the first frame: "wait 1" followed by "wait x" runs no
    // frame, although its first line is valid.
    if (c.code == 2) {
      EXPECT_EQ(host.frames, 0) << "a malformed script runs nothing";
    }
  }
}

TEST(ScenarioDriver, ExpectationsThatHold) {
  FakeHost host;
  // The toast is gone after frame 13 and the wait ends at frame 31, so expect-toast holds only if
  // the driver remembers toasts from the frames it ran.
  host.toastAtFrame = 10;
  Played r = PlayFile(
      host,
      "size 1280x720\nchannel 1500\nwait 1\nexpect-visible **/Btn_Login\n"
      "expect-log showing a\nexpect-toast 密码错误\nexpect-field Login/Btn_Login text 登录\n"
      "expect-field Login/Btn_Login global.height 120.0\n"
      "expect-field Login/Btn_Hidden visible false\nshot /tmp/a.png\nquit\nwait 5\n");
  EXPECT_EQ(r.code, 0) << r.err;
  // The toast showed for three frames during the wait and was gone when asked about.
  EXPECT_EQ(host.frames, 31);  // nothing runs after quit
  std::vector<std::string> expected = {"size 1280x720", "channel 1500", "shot /tmp/a.png"};
  EXPECT_EQ(host.events, expected);
}

TEST(ScenarioDriver, InteractiveAnswersEveryCommandWithOneJsonLine) {
  FakeHost host;
  ScenarioDriver driver(host);
  std::istringstream in(
      "screens\n# a comment\nget Login/Btn_Login\nbogus\nexpect-visible x\nquit\nscreens\n");
  std::ostringstream out;
  int code = driver.RunInteractive(in, out);
  EXPECT_EQ(code, 2);
  std::istringstream lines(out.str());
  std::vector<nlohmann::json> replies;
  // The parser throws on anything but one complete JSON value, so this also proves that no reply
  // spans several lines.
  for (std::string line; std::getline(lines, line);) replies.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(replies.size(), 5u) << out.str();
  EXPECT_EQ(replies[0]["result"], nlohmann::json::array({"Login"}));
  EXPECT_EQ(replies[0]["line"], 1);
  EXPECT_EQ(replies[1]["result"]["text"], "登录");
  EXPECT_EQ(replies[1]["result"]["global"]["width"], 300);
  EXPECT_EQ(replies[2]["ok"], false);
  EXPECT_EQ(replies[2]["line"], 4);
  EXPECT_EQ(replies[3]["ok"], false);
  EXPECT_NE(replies[3]["error"].get<std::string>().find("nearest existing"), std::string::npos);
  EXPECT_EQ(replies[4]["command"], "quit");
}

TEST(ScenarioDriver, KeysChordsAndHeldKeysGoDownAndUpInFingerOrder) {
  struct Case {
    const char* script;
    std::vector<std::string> events;  // what each frame after the first received
  };
  // Each string is what one frame received: the keys of a chord go down together in one frame and
  // come up in another, in reverse order.
  const Case cases[] = {
      {"key space\n", {"key+32", "key-32"}},
      // The modifier goes down first and comes up last.
      {"key shift+left\n", {"key+304;key+276", "key-276;key-304"}},
      // Held across frames: the wait's frames see no new key events.
      {"key-down right\nwait 0.1\nkey-up right\n", {"key+275", "key-275"}},
      // A key while a modifier is held: the modifier is neither pressed nor released again.
      {"key-down shift\nkey tab\nkey-up shift\n", {"key+304", "key+9", "key-9", "key-304"}},
      {"key-down ctrl+a\nkey-up ctrl+a\n", {"key+306;key+97", "key-97;key-306"}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    Played r = PlayFile(host, c.script);
    EXPECT_EQ(r.code, 0) << c.script << r.err;
    EXPECT_EQ(host.events, c.events) << c.script;
  }

  // A key-up needs its whole chord held: with shift down but left not, "shift+left" is refused.
  const std::pair<const char*, const char*> refused[] = {
      {"key-up esc\n", "s.txt:1: key-up esc: esc is not held (key-down presses a key)"},
      {"key-down esc\nkey-down esc\n", "s.txt:2: key-down esc: esc is held already"},
      {"key-down shift\nkey-up shift+left\n", "shift+left is not held"},
  };
  for (auto [script, error] : refused) {
    FakeHost host;
    Played r = PlayFile(host, script);
    EXPECT_EQ(r.code, 1) << script;
    EXPECT_NE(r.err.find(error), std::string::npos) << script << " -> " << r.err;
  }
}

TEST(ScenarioDriver, TapAtPressesAWindowPixelAndOpenAsksTheHost) {
  FakeHost host;
  // Zero is inside the window and the size itself is outside, so 1079.5 passes where 1080 is
  // refused below. The open is stamped @3 because the first frame and the two of the tap ran
  // before it.
  Played r = PlayFile(host, "tap-at 0 1079.5\nopen VisionFile\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> expected = {"down 0,1079.5@1", "up 0,1079.5@2",
                                             "open VisionFile@3"};
  EXPECT_EQ(host.events, expected);
  EXPECT_EQ(host.frames, 4) << "open runs a frame for the screen to appear";

  // These lines are well formed and fail while running, hence code 1: the window size and the
  // known screens come from the host.
  const std::pair<const char*, const char*> refused[] = {
      {"tap-at 1920 10\n", "1920,10 lies outside the 1920x1080 window"},
      {"tap-at 5 1080\n", "5,1080 lies outside the 1920x1080 window"},
      {"open Nowhere\n", "s.txt:1: open Nowhere: no screen is registered as Nowhere"},
  };
  for (auto [script, error] : refused) {
    FakeHost other;
    r = PlayFile(other, script);
    EXPECT_EQ(r.code, 1) << script;
    EXPECT_NE(r.err.find(error), std::string::npos) << script << " -> " << r.err;
    EXPECT_TRUE(other.events.empty()) << script;
  }
}
