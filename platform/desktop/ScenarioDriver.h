// Plays scenario commands against the running program: frames, pointer and key input through the
// host's real input path, and questions about the UI answered from a SceneQuery snapshot.
#pragma once

#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "desktop/Scenario.h"
#include "desktop/SceneQuery.h"

namespace desktop {

// What the driver needs of the program it drives.
class DriverHost {
 public:
  virtual ~DriverHost() = default;
  // Screen facts and the clock, applied before the first frame.
  virtual void SetWindowSize(int width, int height) = 0;
  virtual void SetDpi(double dpi) = 0;
  virtual void SetChannel(long long channel) = 0;
  virtual void SetLocalNow(const LocalDateTime& now) = 0;
  // Runs one frame: input fed since the last frame, the runtime's step, rendering.
  virtual void Frame() = 0;
  virtual int FramesPerSecond() const { return 30; }
  // Window pixels, origin top left, y down; takes effect in the next frame.
  virtual void Pointer(double x, double y, bool down) = 0;
  virtual void Key(int code, bool down) = 0;
  virtual void Text(const std::string& utf8) = 0;
  virtual bool SavePng(const std::string& file, std::string& error) = 0;
  virtual int WindowWidth() const = 0;
  virtual int WindowHeight() const = 0;
  virtual SceneQuery& Scene() = 0;
  // Opens a registered main screen by name, as the application's own buttons do. False with
  // `error` set when there is no such screen, it is open already, or it did not open.
  virtual bool OpenScreen(const std::string& name, std::string& error) {
    error = "this program has no screens to open (" + name + ")";
    return false;
  }
  // The program asked to end (Application quit, the window closed).
  virtual bool QuitRequested() const = 0;
  // Brings the picture up to date as a frame would and counts the pixels that differ from the
  // whole picture drawn afresh. False with `error` set when there is no picture to compare.
  virtual bool CountRedrawDifferences(long long& differing, std::string& error) {
    differing = 0;
    error = "this program has no picture to compare";
    return false;
  }
  // Draws and presents `frames` frames with the whole picture drawn afresh, then `frames` frames
  // in which nothing changed, and reports each kind's median and slowest time in milliseconds.
  virtual bool MeasureFrames(int frames, nlohmann::ordered_json& out, std::string& error) {
    (void)frames;
    (void)out;
    error = "this program draws no frames to measure";
    return false;
  }
  // From now on every frame's time is kept (whatever command runs it), until RecordedFrames
  // answers them: how many frames ran, and each one that drew something, in order, with its
  // time in milliseconds and the pixels it drew again.
  virtual bool RecordFrames(std::string& error) {
    error = "this program draws no frames to measure";
    return false;
  }
  virtual bool RecordedFrames(nlohmann::ordered_json& out, std::string& error) {
    (void)out;
    error = "this program draws no frames to measure";
    return false;
  }
  // Whether the last frame only made pictures for the next ones and left the picture as it was
  // (the tree has changed in ways not drawn yet).
  virtual bool PictureBehind() const { return false; }
};

struct CommandResult {
  bool ok = true;
  bool quit = false;
  int exitCode = 0;  // 1 a failed expectation or command, 2 a command out of place
  std::string error;
  nlohmann::ordered_json result;  // null when the command answers nothing
};

class ScenarioDriver {
 public:
  // `earlierLog` holds the lines logged before the driver existed (start-up), for expect-log.
  explicit ScenarioDriver(DriverHost& host, std::vector<std::string> earlierLog = {});
  ~ScenarioDriver();

  // Plays a whole script. Every line is parsed before anything runs, so a malformed line stops
  // the run with exit code 2 before the first frame. Results of get/tree/screens go to `out`,
  // failures to `err` as "<file>:<line>: <command>: <what was seen>". Returns the exit code.
  int RunFile(std::istream& in, const std::string& name, std::ostream& out, std::ostream& err);

  // Reads commands line by line and answers each with one JSON line on `out`. A failure is
  // answered and the session goes on; the exit code is the worst seen (2 over 1 over 0).
  int RunInteractive(std::istream& in, std::ostream& out);

  CommandResult Execute(const ScenarioCommand& command);
  bool Started() const { return started_; }
  // A `quit` command has run.
  bool QuitCommanded() const { return quit_; }
  // The first frame; run by the first command that needs one.
  void Start();

  // Called after every frame: the driver remembers the toasts it has seen.
  void AfterFrame();

 private:
  CommandResult Fail(std::string error, int exitCode = 1);
  const SceneNode* Locate(const SceneNode& root, const std::string& path, bool mustBeVisible,
                          std::string& error);
  void Frames(int count);
  void TapAt(double x, double y);
  CommandResult Keys(const ScenarioCommand& command);

  DriverHost& host_;
  bool started_ = false;
  bool quit_ = false;
  int logSink_ = 0;
  std::vector<std::string> logLines_;
  // Every toast that has shown, in order, until an expect-toast takes it.
  std::vector<std::string> toastsSeen_;
  std::set<uint64_t> toastIds_;
  // Keys pressed by key-down and not yet released.
  std::set<int> held_;
};

// Whether a `get` answer's field (dotted for a nested one: "global.width") shows `expected`: a
// string exactly, a number within a millionth, anything else (true, false, objects) as JSON text.
// `error` says what was seen when it does not.
bool FieldHolds(const nlohmann::ordered_json& properties, const std::string& field,
                const std::string& expected, std::string& error);

// Splits UTF-8 text into its characters (one string each), as keys are typed.
std::vector<std::string> Utf8Characters(const std::string& text);

}  // namespace desktop
