/*
 * Checks how a single scenario line is turned into a command, without a driver or host.
 * ParseScenarioLine takes the text and its line number and has three outcomes: a command, an error
 * message, or neither for blank and comment lines. The tests go through these outcomes in turn,
 * reading first the path and text of a command, then its numeric fields, and finally the messages
 * for malformed lines.
 */
#include <gtest/gtest.h>

#include "desktop/Scenario.h"

using desktop::CommandKind;
using desktop::ParseScenarioLine;

TEST(ScenarioParse, CommandsAndTheirArguments) {
  struct Case {
    const char* line;
    CommandKind kind;
    const char* path;
    const char* text;
  };
  // Spaces around the arguments are dropped and those inside a text are kept. A "#" within a text
  // does not start a comment, and a type command without text is valid and gives an empty one.
  // File, screen and key names arrive in text, not in path.
  const Case cases[] = {
      {"wait 1.5", CommandKind::Wait, "", ""},
      {"tap Login/panel/Btn_Login", CommandKind::Tap, "Login/panel/Btn_Login", ""},
      {"  tap-text 登录 账号 ", CommandKind::TapText, "", "登录 账号"},
      {"type **/input_Phone 138 0000", CommandKind::Type, "**/input_Phone", "138 0000"},
      {"type **/input_Phone", CommandKind::Type, "**/input_Phone", ""},
      {"expect-text Hall/Text_Name 小明 #1", CommandKind::ExpectText, "Hall/Text_Name", "小明 #1"},
      {"expect-log opened Hall", CommandKind::ExpectLog, "", "opened Hall"},
      {"shot /tmp/a b.png", CommandKind::Shot, "", "/tmp/a b.png"},
      {"tree", CommandKind::Tree, "", ""},
      {"tree */panel", CommandKind::Tree, "*/panel", ""},
      {"get Lst_Box/#3/title", CommandKind::Get, "Lst_Box/#3/title", ""},
      {"open VisionFile", CommandKind::Open, "", "VisionFile"},
      {"expect-field **/Lb_Psw/title shown ** *", CommandKind::ExpectField, "**/Lb_Psw/title",
       "** *"},
      {"key-down shift", CommandKind::KeyDown, "", "shift"},
      {"key-up space", CommandKind::KeyUp, "", "space"},
      {"screens", CommandKind::Screens, "", ""},
      {"record-frames", CommandKind::RecordFrames, "", ""},
      {"recorded-frames", CommandKind::RecordedFrames, "", ""},
      {"wait-drawn", CommandKind::WaitDrawn, "", ""},
      {"quit", CommandKind::Quit, "", ""},
  };
  for (const Case& c : cases) {
    // 7 is an arbitrary line number; it must come back unchanged in the command, since the parser
    // sees one line at a time and cannot count.
    auto parsed = ParseScenarioLine(c.line, 7);
    // Stops the test here, because the checks below dereference the command.
    ASSERT_TRUE(parsed.command) << c.line << ": " << parsed.error;
    EXPECT_EQ(parsed.command->kind, c.kind) << c.line;
    EXPECT_EQ(parsed.command->path, c.path) << c.line;
    EXPECT_EQ(parsed.command->text, c.text) << c.line;
    EXPECT_EQ(parsed.command->line, 7);
  }
}

TEST(ScenarioParse, NumbersDirectionsKeysAndClock) {
  // Without a number a swipe covers 60 pixels, and a diagonal applies them to each axis: upleft
  // gives -60, 60. In a command dy is positive upwards, so "down 200" gives -200; window y runs
  // the other way, and the driver flips it when it sends the pointer.
  auto swipe = ParseScenarioLine("swipe upleft", 1).command;
  ASSERT_TRUE(swipe);
  EXPECT_EQ(swipe->dx, -60);
  EXPECT_EQ(swipe->dy, 60);
  auto down = ParseScenarioLine("swipe down 200", 1).command;
  ASSERT_TRUE(down);
  EXPECT_EQ(down->dx, 0);
  EXPECT_EQ(down->dy, -200);

  const std::pair<const char*, int> keys[] = {{"enter", 13}, {"esc", 27},    {"up", 273},
                                              {"down", 274}, {"right", 275}, {"left", 276}};
  for (auto [name, code] : keys) {
    auto k = ParseScenarioLine(std::string("key ") + name, 1).command;
    ASSERT_TRUE(k) << name;
    EXPECT_EQ(k->keyCode, code) << name;
  }

  // Modifiers first, then the key; letters and digits are their ASCII codes.
  const std::pair<const char*, std::vector<int>> chords[] = {
      {"key space", {32}}, {"key shift+left", {304, 276}}, {"key-down ctrl+alt+x", {306, 308, 120}},
      {"key-up 7", {55}},  {"key backspace", {8}},         {"key shift+tab", {304, 9}},
  };
  for (const auto& [line, codes] : chords) {
    auto k = ParseScenarioLine(line, 1).command;
    ASSERT_TRUE(k) << line;
    EXPECT_EQ(k->keys, codes) << line;
    EXPECT_EQ(k->keyCode, codes.back()) << line;
  }

  auto at = ParseScenarioLine("tap-at 12.5 700", 1).command;
  ASSERT_TRUE(at);
  EXPECT_EQ(at->kind, CommandKind::TapAt);
  EXPECT_DOUBLE_EQ(at->atX, 12.5);
  EXPECT_DOUBLE_EQ(at->atY, 700);

  auto size = ParseScenarioLine("size 1280x720", 1).command;
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 1280);
  EXPECT_EQ(size->height, 720);
  // Marks a setup command, which the driver refuses once a frame has been run for an earlier line.
  EXPECT_TRUE(size->BeforeFirstFrame());

  // 2024 is a leap year, so 29 February is accepted; the same day in 2023 is among the malformed
  // lines below.
  auto now = ParseScenarioLine("now 2024-02-29T23:59:58", 1).command;
  ASSERT_TRUE(now);
  EXPECT_EQ(now->now.year, 2024);
  EXPECT_EQ(now->now.day, 29);
  EXPECT_EQ(now->now.second, 58);

  auto channel = ParseScenarioLine("channel -5", 1).command;
  ASSERT_TRUE(channel);
  EXPECT_EQ(channel->integer, -5);
}

