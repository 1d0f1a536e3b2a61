// The video player: a file or an http/https address decoded by libmpv on its own threads and
// drawn by mpv's software renderer (on a thread of ours) into frame buffers; the frame loop takes
// only the newest finished frame, and the UI toolkit uploads it into a texture where a loader
// shows "video://<name>". libmpv is loaded the first time a player opens something.
//
// Two clocks. In real time (a window) mpv plays by itself, with sound. In simulated time
// (headless runs, tests) mpv stays paused and silent and the player moves it to the runtime's
// time every frame with exact seeks, waiting for that frame, so a 4 s clip ends after exactly 4
// simulated seconds and a screenshot shows the frame of the runtime's time.
//
// Events (prepared, end reached, error) are delivered on the frame loop. End reached fires when
// the position reaches the length: once for a plain video, at every loop for a looping one; while
// it runs, `time()` is the length and `frame()` the frame count.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class VideoClock { Simulated, RealTime };

// One finished picture: 32-bit pixels, bytes B, G, R, unused (SDL's RGB888 on little-endian).
struct VideoFrame {
  int width = 0;
  int height = 0;
  int stride = 0;
  const std::uint8_t* pixels = nullptr;
  std::uint64_t serial = 0;  // grows with every frame the renderer finishes; 0 = no picture
};

// A list of listeners with removable handles.
template <class... Args>
class VideoEvent {
 public:
  using Handle = std::uint64_t;
  Handle Add(std::function<void(Args...)> fn) {
    listeners_.push_back({next_, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
    return next_++;
  }
  void Remove(Handle h) {
    std::erase_if(listeners_, [h](const auto& l) { return l.first == h; });
  }
  void Clear() { listeners_.clear(); }
  std::size_t size() const { return listeners_.size(); }
  void Fire(Args... args) const {
    auto copy = listeners_;  // a listener may add or remove listeners
    for (auto& [id, fn] : copy) (*fn)(args...);
  }

 private:
  std::vector<std::pair<Handle, std::shared_ptr<std::function<void(Args...)>>>> listeners_;
  Handle next_ = 1;
};

struct VideoStats {
  std::uint64_t framesRendered = 0;    // finished by the software renderer
  std::uint64_t framesTaken = 0;       // taken by the frame loop
  std::uint64_t framesSuperseded = 0;  // finished but replaced before the frame loop took them
  std::int64_t decoderDrops = 0;       // mpv's own count of frames it dropped
};

class VideoPlayer {
 public:
  explicit VideoPlayer(std::string name = "main");
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // The live player of that name (loaders find their picture by it), or null.
  static VideoPlayer* Find(const std::string& name);
  // Set by the host before the first player opens (default: simulated).
  static void SetClock(VideoClock clock);
  static VideoClock Clock();
  // The sound output of real-time playback: "sdl" (the output the program's own sounds use)
  // or "" for none (no audio device). Simulated time never has sound.
  static void SetAudioOutput(std::string output);
  // Runs every live player's frame work; the runtime calls it once per frame.
  static void PollAll(double deltaTime);
  // Whether libmpv has been loaded into the process (it is, at the first Open).
  static bool LibraryLoaded();
  // In real time, starts loading libmpv on a thread of the player's own, so that a screen from
  // which a video is likely to be started can spare the first Open the load (which then waits
  // for a load in flight). Once per process; nothing in simulated time.
  static void Prepare();

  const std::string& name() const { return name_; }

  // A file path, a file:// URL or an http/https address. Starts loading at once; the player
  // stays paused until Play().
  void Open(const std::string& url);
  const std::string& url() const { return url_; }
  void Play();
  void Pause();
  // Unloads the video: no picture, no events, position 0.
  void Stop();
  bool isPlaying() const { return wantPlay_ && opened_ && !ended_; }
  bool isPrepared() const { return prepared_; }
  bool isLooping() const { return looping_; }
  void SetLooping(bool loop) { looping_ = loop; }

  double length() const { return length_; }
  double frameRate() const { return fps_; }
  std::int64_t frameCount() const { return frameCount_; }
  // Playback position in seconds and as a frame index (frame count at the end).
  double time() const { return position_; }
  std::int64_t frame() const;
  // Moves the position (clamped to 0..length).
  void SetTime(double seconds);
  void Seek(double deltaSeconds) { SetTime(position_ + deltaSeconds); }

  // The video's picture size (scaled down to fit 1920x1080 when bigger).
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixel size the picture is shown at: mpv renders at that size on its thread, so the
  // frame loop's copy is one to one (0 x 0 = the picture size). Capped at twice 1920x1080.
  void SetOutputSize(int width, int height);
  // The newest frame taken by the frame loop; stays valid until the next frame.
  const VideoFrame& CurrentFrame() const { return current_; }
  VideoStats stats() const;

  VideoEvent<const std::string&> errorReceived;
  VideoEvent<> prepareCompleted;
  VideoEvent<> loopPointReached;

  // Runs this player's frame work (PollAll calls it).
  void Poll(double deltaTime);

 private:
  struct Impl;
  bool EnsureStarted(std::string& error);
  void HandleEvents(double waitSeconds, bool untilRestart);
  void Refresh();
  void ReachEnd();
  void ShowPosition(double seconds);
  void WaitForFrame(std::uint64_t after, double seconds);
  void TakeFrame();
  void Fail(const std::string& message);
  void Flush();
  void UpdateRenderSize();

  std::string name_;
  std::unique_ptr<Impl> impl_;
  std::string url_;
  bool opened_ = false;
  bool prepared_ = false;
  bool wantPlay_ = false;
  bool looping_ = false;
  bool ended_ = false;
  double length_ = 0;
  double fps_ = 0;
  std::int64_t frameCount_ = 0;
  double position_ = 0;
  double shownPosition_ = -1;  // simulated clock: where mpv was last asked to stand
  int width_ = 0;
  int height_ = 0;
  int outW_ = 0, outH_ = 0;
  bool redrawPending_ = false;  // drawn again at a new size, not yet taken
  std::uint64_t redrawAfter_ = 0;
  VideoFrame current_;

  // Events gathered while mpv is polled, delivered after it.
  enum class Pending { Prepared, End, Error };
  std::vector<std::pair<Pending, std::string>> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::uint64_t generation_ = 0;  // counts Open and Stop: events of an older video are dropped
};

}  // namespace engine
