// The toolkit's one link to the engine's frame loop and sound: the root advances in the Tweens
// phase, and sound keyframes play through the engine's one-shot channel.
#pragma once

namespace engine {
class Runtime;
}

namespace gui {

class GRoot;

// Advances `root` by each frame's unscaled time in the Tweens phase (UI animation keeps running
// when the game's time scale is 0), and routes its sounds to engine::Audio::Current().
// Returns the hook id (engine::HookId) to remove it again.
unsigned long long AttachToRuntime(engine::Runtime& runtime, GRoot& root);

}  // namespace gui