TEST(ScenarioParse, BlankAndCommentLinesAreNotCommands) {
  // A "#" counts as a comment after leading spaces and with no space behind it.
  for (const char* line : {"", "   ", "# wait 1", "  #tap x"}) {
    auto parsed = ParseScenarioLine(line, 1);
    EXPECT_FALSE(parsed.command) << line;
    // The empty error is what tells a line to skip from a malformed one, as both come back without
    // a command.
    EXPECT_TRUE(parsed.error.empty()) << line;
  }
}

TEST(ScenarioParse, MalformedLinesSayWhy) {
  // Numbers must use up their whole word and fit their range: "1s", "3.5" for a channel and
  // 99999999999, which exceeds 32 bits, are refused, not cut short. A negative tap-at position
  // fails here, while one beyond the window parses and is refused by the driver, which knows the
  // size.
  const std::pair<const char*, const char*> cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"wait", "wait: expects seconds"},
      {"wait -1", "wait: expects seconds"},
      {"wait 1s", "wait: expects seconds"},
      {"tap", "tap: expects a PATH"},
      {"tap a//b", "malformed PATH 'a//b'"},
      {"tap a b", "tap: expects one PATH"},
      {"tap-text", "tap-text: expects a TEXT"},
      {"swipe sideways", "swipe: expects a direction"},
      {"swipe up 0", "swipe: expects PIXELS"},
      {"swipe up ten", "swipe: expects PIXELS"},
      {"key f1", "key: expects enter, esc"},
      {"key shift+", "key: expects enter, esc"},
      {"key-down", "key-down: expects a key NAME"},
      {"key left+shift", "key: only shift, ctrl and alt may come before '+'"},
      {"key-up shift+shift", "key-up: names a key twice"},
      {"tap-at 10", "tap-at: expects window pixels X Y"},
      {"tap-at -1 5", "tap-at: expects window pixels X Y"},
      {"tap-at 1 2 3", "tap-at: expects window pixels X Y"},
      {"open", "open: expects one screen NAME"},
      {"open Hall Login", "open: expects one screen NAME"},
      {"tap Lst_Box/#x", "malformed PATH 'Lst_Box/#x'"},
      {"get Lst_Box/#-1", "malformed PATH"},
      {"get #", "malformed PATH"},
      {"size 1920", "size: expects WxH"},
      {"size 0x100", "size: expects WxH"},
      {"dpi 0", "dpi: expects a positive number"},
      {"channel 3.5", "channel: expects a 32-bit integer"},
      {"channel 99999999999", "channel: expects a 32-bit integer"},
      {"now 2023-02-29T10:00:00", "now: expects YYYY-MM-DDTHH:MM:SS"},
      {"now 2024-01-01 10:00:00", "now: expects YYYY-MM-DDTHH:MM:SS"},
      {"now 2024-01-01T24:00:00", "now: expects YYYY-MM-DDTHH:MM:SS"},
      {"shot", "shot: expects a FILE"},
      {"record-frames 10", "record-frames: takes no arguments"},
      {"wait-drawn 1", "wait-drawn: takes no arguments"},
      {"screens all", "screens: takes no arguments"},
      {"expect-text", "expect-text: expects a PATH"},
  };
  for (auto [line, reason] : cases) {
    auto parsed = ParseScenarioLine(line, 3);
    EXPECT_FALSE(parsed.command) << line;
    // Looks for the reason anywhere in the message, so a case may give just the part that matters
    // to it.
    EXPECT_NE(parsed.error.find(reason), std::string::npos) << line << " -> " << parsed.error;
  }
}
