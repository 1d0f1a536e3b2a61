/*
 * Connects a UI root to the engine by giving it a sound player and registering a per-frame hook
 * that advances it.
 */
#include "gui/EngineLink.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/Audio.h"
#include "engine/Runtime.h"
#include "gui/GRoot.h"
#include "gui/UIPackage.h"

namespace gui {

unsigned long long AttachToRuntime(engine::Runtime& runtime, GRoot& root) {
  // The hook holds the root weakly: a root that is gone is simply not advanced.
  std::weak_ptr<GObject> weak = root.weak_from_this();
  // Clips are cached by the item's address, and copies of this callable share the one map. The
  // first play copies the sound's bytes; missing or empty bytes play nothing and are not cached,
  // so the next request tries again.
  root.soundPlayer = [clips = std::make_shared<std::map<const PackageItem*, engine::AudioClip>>()](
                         const PackageItem& sound) {
    auto it = clips->find(&sound);
    if (it == clips->end()) {
      const std::vector<std::uint8_t>* bytes = sound.ReadBytes();
      if (!bytes || bytes->empty()) return;
      engine::AudioClip clip;
      clip.name = sound.name();
      clip.data = std::make_shared<const std::vector<std::uint8_t>>(*bytes);
      it = clips->emplace(&sound, std::move(clip)).first;
    }
    engine::Audio::Current().PlayOneShot(it->second);
  };
  return runtime.AddHook(engine::Phase::Tweens, [weak](const engine::FrameInfo& frame) {
    if (auto alive = weak.lock())
      static_cast<GRoot*>(alive.get())->Advance(frame.unscaledDeltaTime);
  });
}

}  // namespace gui
