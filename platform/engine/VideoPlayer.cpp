#include "engine/VideoPlayer.h"

#include <dlfcn.h>
#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

namespace {

// libmpv's functions, resolved from the shared library the first time a player starts, so a run
// that never plays a video never loads it.
struct MpvApi {
  decltype(&mpv_create) create = nullptr;
  decltype(&mpv_initialize) initialize = nullptr;
  decltype(&mpv_set_option_string) setOptionString = nullptr;
  decltype(&mpv_set_property_string) setPropertyString = nullptr;
  decltype(&mpv_get_property) getProperty = nullptr;
  decltype(&mpv_get_property_async) getPropertyAsync = nullptr;
  decltype(&mpv_command) command = nullptr;
  decltype(&mpv_observe_property) observeProperty = nullptr;
  decltype(&mpv_request_log_messages) requestLogMessages = nullptr;
  decltype(&mpv_wait_event) waitEvent = nullptr;
  decltype(&mpv_error_string) errorString = nullptr;
  decltype(&mpv_terminate_destroy) terminateDestroy = nullptr;
  decltype(&mpv_render_context_create) renderCreate = nullptr;
  decltype(&mpv_render_context_set_update_callback) renderSetUpdateCallback = nullptr;
  decltype(&mpv_render_context_update) renderUpdate = nullptr;
  decltype(&mpv_render_context_render) render = nullptr;
  decltype(&mpv_render_context_free) renderFree = nullptr;
};

std::mutex gApiMutex;
const MpvApi* gApi = nullptr;
std::string gApiError;

const MpvApi* LoadApi(std::string& error) {
  std::lock_guard lock(gApiMutex);
  if (gApi) return gApi;
  if (!gApiError.empty()) {
    error = gApiError;
    return nullptr;
  }
  void* lib = dlopen("libmpv.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) lib = dlopen("libmpv.so", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    gApiError = std::string("libmpv cannot be loaded: ") + (why ? why : "not found");
    error = gApiError;
    return nullptr;
  }
  static MpvApi api;
  bool ok = true;
  auto bind = [&](auto& fn, const char* symbol) {
    void* p = dlsym(lib, symbol);
    if (!p) ok = false;
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
  };
  bind(api.create, "mpv_create");
  bind(api.initialize, "mpv_initialize");
  bind(api.setOptionString, "mpv_set_option_string");
  bind(api.setPropertyString, "mpv_set_property_string");
  bind(api.getProperty, "mpv_get_property");
  bind(api.getPropertyAsync, "mpv_get_property_async");
  bind(api.command, "mpv_command");
  bind(api.observeProperty, "mpv_observe_property");
  bind(api.requestLogMessages, "mpv_request_log_messages");
  bind(api.waitEvent, "mpv_wait_event");
  bind(api.errorString, "mpv_error_string");
  bind(api.terminateDestroy, "mpv_terminate_destroy");
  bind(api.renderCreate, "mpv_render_context_create");
  bind(api.renderSetUpdateCallback, "mpv_render_context_set_update_callback");
  bind(api.renderUpdate, "mpv_render_context_update");
  bind(api.render, "mpv_render_context_render");
  bind(api.renderFree, "mpv_render_context_free");
  if (!ok) {
    gApiError = "libmpv lacks the functions of its client and render API";
    error = gApiError;
    return nullptr;
  }
  gApi = &api;
  return gApi;
}

std::vector<VideoPlayer*>& Registry() {
  static std::vector<VideoPlayer*> players;
  return players;
}

VideoClock gClock = VideoClock::Simulated;
std::string gAudioOutput;

// The largest picture the renderer makes; bigger videos are scaled down by mpv.
constexpr int kMaxWidth = 1920;
constexpr int kMaxHeight = 1080;
// Real-time limits of the simulated clock's waits for mpv (loading a file, an exact seek).
constexpr double kLoadWait = 10;
constexpr double kSeekWait = 2;

// Properties are observed or asked for without waiting: a plain read waits for mpv's player
// thread, which is busy while a file opens.
enum : std::uint64_t {
  kObserveTimePos = 1,
  kObserveEof,
  kObserveWidth,
  kObserveHeight,
  kReplyBase = 100
};

struct FrameBuffer {
  std::vector<std::uint8_t> storage;
  std::uint8_t* pixels = nullptr;  // 64-byte aligned inside storage
  int width = 0, height = 0, stride = 0;
  std::uint64_t serial = 0;

