/*
 * Holds the program's current audio and two implementations that wrap or replace a real device.
 * SilentAudio works out from the runtime's clock whether its background clip would still be
 * playing. DeferredAudio stores requests until Open creates the device, replays them into it once
 * and from then on forwards every playback call, so its own stored fields go stale.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <filesystem>

#include "engine/Runtime.h"

namespace engine {
namespace {

std::shared_ptr<Audio>& CurrentAudio() {
  static std::shared_ptr<Audio> audio = std::make_shared<SilentAudio>();
  return audio;
}

double Now() {
  return Runtime::Get().clock().realtimeSinceStartup();
}

}  // namespace

Audio& Audio::Current() {
  return *CurrentAudio();
}

void Audio::Use(std::shared_ptr<Audio> audio) {
  // Null falls back to silence, so Current can dereference without a check.
  CurrentAudio() = audio ? std::move(audio) : std::make_shared<SilentAudio>();
}

// The length stays 0, so SilentAudio reports such a clip as playing until it is paused or stopped.
AudioClip Audio::FromFile(const std::string& path) {
  AudioClip clip;
  clip.name = std::filesystem::path(path).stem().string();
  clip.path = path;
  return clip;
}

void SilentAudio::PlayOneShot(const AudioClip& clip, float) {
  played_.push_back({clip.name, true, Now()});
}

void SilentAudio::Play() {
  playing_ = true;
  paused_ = false;
  startedAt_ = Now();
  played_.push_back({clip_.name, false, startedAt_});
}

void SilentAudio::Pause() {
  // A second Pause must not move pausedAt_, or time already spent paused would count as played.
  if (!isPlaying()) return;
  paused_ = true;
  pausedAt_ = Now();
}

void SilentAudio::UnPause() {
  if (!playing_ || !paused_) return;
  // Shifts the start by the pause: started at 10, paused at 13 and resumed at 18 gives 15, so the
  // position is still 3 seconds.
  startedAt_ += Now() - pausedAt_;
  paused_ = false;
}

void SilentAudio::Stop() {
  playing_ = false;
  paused_ = false;
}

bool SilentAudio::isPlaying() const {
  if (!playing_ || paused_) return false;
  if (loop_ || clip_.length <= 0) return true;
  return Now() - startedAt_ < clip_.length;
}

bool SilentAudio::WasPlayed(const std::string& name) const {
  return std::any_of(played_.begin(), played_.end(),
                     [&](const Played& p) { return p.name == name; });
}

DeferredAudio::DeferredAudio(std::function<std::shared_ptr<Audio>()> open)
    : open_(std::move(open)) {}

void DeferredAudio::Open() {
  if (device_) return;
  device_ = open_ ? open_() : nullptr;
  if (!device_) device_ = std::make_shared<SilentAudio>();
  open_ = nullptr;
  // Passed on only if it was set, so the device otherwise keeps its own volume.
  if (volumeSet_) device_->SetVolume(volume_);
  device_->SetLoop(loop_);
  if (!clip_.name.empty() || !clip_.path.empty() || clip_.data) device_->SetClip(clip_);
  if (playing_) {
    // Pausing needs a playing source, so a paused clip is started first and can be resumed later
    // with UnPause.
    device_->Play();
    if (paused_) device_->Pause();
  }
  // Waiting effects are all started together here, whenever they were asked for.
  for (const auto& [clip, volume] : effects_) device_->PlayOneShot(clip, volume);
  effects_.clear();
}

void DeferredAudio::PlayOneShot(const AudioClip& clip, float volume) {
  if (device_) return device_->PlayOneShot(clip, volume);
  effects_.emplace_back(clip, volume);
}

void DeferredAudio::SetClip(const AudioClip& clip) {
  if (device_) return device_->SetClip(clip);
  // A new clip replaces the one asked for; like a device, it waits for Play.
  clip_ = clip;
  playing_ = paused_ = false;
}

const AudioClip& DeferredAudio::clip() const {
  return device_ ? device_->clip() : clip_;
}

void DeferredAudio::SetLoop(bool loop) {
  if (device_) return device_->SetLoop(loop);
  loop_ = loop;
}

bool DeferredAudio::loop() const {
  return device_ ? device_->loop() : loop_;
}

void DeferredAudio::Play() {
  if (device_) return device_->Play();
  playing_ = true;
  paused_ = false;
}

void DeferredAudio::Pause() {
  if (device_) return device_->Pause();
  if (playing_) paused_ = true;
}

void DeferredAudio::UnPause() {
  if (device_) return device_->UnPause();
  paused_ = false;
}

void DeferredAudio::Stop() {
  if (device_) return device_->Stop();
  playing_ = paused_ = false;
}

bool DeferredAudio::isPlaying() const {
  // Before Open the clip's length plays no part: a started clip counts as playing however long the
  // wait.
  return device_ ? device_->isPlaying() : playing_ && !paused_;
}

void DeferredAudio::SetVolume(float volume) {
  if (device_) return device_->SetVolume(volume);
  volume_ = volume;
  volumeSet_ = true;
}

float DeferredAudio::volume() const {
  return device_ ? device_->volume() : volume_;
}

}  // namespace engine
