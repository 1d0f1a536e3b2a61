// The desktop's sound device on SDL_mixer: effects on free mixer channels, the background
// source on SDL_mixer's music stream. In its own library (ovisel_engine_sdl_audio).
#pragma once

#include <memory>
#include <string>

#include "engine/Audio.h"

namespace engine {

// Opens the audio device; null (with the reason in `error`) when there is none, in which case the
// host keeps the SilentAudio.
std::shared_ptr<Audio> MakeSdlAudio(std::string* error = nullptr);

}  // namespace engine