  void Ensure(int w, int h) {
    if (w == width && h == height && pixels) return;
    width = w;
    height = h;
    stride = (w * 4 + 63) / 64 * 64;
    storage.assign(static_cast<std::size_t>(stride) * h + 64, 0);
    auto addr = reinterpret_cast<std::uintptr_t>(storage.data());
    pixels = storage.data() + ((64 - addr % 64) % 64);
  }
};

}  // namespace

struct VideoPlayer::Impl {
  const MpvApi* api = nullptr;
  mpv_handle* mpv = nullptr;
  mpv_render_context* render = nullptr;
  std::thread thread;

  std::mutex m;
  std::condition_variable wake;      // to the render thread
  std::condition_variable finished;  // from the render thread
  bool quit = false;
  bool update = false;
  bool frameWaiting = false;
  bool haveFrame = false;
  bool busy = false;  // the render thread is updating or rendering  // a frame of the open file has
                      // been rendered
  int targetW = 0, targetH = 0;
  FrameBuffer buffers[3];
  alignas(64) std::uint8_t scrap[64] = {};
  int back = 0, ready = 1, front = 2;
  bool readyFresh = false;
  std::uint64_t serial = 0;
  VideoStats stats;

  // Frame-loop side.
  std::int64_t entry = 0;  // playlist entry of the file being played
  std::string lastError;
  double rtPosition = 0;
  bool rtEof = false;
  bool loaded = false;           // the file of `entry` has loaded and its facts have been asked for
  std::uint64_t generation = 0;  // of the facts asked for; older replies are ignored
  int replies = 0;
  double duration = 0;
  double fps = 0;
  std::int64_t frames = 0;
  std::int64_t dwidth = 0, dheight = 0;
  bool restarted = false;

  static void OnUpdate(void* self) {
    auto* s = static_cast<Impl*>(self);
    {
      std::lock_guard lock(s->m);
      s->update = true;
    }
    s->wake.notify_one();
  }

  void RenderLoop() {
    std::unique_lock lock(m);
    for (;;) {
      wake.wait(lock, [&] { return quit || update || (frameWaiting && targetW > 0); });
      if (quit) return;
      bool asked = update;
      update = false;
      busy = true;
      lock.unlock();
      bool newFrame = asked && (api->renderUpdate(render) & MPV_RENDER_UPDATE_FRAME);
      lock.lock();
      if (newFrame) frameWaiting = true;
      if (!frameWaiting) {
        Idle();
        continue;
      }
      if (targetW <= 0) {
        // The picture size is not known yet, but mpv applies a new video's configuration only
        // in a render, and holds its player until then: draw into a scrap pixel. The frame
        // stays waiting and is drawn properly once the size arrives.
        lock.unlock();
        RenderInto(scrap, 1, 1, 64);
        lock.lock();
        Idle();
        continue;
      }
      frameWaiting = false;
      int w = targetW, h = targetH;
      FrameBuffer& buffer = buffers[back];
      lock.unlock();
      buffer.Ensure(w, h);
      int rc = RenderInto(buffer.pixels, w, h, buffer.stride);
      lock.lock();
      if (rc < 0) {
        Idle();
        continue;
      }
      haveFrame = true;
      buffer.serial = ++serial;
      std::swap(back, ready);
      if (readyFresh) ++stats.framesSuperseded;
      readyFresh = true;
      ++stats.framesRendered;
      Idle();
    }
  }

  int RenderInto(std::uint8_t* pixels, int w, int h, std::size_t stride) {
    int size[2] = {w, h};
    char format[] = "bgr0";
    // Frames are drawn as soon as mpv hands them over; it paces them itself in real time.
    int block = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                 {MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, pixels},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    return api->render(render, params);
  }

  // Called with the lock held when the render thread goes back to waiting.
  void Idle() {
    busy = false;
    finished.notify_all();
  }

