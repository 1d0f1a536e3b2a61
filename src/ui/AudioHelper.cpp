/*
 * Turns sound item addresses into clips and plays them as effects or as background sound. Both
 * play methods go through SoundItem first, so a bad address returns before any playback changes.
 */
#include "ui/AudioHelper.h"

#include <memory>
#include <vector>

#include "engine/Audio.h"
#include "gui/GRoot.h"
#include "gui/UIPackage.h"

namespace ui {
namespace {

const gui::PackageItem* SoundItem(const std::string& address) {
  const gui::PackageItem* item = gui::UIPackage::GetItemByURL(address);
  // ReadBytes also has to run before the callers dereference item->bytes.
  if (!item || item->type() != gui::ItemType::Sound) return nullptr;
  // Inflated from the package on the first play.
  const std::vector<std::uint8_t>* bytes = item->ReadBytes();
  return bytes && !bytes->empty() ? item : nullptr;
}

}  // namespace

AudioHelper* AudioHelper::inst = nullptr;

AudioHelper::AudioHelper() {
  inst = this;
}

AudioHelper::~AudioHelper() {
  // A newer helper may have taken over inst; destroying the older one must not clear it.
  if (inst == this) inst = nullptr;
}

void AudioHelper::GPlayOneShotSound(const std::string& str) {
  const gui::PackageItem* item = SoundItem(str);
  if (!item) return;
  // The root's own player is preferred; the engine source is the fallback.
  if (gui::GRoot* root = gui::GRoot::inst(); root && root->soundPlayer) {
    root->PlaySound(*item);
    return;
  }
  engine::AudioClip clip;
  clip.name = item->name();
  clip.data = std::make_shared<const std::vector<std::uint8_t>>(*item->bytes);
  engine::Audio::Current().PlayOneShot(clip);
}

void AudioHelper::PlayBGM(const std::string& str, bool loop) {
  const gui::PackageItem* item = SoundItem(str);
  if (!item) return;
  engine::AudioClip clip;
  clip.name = item->name();
  // The clip shares ownership of a copy of the bytes, not the package item's own buffer.
  clip.data = std::make_shared<const std::vector<std::uint8_t>>(*item->bytes);
  auto& audio = engine::Audio::Current();
  audio.Stop();
  audio.SetClip(clip);
  audio.SetLoop(loop);
  audio.Play();
}

void AudioHelper::PauseBGM(bool pause) {
  auto& audio = engine::Audio::Current();
  if (pause) {
    audio.Pause();
  } else {
    audio.UnPause();
  }
}

void AudioHelper::StopBGM() {
  engine::Audio::Current().Stop();
}

}  // namespace ui
