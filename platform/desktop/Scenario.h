// Scenario scripts: one command per line, as a tester drives the program. Parsing only; the
// ScenarioDriver runs the commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

enum class CommandKind {
  Size,
  Dpi,
  Channel,
  Now,
  Wait,
  Tap,
  TapText,
  Swipe,
  SwipeOn,
  Type,
  Key,
  KeyDown,
  KeyUp,
  TapAt,
  Open,
  Get,
  Tree,
  Screens,
  Focused,
  GetScene,
  Shot,
  ExpectRedrawSame,
  FrameCost,
  RecordFrames,
  RecordedFrames,
  WaitDrawn,
  ExpectVisible,
  ExpectText,
  ExpectField,
  ExpectToast,
  ExpectLog,
  Quit,
};

struct LocalDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct ScenarioCommand {
  CommandKind kind = CommandKind::Quit;
  int line = 0;
  std::string name;           // the command word as written
  std::string path;           // tap, type, get, tree, expect-visible, expect-text, expect-field,
                              // swipe-on
                              // ("" = root for tree)
  std::string field;          // expect-field: a `get` field, "global.width" for a nested one
  std::string text;           // tap-text, type, expect-text, expect-toast, expect-log, shot (file),
                              // open (the screen's name), key/key-down/key-up (the keys as written)
  double number = 0;          // wait (seconds), dpi
  long long integer = 0;      // channel
  int width = 0, height = 0;  // size
  int dx = 0, dy = 0;         // swipe, window pixels with y up
  int keyCode = 0;            // key: the main key's code (13, 27, 273 up, 274 down, ...)
  std::vector<int> keys;      // key, key-down, key-up: the modifiers' codes, then the main key's
  double atX = 0, atY = 0;    // tap-at, window pixels, origin top left, y down
  LocalDateTime now;

  // Commands that set up the screen facts and the clock must come before the first frame.
  bool BeforeFirstFrame() const;
};

struct ParsedLine {
  std::optional<ScenarioCommand> command;  // empty for blank and comment lines, and on error
  std::string error;                       // the reason a line does not parse
};

// Parses one line ('#' as the first non-blank character makes the line a comment).
ParsedLine ParseScenarioLine(const std::string& line, int lineNumber);

// The names of a PATH: "a/b/*/**/c/#3". Empty when the path is malformed (an empty name, or a
// '#' not followed by a child index).
std::optional<std::vector<std::string>> SplitPath(const std::string& path);

// A PATH name "#N" names the child at index N (from 0); the index, or -1 for any other name.
int ChildIndexName(const std::string& name);

// The engine's code of a key name ("enter", "space", "shift", "a", ...); 0 when unknown.
int KeyCodeOf(const std::string& name);

}  // namespace desktop