  // Waits (real time) until the renderer has finished a frame after `after` and has nothing
  // more in hand: mpv may hand over the frame before a seek's one first.
  bool WaitFrame(std::uint64_t after, double seconds) {
    std::unique_lock lock(m);
    return finished.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
      return serial > after && !busy && !update && !(frameWaiting && targetW > 0);
    });
  }

  std::uint64_t Serial() {
    std::lock_guard lock(m);
    return serial;
  }

  std::int64_t GetInt(const char* name, std::int64_t fallback) {
    std::int64_t v = 0;
    return api->getProperty(mpv, name, MPV_FORMAT_INT64, &v) >= 0 ? v : fallback;
  }
  void Command(std::initializer_list<const char*> args) {
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    api->command(mpv, argv.data());
  }

  ~Impl() {
    if (thread.joinable()) {
      {
        std::lock_guard lock(m);
        quit = true;
      }
      wake.notify_one();
      thread.join();
    }
    if (render) {
      api->renderSetUpdateCallback(render, nullptr, nullptr);
      api->renderFree(render);
    }
    if (mpv) api->terminateDestroy(mpv);
  }
};

VideoPlayer::VideoPlayer(std::string name) : name_(std::move(name)) {
  Registry().push_back(this);
}

VideoPlayer::~VideoPlayer() {
  *alive_ = false;
  std::erase(Registry(), this);
}

VideoPlayer* VideoPlayer::Find(const std::string& name) {
  for (VideoPlayer* p : Registry())
    if (p->name_ == name) return p;
  return nullptr;
}

void VideoPlayer::SetClock(VideoClock clock) {
  gClock = clock;
}
VideoClock VideoPlayer::Clock() {
  return gClock;
}
void VideoPlayer::SetAudioOutput(std::string output) {
  gAudioOutput = std::move(output);
}

void VideoPlayer::PollAll(double deltaTime) {
  auto players = Registry();
  for (VideoPlayer* p : players)
    if (std::find(Registry().begin(), Registry().end(), p) != Registry().end()) p->Poll(deltaTime);
}

namespace {

// A started libmpv player with the options of this program; null (and `error`) when it cannot
// be made. `audioOutput` "" means no sound.
mpv_handle* MakeHandle(const MpvApi* api, const std::string& audioOutput, std::string& error) {
  mpv_handle* mpv = api->create();
  if (!mpv) {
    error = "libmpv cannot make a player";
    return nullptr;
  }
  const bool sound = !audioOutput.empty();
  const std::pair<const char*, const char*> options[] = {
      {"vo", "libmpv"},
      {"hwdec", "no"},
      // Nothing of a desktop player's set-up: no configuration files, and none of the built-in
      // scripts (each would start a Lua interpreter of its own while the first file opens).
      {"config", "no"},
      {"load-scripts", "no"},
      {"ytdl", "no"},
      {"osc", "no"},
      {"load-stats-overlay", "no"},
      {"load-osd-console", "no"},
      {"load-auto-profiles", "no"},
      {"terminal", "no"},
      {"input-default-bindings", "no"},
      {"input-builtin-bindings", "no"},
      {"input-vo-keyboard", "no"},
      {"sub-auto", "no"},
      {"sid", "no"},
      {"audio-file-auto", "no"},
      {"keep-open", "yes"},
      {"idle", "yes"},
      {"pause", "yes"},
      {"hr-seek", "yes"},
      // The first picture comes out a frame or two sooner: two decoding threads (frame threads
      // hold pictures back, one per thread; clips are at most 1080p) and mpv's latency
      // shortcuts.
      {"vd-lavc-threads", "2"},
      {"video-latency-hacks", "yes"},
      // Pictures are scaled to the size they are shown at on the render thread.
      {"zimg-scaler", "bilinear"},
      {"ao", sound ? audioOutput.c_str() : "null"},
      {"aid", sound ? "auto" : "no"},
  };
  for (auto& [key, value] : options) api->setOptionString(mpv, key, value);
  if (api->initialize(mpv) < 0) {
    api->terminateDestroy(mpv);
    error = "libmpv cannot start";
    return nullptr;
  }
  return mpv;
}

// Loads libmpv and makes the first player's handle on a thread ahead of the first Open, which
// takes the handle (waiting for the thread when it is still at work). Joined at exit, so the
// process never ends inside the dynamic loader.
struct Preloader {
  std::once_flag once;
  std::thread thread;
  std::string audioOutput;  // the sound output the handle was made with
  mpv_handle* handle = nullptr;
  ~Preloader() {
    if (thread.joinable()) thread.join();
  }
};
Preloader& ThePreloader() {
  static Preloader preloader;
  return preloader;
}

// The handle made ahead for these settings, or null (then none was made, or for other ones).
mpv_handle* TakePreparedHandle(const MpvApi* api, const std::string& audioOutput) {
  Preloader& p = ThePreloader();
  if (p.thread.joinable()) p.thread.join();
  mpv_handle* h = std::exchange(p.handle, nullptr);
  if (h && p.audioOutput != audioOutput) {
    api->terminateDestroy(h);
    h = nullptr;
  }
  return h;
}

}  // namespace

