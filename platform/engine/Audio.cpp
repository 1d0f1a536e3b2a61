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
  CurrentAudio() = audio ? std::move(audio) : std::make_shared<SilentAudio>();
}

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
  if (!isPlaying()) return;
  paused_ = true;
  pausedAt_ = Now();
}

void SilentAudio::UnPause() {
  if (!playing_ || !paused_) return;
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

}  // namespace engine
