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
  Type,
  Key,
  Get,
  Tree,
  Screens,
  Shot,
  ExpectVisible,
  ExpectText,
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
  std::string name;       // the command word as written
  std::string path;       // tap, type, get, tree, expect-visible, expect-text ("" = root for tree)
  std::string text;       // tap-text, type, expect-text, expect-toast, expect-log, shot (file)
  double number = 0;      // wait (seconds), dpi
  long long integer = 0;  // channel
  int width = 0, height = 0;  // size
  int dx = 0, dy = 0;         // swipe, window pixels with y up
  int keyCode = 0;            // key: 13, 27, 273 up, 274 down, 275 right, 276 left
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

// The names of a PATH: "a/b/*/**/c". Empty when the path is malformed (an empty name).
std::optional<std::vector<std::string>> SplitPath(const std::string& path);

}  // namespace desktop