void VideoPlayer::Prepare() {
  if (gClock != VideoClock::RealTime) return;
  Preloader& p = ThePreloader();
  std::call_once(p.once, [&p] {
    p.audioOutput = gAudioOutput;
    p.thread = std::thread([&p] {
      std::string error;
      if (const MpvApi* api = LoadApi(error)) p.handle = MakeHandle(api, p.audioOutput, error);
    });
  });
}

bool VideoPlayer::LibraryLoaded() {
  std::lock_guard lock(gApiMutex);
  return gApi != nullptr;
}

bool VideoPlayer::EnsureStarted(std::string& error) {
  if (impl_) return true;
  const MpvApi* api = LoadApi(error);
  if (!api) return false;
  auto impl = std::make_unique<Impl>();
  impl->api = api;
  const std::string audioOutput = gClock == VideoClock::RealTime ? gAudioOutput : std::string();
  impl->mpv = TakePreparedHandle(api, audioOutput);
  if (!impl->mpv) impl->mpv = MakeHandle(api, audioOutput, error);
  if (!impl->mpv) return false;
  api->requestLogMessages(impl->mpv, "error");
  api->observeProperty(impl->mpv, kObserveTimePos, "time-pos", MPV_FORMAT_DOUBLE);
  api->observeProperty(impl->mpv, kObserveEof, "eof-reached", MPV_FORMAT_FLAG);
  api->observeProperty(impl->mpv, kObserveWidth, "dwidth", MPV_FORMAT_INT64);
  api->observeProperty(impl->mpv, kObserveHeight, "dheight", MPV_FORMAT_INT64);
  char sw[] = MPV_RENDER_API_TYPE_SW;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, sw},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (api->renderCreate(&impl->render, impl->mpv, params) < 0) {
    impl->render = nullptr;
    error = "libmpv cannot make its software renderer";
    return false;
  }
  api->renderSetUpdateCallback(impl->render, &Impl::OnUpdate, impl.get());
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->RenderLoop(); });
  impl_ = std::move(impl);
  return true;
}

void VideoPlayer::Open(const std::string& url) {
  Stop();
  url_ = url;
  std::string error;
  if (url.empty()) {
    Fail("no video address");
    return;
  }
  if (!EnsureStarted(error)) {
    Fail(error);
    return;
  }
  opened_ = true;
  impl_->lastError.clear();
  impl_->rtPosition = 0;
  impl_->rtEof = false;
  impl_->api->setPropertyString(impl_->mpv, "pause", "yes");
  impl_->Command({"loadfile", url.c_str(), "replace"});
  if (gClock == VideoClock::Simulated) {
    // Headless: the load happens within this frame, so simulated time starts from a loaded file.
    std::uint64_t before = impl_->Serial();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLoadWait);
    while (opened_ && !prepared_ && std::chrono::steady_clock::now() < deadline)
      HandleEvents(0.05, false);
    if (prepared_) {
      WaitForFrame(before, kSeekWait);
      shownPosition_ = 0;
      TakeFrame();
    }
  }
}

void VideoPlayer::Play() {
  wantPlay_ = true;
  if (ended_) {
    ended_ = false;
    SetTime(0);
  }
  if (impl_ && opened_ && gClock == VideoClock::RealTime)
    impl_->api->setPropertyString(impl_->mpv, "pause", "no");
}

