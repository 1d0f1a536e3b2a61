/*
 * Plays the front item of a queue through the single shared engine player and keeps two mirrored
 * sets of controls in step with it. Init settles the source: a path goes straight to PlayVideo,
 * while an address goes through the GetVideo task, which ends in PlayVideo too unless the download
 * fails. From then on the player's events drive length, errors and completion, and Update polls
 * time and keys each frame. The shared isPlay flag carries the wish to play across a download, so
 * it must be set before PlayVideo runs. CleanVP undoes all of this and has to run before the
 * screen goes.
 */
#include "video/VideoPlayCtrl.h"

#include <filesystem>

#include "account/WWW.h"
#include "data/UserTestInfoMod.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "ui/ToastSink.h"
#include "video/Help2Child.h"
#include "video/PlayerRules.h"
#include "video/Tips.h"
#include "video/VideoCache.h"
#include "video/VideoPlayerComponent.h"

namespace video {

namespace {

engine::VideoPlayer* Vp() {
  return VideoPlayerComponent::vp;
}

}  // namespace

// The empty test comes first because front() on an empty queue is undefined. The queue is moved
// only after both tests have passed.
VideoPlayCtrl* VideoPlayCtrl::Instantiate(ui::ParentCtrl* parent, std::vector<VideoInfo> queue,
                                          std::optional<std::string> question) {
  if (queue.empty() || (!queue.front().HasUrl() && !queue.front().HasPath())) {
    ui::ToastSink::Toast(kNoVideo);
    return nullptr;
  }
  return Base::Instantiate(parent, std::move(queue), std::move(question));
}

// Returns both control sets whatever the layout, so state written through this list stays equal on
// the left and the right.
std::vector<pkg::VideoPlay::UI_player*> VideoPlayCtrl::Players() const {
  auto* p = binding()->m_panel;
  return {p->m_Com_VideoLeft, p->m_Com_VideoRight};
}

void VideoPlayCtrl::Init() {
  ChildCtrl::Init();
  // The player reads Return (play / pause) and the side arrows (seek) itself, which are its
  // buttons' work; on a remote the focus keeps only back.
  remoteFocus.keyFilter = [](int key) { return key != input::FocusGrid::kBack; };
  remoteFocus.SetLight(false);
  auto* p = binding()->m_panel;
  const VideoInfo& item = config.front();
  bool stereo = item.type == VideoEnum::D3;
  p->m_vr->SetSelectedIndex(stereo ? 1 : 0);
  // Side by side, each control takes its half of the screen.
  p->m_Com_VideoLeft->SetScale(stereo ? 0.5 : 1, 1);
  // Set before any source is opened, since PlayVideo reads it to decide whether to start at once.
  VideoPlayerComponent::isPlay = true;
  Listen();
  // An address wins over a path when an item has both.
  if (!item.HasUrl()) {
    PlayVideo(engine::Paths::AssetDir() + "/" + item.path);
  } else {
    StartTask("GetVideo", GetVideo());
  }
  SetIsPlayPage(1);
  isHide = false;
  // The controls show for one second after opening; later key or pointer activity can grant three.
  HideLater(1);
}

void VideoPlayCtrl::AddBtn() {
  ChildCtrl::AddBtn();
  for (auto* c : Players()) {
    AddOnClick(c, [this](gui::EventContext&) { Panel(); });
    AddOnClick(c->m_Btn_Pause, [this](gui::EventContext&) { Btn_Pause(); });
    AddOnClick(c->m_Btn_Pause2, [this](gui::EventContext&) { Btn_Pause(); });
    AddOnClick(c->m_Btn_Start, [this](gui::EventContext&) { Btn_Start(); });
    AddOnClick(c->m_Btn_Start2, [this](gui::EventContext&) { Btn_Start(); });
    AddOnClick(c->m_Btn_Left, [this](gui::EventContext&) { Btn_Left(); });
    AddOnClick(c->m_Btn_Right, [this](gui::EventContext&) { Btn_Right(); });
    AddOnClick(c->m_Btn_Close, [this](gui::EventContext&) { Back(); });
  }
  // After a failed download the indicators offer another try.
  auto* p = binding()->m_panel;
  for (auto* load : {p->m_Lb_LoadLeft, p->m_Lb_LoadRight}) {
    AddOnClick(load, [this](gui::EventContext&) { Retry(); });
  }
}

// Drops earlier registrations first, so calling it twice does not deliver each event twice. The
// order of the three pushes is fixed: Unlisten removes by position.
void VideoPlayCtrl::Listen() {
  engine::VideoPlayer* vp = Vp();
  if (!vp) return;
  Unlisten();
  listeners_.push_back(
      vp->errorReceived.Add([this](const std::string& message) { OnError(message); }));
  listeners_.push_back(vp->prepareCompleted.Add([this] { OnPrepared(); }));
  listeners_.push_back(vp->loopPointReached.Add([this] { OnEnd(); }));
}

void VideoPlayCtrl::Unlisten() {
  engine::VideoPlayer* vp = Vp();
  // Ids are matched to events by index, so removal happens only with the full set of three. An
  // empty list, as after an earlier Unlisten, passes through harmlessly.
  if (vp && listeners_.size() == 3) {
    vp->errorReceived.Remove(listeners_[0]);
    vp->prepareCompleted.Remove(listeners_[1]);
    vp->loopPointReached.Remove(listeners_[2]);
  }
  listeners_.clear();
}

void VideoPlayCtrl::PlayVideo(const std::string& file) {
  binding()->m_panel->m_load->SetSelectedIndex(1);
  engine::VideoPlayer* vp = Vp();
  if (!vp) {
    engine::Log::Error("VideoPlay: there is no video player");
    return;
  }
  vp->Open(file);
  // Only a lone item loops; with more items queued, OnEnd moves on to the rest.
  vp->SetLooping(config.size() == 1);
  // If the user paused while the download was running, the file is opened but not started;
  // Btn_Start plays it later.
  if (VideoPlayerComponent::isPlay) vp->Play();
}

engine::Task VideoPlayCtrl::GetVideo() {
  const std::string url = config.front().url;
  const std::string cache = VideoCache::PathFor(url);
  if (url.find("https://") == std::string::npos) {
    PlayVideo(url);
    co_return;
  }
  std::error_code ec;
  // The error_code overload does not throw; a failed lookup simply counts as not cached.
  if (std::filesystem::is_regular_file(cache, ec)) {
    cacheFile_ = cache;
    PlayVideo(cache);
    co_return;
  }
  // Streamed to a temporary file beside the cache file, kept only once complete.
  const std::string temp = VideoCache::TempPathFor(url);
  // A leftover from an interrupted download is deleted so that the new one starts from nothing.
  VideoCache::Remove(temp);
  std::filesystem::create_directories(engine::Paths::DataDir(), ec);
  std::string address = Http2::WWW::www ? Http2::WWW::www->Get7NiuUrl(url) : url;
  engine::Log::Info("VideoPlay: downloading " + url);
  download_ = engine::WebRequest::Get(address);
  download_->SetDownloadFile(temp);
  download_->Send();
  // Also puts the loading text back over the failure text when this is a retry.
  SetDownloadBars(0);
  while (!download_->isDone()) {
    // Progress is a fraction, so 0.42 shows as 42.
    SetDownloadBars(download_->downloadProgress() * 100);
    co_await engine::NextFrame();
  }
  // Taking the request out of the member marks the transfer as over: a CleanVP from here on finds
  // download_ null and neither aborts it nor deletes its file.
  auto request = std::move(download_);
  std::string why;
  // Commit runs only if the completeness check passed, so a partial file does not reach the cache
  // path. Either failure fills why and leads to the same cleanup.
  if (!VideoCache::IsComplete(*request, &why) || !VideoCache::Commit(temp, cache, &why)) {
    VideoCache::Remove(temp);
    engine::Log::Error("VideoPlay: the download of " + url + " failed: " + why);
    ShowDownloadFailed();
    co_return;
  }
  SetDownloadBars(100);
  cacheFile_ = cache;
  PlayVideo(cache);
}

void VideoPlayCtrl::SetDownloadBars(double percent) {
  downloadPercent_ = percent;
  auto* p = binding()->m_panel;
  for (auto* load : {p->m_Lb_LoadLeft, p->m_Lb_LoadRight}) {
    load->m_Pb_Line->SetValue(percent);
    load->m_Pb_Line->m_text->SetText("视频加载中");
  }
}

void VideoPlayCtrl::ShowDownloadFailed() {
  downloadFailed_ = true;
  ui::ToastSink::Toast("视频下载失败");
  auto* p = binding()->m_panel;
  for (auto* load : {p->m_Lb_LoadLeft, p->m_Lb_LoadRight})
    load->m_Pb_Line->m_text->SetText(kDownloadFailed);
}

void VideoPlayCtrl::OnError(const std::string& message) {
  engine::Log::Error("VideoPlay: " + message);
  ui::ToastSink::Toast(kCannotPlay);
  // A cached file that does not play is not kept: the next opening downloads it again.
  if (!cacheFile_.empty()) {
    VideoCache::Remove(cacheFile_);
    cacheFile_.clear();
  }
}

// The length is read only now, when the player has finished preparing; it becomes the full range
// of both progress bars, which Update then fills with the current time.
void VideoPlayCtrl::OnPrepared() {
  engine::VideoPlayer* vp = Vp();
  for (auto* c : Players()) c->m_Pb_Line->SetMax(vp->length());
}

void VideoPlayCtrl::OnEnd() {
  engine::VideoPlayer* vp = Vp();
  // Counts as watched only from 99% of the frames: with 1000 frames, an event at frame 989 is
  // ignored and one at 990 is accepted.
  if (!vp || static_cast<double>(vp->frame()) < 0.99 * static_cast<double>(vp->frameCount()))
    return;
  const VideoInfo item = config.front();
  engine::Log::Info("loopPointReached " + std::to_string(item.videoIndex));
  data::UserTestInfoMod::AddUserTestInfo(item.videoIndex);
  if (config.size() < 2) {
    CleanVP();
    AnimClose(true);
    return;
  }
  // The parent and the remaining queue are taken into locals before Close, so opening the next
  // item does not depend on this screen's members.
  ui::ParentCtrl* parent = upper.get();
  auto rest = Help2Child::Rest(config);
  Close(false);
  Help2Child::To(parent, std::move(rest));
}

void VideoPlayCtrl::Update() {
  engine::VideoPlayer* vp = Vp();
  if (!vp || !binding()) return;
  for (auto* c : Players()) {
    c->m_Pb_Line->SetValue(vp->time());
    c->m_Pb_Line->m_time->SetText(PlayClock(vp->time()));
    c->m_time->SetText(PlayTimeText(vp->time(), vp->length()));
  }
  const engine::Input& in = engine::Runtime::Get().input();
  PlayerKeyFrame keys;
  keys.anyHeld = in.anyKey();
  keys.anyDown = in.anyKeyDown();
  keys.pointerHeld = in.GetPointer();
  keys.returnDown = in.GetKeyDown(engine::KeyCode::Return);
  keys.leftDown = in.GetKeyDown(engine::KeyCode::LeftArrow);
  keys.rightDown = in.GetKeyDown(engine::KeyCode::RightArrow);
  keys.leftHeld = in.GetKey(engine::KeyCode::LeftArrow);
  keys.rightHeld = in.GetKey(engine::KeyCode::RightArrow);
  // Turns the raw key state into actions; the branches below only carry them out. Passing isHide
  // lets the result depend on whether the controls are showing.
  PlayerKeyAction a = StepPlayerKeys(keys, buttonSwitch(), isHide, speed);
  if (a.restartHideTimer) HideLater(3);
  if (a.show) Show();
  if (a.toggle) {
    // The left control speaks for both because SetIsPlayPage always sets the pair together. Page 1
    // means playing, so a toggle then pauses.
    if (Players()[0]->m_isPlay->selectedIndex() == 1) {
      Btn_Pause();
    } else {
      Btn_Start();
    }
  }
  if (a.seek != 0) Seek(a.seek);
}

void VideoPlayCtrl::Seek(double seconds) {
  if (engine::VideoPlayer* vp = Vp()) vp->Seek(seconds);
}

void VideoPlayCtrl::SetIsPlayPage(int page) {
  for (auto* c : Players()) c->m_isPlay->SetSelectedIndex(page);
}

void VideoPlayCtrl::Btn_Start() {
  if (engine::VideoPlayer* vp = Vp()) vp->Play();
  VideoPlayerComponent::isPlay = true;
  SetIsPlayPage(1);
}

// Player, shared flag and button page change together, as in Btn_Start; changing one alone would
// make the next toggle act on a stale page.
void VideoPlayCtrl::Btn_Pause() {
  if (engine::VideoPlayer* vp = Vp()) vp->Pause();
  VideoPlayerComponent::isPlay = false;
  SetIsPlayPage(0);
}

void VideoPlayCtrl::Panel() {
  if (isHide) Show();
  Retry();
}

// The flag is cleared before the task starts, so a second tap does not begin another download.
// Without a failure this does nothing, which is why Panel can call it on every tap.
void VideoPlayCtrl::Retry() {
  if (!downloadFailed_) return;
  downloadFailed_ = false;
  StartTask("GetVideo", GetVideo());
}

void VideoPlayCtrl::Show() {
  auto* p = binding()->m_panel;
  // The hide animation is stopped first so that it does not keep running against the show
  // animation.
  p->m_Hide->Stop();
  p->m_Show->Play();
  isHide = false;
}

void VideoPlayCtrl::Hide() {
  binding()->m_panel->m_Hide->Play();
  isHide = true;
}

void VideoPlayCtrl::HideLater(double seconds) {
  // Keeps at most one hide pending: each call replaces the earlier timer, so the countdown
  // restarts from the latest activity.
  if (hideTimer_) CancelInvoke(hideTimer_);
  hideTimer_ = Invoke(seconds, [this] {
    hideTimer_ = 0;
    Hide();
  });
}

void VideoPlayCtrl::Back() {
  Btn_Pause();
  // The answer may arrive after this screen is gone; the token is checked before any member is
  // touched.
  auto alive = Lifetime();
  Tips::Instantiate(
      this,
      [this, alive](bool confirmed) {
        if (alive.expired()) return;
        if (confirmed) {
          CleanVP();
          AnimClose(true);
        } else {
          Btn_Start();
        }
      },
      title, false);
}

void VideoPlayCtrl::CleanVP() {
  // The task goes first because its loop dereferences download_ on every frame, and the pointer is
  // reset below.
  StopTask("GetVideo");
  if (download_) {
    download_->Abort();
    // The file name is read from the request, so this must come before the reset.
    VideoCache::Remove(download_->downloadFile());
    download_.reset();
  }
  // Events are disconnected before the stop, so nothing the player raises while stopping reaches
  // this screen.
  Unlisten();
  if (engine::VideoPlayer* vp = Vp()) vp->Stop();
}

void VideoPlayCtrl::Close(bool b) {
  // CleanVP may already have run from OnEnd or Back; a repeat finds no download and no listeners
  // and just stops the player again.
  CleanVP();
  Base::Close(b);
}

}  // namespace video