void VideoPlayer::Pause() {
  wantPlay_ = false;
  if (impl_ && opened_ && gClock == VideoClock::RealTime)
    impl_->api->setPropertyString(impl_->mpv, "pause", "yes");
}

void VideoPlayer::Stop() {
  if (impl_ && opened_) {
    impl_->Command({"stop"});
    impl_->api->setPropertyString(impl_->mpv, "pause", "yes");
  }
  ++generation_;
  redrawPending_ = false;
  opened_ = prepared_ = wantPlay_ = ended_ = false;
  length_ = fps_ = 0;
  frameCount_ = 0;
  position_ = 0;
  shownPosition_ = -1;
  width_ = height_ = 0;
  current_ = {};
  pending_.clear();
  if (impl_) {
    std::lock_guard lock(impl_->m);
    impl_->readyFresh = false;
    impl_->frameWaiting = false;
    impl_->haveFrame = false;
    impl_->targetW = impl_->targetH = 0;
  }
}

std::int64_t VideoPlayer::frame() const {
  if (fps_ <= 0) return 0;
  auto f = static_cast<std::int64_t>(std::floor(position_ * fps_ + 1e-6));
  return std::clamp<std::int64_t>(f, 0, frameCount_);
}

void VideoPlayer::SetTime(double seconds) {
  if (!opened_) return;
  double t = std::clamp(seconds, 0.0, std::max(0.0, length_));
  if (length_ > 0 && t < length_) ended_ = false;
  position_ = t;
  if (!prepared_) return;
  if (gClock == VideoClock::Simulated) {
    ShowPosition(t);
  } else {
    std::string arg = std::to_string(t);
    impl_->Command({"seek", arg.c_str(), "absolute+exact"});
    impl_->rtPosition = t;
    impl_->rtEof = false;
  }
}

VideoStats VideoPlayer::stats() const {
  if (!impl_) return {};
  std::lock_guard lock(impl_->m);
  VideoStats s = impl_->stats;
  s.decoderDrops = impl_->GetInt("frame-drop-count", 0);
  return s;
}

void VideoPlayer::SetOutputSize(int width, int height) {
  width = std::clamp(width, 0, 2 * kMaxWidth);
  height = std::clamp(height, 0, 2 * kMaxHeight);
  if (width <= 0 || height <= 0) width = height = 0;
  if (width == outW_ && height == outH_) return;
  outW_ = width;
  outH_ = height;
  UpdateRenderSize();
}

void VideoPlayer::UpdateRenderSize() {
  if (!impl_ || width_ <= 0 || height_ <= 0) return;
  int w = outW_ > 0 ? outW_ : width_, h = outH_ > 0 ? outH_ : height_;
  {
    std::lock_guard lock(impl_->m);
    if (impl_->targetW == w && impl_->targetH == h) return;
    // The frame on screen is drawn again at the new size; in simulated time the next frame
    // waits for it, so what is shown does not depend on how fast the render thread is.
    if (impl_->targetW > 0 && impl_->haveFrame) {
      impl_->frameWaiting = true;
      redrawAfter_ = impl_->serial;
      redrawPending_ = true;
    }
    impl_->targetW = w;
    impl_->targetH = h;
  }
  impl_->wake.notify_one();
}

void VideoPlayer::Fail(const std::string& message) {
  pending_.emplace_back(Pending::Error, message);
  opened_ = prepared_ = false;
}

void VideoPlayer::HandleEvents(double waitSeconds, bool untilRestart) {
  if (!impl_) return;
  const MpvApi* api = impl_->api;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  for (;;) {
    double left =
        std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    mpv_event* ev = api->waitEvent(impl_->mpv, std::max(0.0, left));
    if (ev->event_id == MPV_EVENT_NONE) return;
    switch (ev->event_id) {
      case MPV_EVENT_START_FILE:
        impl_->entry = static_cast<mpv_event_start_file*>(ev->data)->playlist_entry_id;
        impl_->loaded = false;
        break;
      case MPV_EVENT_FILE_LOADED: {
        // The facts of this file, asked for now, are answered for this file.
        impl_->loaded = true;
        impl_->replies = 0;
        std::uint64_t base = kReplyBase + (++impl_->generation) * 4;
        api->getPropertyAsync(impl_->mpv, base, "duration", MPV_FORMAT_DOUBLE);
        api->getPropertyAsync(impl_->mpv, base + 1, "container-fps", MPV_FORMAT_DOUBLE);
        api->getPropertyAsync(impl_->mpv, base + 2, "estimated-frame-count", MPV_FORMAT_INT64);
        break;
      }
      case MPV_EVENT_GET_PROPERTY_REPLY: {
        std::uint64_t base = kReplyBase + impl_->generation * 4;
        if (ev->reply_userdata < base || ev->reply_userdata >= base + 3) break;
        auto* prop = static_cast<mpv_event_property*>(ev->data);
        bool ok = ev->error >= 0;
        double d = ok && prop->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(prop->data) : 0;
        std::int64_t i =
            ok && prop->format == MPV_FORMAT_INT64 ? *static_cast<std::int64_t*>(prop->data) : 0;
        if (ev->reply_userdata == base) impl_->duration = std::max(0.0, d);
        if (ev->reply_userdata == base + 1) impl_->fps = std::max(0.0, d);
        if (ev->reply_userdata == base + 2) impl_->frames = std::max<std::int64_t>(0, i);
        ++impl_->replies;
        break;
      }
      case MPV_EVENT_END_FILE: {
        auto* end = static_cast<mpv_event_end_file*>(ev->data);
        if (end->playlist_entry_id != impl_->entry || !opened_) break;
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
          std::string message = api->errorString(end->error);
          if (!impl_->lastError.empty()) message += " (" + impl_->lastError + ")";
          Fail(message + ": " + url_);
          if (untilRestart) return;
        }
        break;
      }
      case MPV_EVENT_PLAYBACK_RESTART:
        impl_->restarted = true;
        if (untilRestart) return;
        break;
      case MPV_EVENT_PROPERTY_CHANGE: {
        auto* prop = static_cast<mpv_event_property*>(ev->data);
        double d = prop->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(prop->data) : -1;
        std::int64_t i =
            prop->format == MPV_FORMAT_INT64 ? *static_cast<std::int64_t*>(prop->data) : 0;
        switch (ev->reply_userdata) {
          case kObserveTimePos:
            if (d >= 0) impl_->rtPosition = d;
            break;
          case kObserveEof:
            impl_->rtEof = prop->format == MPV_FORMAT_FLAG && *static_cast<int*>(prop->data) != 0;
            break;
          case kObserveWidth:
            impl_->dwidth = i;
            break;
          case kObserveHeight:
            impl_->dheight = i;
            break;
        }
        break;
      }
      case MPV_EVENT_LOG_MESSAGE: {
        auto* msg = static_cast<mpv_event_log_message*>(ev->data);
        std::string text = msg->text ? msg->text : "";
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!text.empty()) impl_->lastError = text;
        break;
      }
      default:
        break;
    }
    if (opened_) Refresh();
    if (!untilRestart && waitSeconds > 0 && prepared_) return;
  }
}

void VideoPlayer::Refresh() {
  Impl& s = *impl_;
  if (s.dwidth > 0 && s.dheight > 0) {
    double scale = std::min({1.0, double(kMaxWidth) / s.dwidth, double(kMaxHeight) / s.dheight});
    int w = std::max(1, static_cast<int>(std::lround(s.dwidth * scale)));
    int h = std::max(1, static_cast<int>(std::lround(s.dheight * scale)));
    if (w != width_ || h != height_) {
      width_ = w;
      height_ = h;
      UpdateRenderSize();
    }
  }
  if (!s.loaded || s.replies < 3) return;
  length_ = s.duration;
  fps_ = s.fps > 0 ? s.fps : 30;
  frameCount_ = s.frames > 0 ? s.frames : static_cast<std::int64_t>(std::llround(length_ * fps_));
  if (!prepared_) {
    prepared_ = true;
    pending_.emplace_back(Pending::Prepared, std::string());
  }
}

void VideoPlayer::ShowPosition(double seconds) {
  if (!impl_ || !prepared_ || fps_ <= 0) return;
  // The frame on screen at `seconds`; past the end the last frame stays.
  double last = std::max(0.0, (frameCount_ - 1) / fps_);
  auto index = [&](double t) { return std::floor(std::min(t, last) * fps_ + 1e-6); };
  if (shownPosition_ >= 0 && index(seconds) == index(shownPosition_)) return;
  shownPosition_ = seconds;
  std::uint64_t before = impl_->Serial();
  std::string arg = std::to_string(index(seconds) / fps_);
  impl_->restarted = false;
  impl_->Command({"seek", arg.c_str(), "absolute+exact"});
  HandleEvents(kSeekWait, true);
  if (impl_->restarted && opened_) WaitForFrame(before, kSeekWait);
}

void VideoPlayer::WaitForFrame(std::uint64_t after, double seconds) {
  // The renderer needs the picture size, which arrives as an event: keep reading them.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (opened_ && std::chrono::steady_clock::now() < deadline) {
    HandleEvents(0, false);
    if (impl_->WaitFrame(after, 0.002)) return;
  }
}

void VideoPlayer::TakeFrame() {
  if (!impl_ || !opened_) return;
  std::lock_guard lock(impl_->m);
  if (!impl_->readyFresh) return;
  std::swap(impl_->front, impl_->ready);
  impl_->readyFresh = false;
  ++impl_->stats.framesTaken;
  const FrameBuffer& b = impl_->buffers[impl_->front];
  current_ = {b.width, b.height, b.stride, b.pixels, b.serial};
}

void VideoPlayer::ReachEnd() {
  position_ = length_;
  pending_.emplace_back(Pending::End, std::string());
}

void VideoPlayer::Flush() {
  if (pending_.empty()) return;
  auto events = std::move(pending_);
  pending_.clear();
  std::weak_ptr<bool> alive = alive_;
  const std::uint64_t generation = generation_;
  for (auto& [kind, message] : events) {
    // A listener may have destroyed the player, or stopped it or opened another video.
    if (alive.expired() || generation_ != generation) return;
    switch (kind) {
      case Pending::Prepared:
        prepareCompleted.Fire();
        break;
      case Pending::End:
        loopPointReached.Fire();
        break;
      case Pending::Error:
        errorReceived.Fire(message);
        break;
    }
  }
}

void VideoPlayer::Poll(double deltaTime) {
  if (impl_) HandleEvents(0, false);
  if (impl_ && opened_ && prepared_) {
    const std::uint64_t generation = generation_;
    bool reachedEnd = false;
    double carry = 0;
    if (gClock == VideoClock::Simulated) {
      if (wantPlay_ && !ended_) {
        double t = position_ + std::max(0.0, deltaTime);
        if (length_ > 0 && t >= length_) {
          reachedEnd = true;
          carry = t - length_;
        } else {
          position_ = t;
        }
      }
    } else {
      if (impl_->rtEof && !ended_) {
        reachedEnd = true;
        impl_->rtEof = false;
      } else if (!ended_) {
        position_ = std::clamp(impl_->rtPosition, 0.0, length_ > 0 ? length_ : 1e12);
      }
    }
    if (reachedEnd) {
      ReachEnd();
      std::weak_ptr<bool> alive = alive_;
      Flush();
      if (alive.expired()) return;
      // A listener may have stopped the player or opened another video.
      if (generation_ == generation && opened_) {
        if (looping_) {
          position_ = length_ > 0 ? std::fmod(carry, length_) : 0;
          if (gClock == VideoClock::RealTime) {
            impl_->Command({"seek", "0", "absolute+exact"});
            if (wantPlay_) impl_->api->setPropertyString(impl_->mpv, "pause", "no");
          }
        } else {
          ended_ = true;
        }
      }
    }
    if (gClock == VideoClock::Simulated && opened_ && prepared_) ShowPosition(position_);
  }
  if (redrawPending_ && impl_ && opened_ && gClock == VideoClock::Simulated) {
    redrawPending_ = false;
    WaitForFrame(redrawAfter_, kSeekWait);
  }
  TakeFrame();
  Flush();
}

}  // namespace engine
