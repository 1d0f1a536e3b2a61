/*
 * Plays sound through an SDL_mixer library loaded at run time, whose functions are reached through
 * one shared table. MakeSdlAudio fills that table and opens the device before it constructs the
 * player, so the player's methods use the table unchecked. Effects are decoded once, cached and
 * played on whichever channel is free, while the background clip is a single music stream replaced
 * by each SetClip.
 */
#include "engine/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unordered_map>

#include "engine/LazyLibrary.h"
#include "engine/Log.h"
#include "engine/StderrCapture.h"

namespace engine {
namespace {

// SDL_mixer is opened when the sound device is: a run without sound never loads it (nor the
// codec libraries it brings).
struct MixerApi {
  OVISEL_LAZY_FN(Mix_AllocateChannels);
  OVISEL_LAZY_FN(Mix_CloseAudio);
  OVISEL_LAZY_FN(Mix_FreeChunk);
  OVISEL_LAZY_FN(Mix_FreeMusic);
  OVISEL_LAZY_FN(Mix_HaltChannel);
  OVISEL_LAZY_FN(Mix_HaltMusic);
  OVISEL_LAZY_FN(Mix_LoadMUS_RW);
  OVISEL_LAZY_FN(Mix_LoadWAV_RW);
  OVISEL_LAZY_FN(Mix_OpenAudio);
  OVISEL_LAZY_FN(Mix_PauseMusic);
  OVISEL_LAZY_FN(Mix_PausedMusic);
  OVISEL_LAZY_FN(Mix_PlayChannel);
  OVISEL_LAZY_FN(Mix_PlayMusic);
  OVISEL_LAZY_FN(Mix_PlayingMusic);
  OVISEL_LAZY_FN(Mix_ResumeMusic);
  OVISEL_LAZY_FN(Mix_Volume);
  OVISEL_LAZY_FN(Mix_VolumeMusic);
};

const MixerApi* M = nullptr;

const MixerApi* LoadMixer(std::string& error) {
  static LazyLibrary library{"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};
  static MixerApi api;
  if (!library.Open()) {
    error = library.error();
    return nullptr;
  }
  OVISEL_LAZY_BIND(library, api, Mix_AllocateChannels);
  OVISEL_LAZY_BIND(library, api, Mix_CloseAudio);
  OVISEL_LAZY_BIND(library, api, Mix_FreeChunk);
  OVISEL_LAZY_BIND(library, api, Mix_FreeMusic);
  OVISEL_LAZY_BIND(library, api, Mix_HaltChannel);
  OVISEL_LAZY_BIND(library, api, Mix_HaltMusic);
  OVISEL_LAZY_BIND(library, api, Mix_LoadMUS_RW);
  OVISEL_LAZY_BIND(library, api, Mix_LoadWAV_RW);
  OVISEL_LAZY_BIND(library, api, Mix_OpenAudio);
  OVISEL_LAZY_BIND(library, api, Mix_PauseMusic);
  OVISEL_LAZY_BIND(library, api, Mix_PausedMusic);
  OVISEL_LAZY_BIND(library, api, Mix_PlayChannel);
  OVISEL_LAZY_BIND(library, api, Mix_PlayMusic);
  OVISEL_LAZY_BIND(library, api, Mix_PlayingMusic);
  OVISEL_LAZY_BIND(library, api, Mix_ResumeMusic);
  OVISEL_LAZY_BIND(library, api, Mix_Volume);
  OVISEL_LAZY_BIND(library, api, Mix_VolumeMusic);
  // Asked again after the binds, so a library no longer open by then fails the load instead of
  // handing out the table.
  if (!library.IsOpen()) {
    error = library.error();
    return nullptr;
  }
  return &api;
}

// Bytes in memory win over the path, and a clip with neither gives null. SDL_RWFromConstMem reads
// the bytes in place, so they must outlive the stream.
SDL_RWops* OpenClip(const AudioClip& clip) {
  if (clip.data && !clip.data->empty())
    return SDL_RWFromConstMem(clip.data->data(), static_cast<int>(clip.data->size()));
  if (!clip.path.empty()) return SDL_RWFromFile(clip.path.c_str(), "rb");
  return nullptr;
}

class SdlAudio : public Audio {
 public:
  ~SdlAudio() override {
    // Playback stops before the music and chunks it uses are freed, and both are freed before the
    // mixer closes.
    M->Mix_HaltMusic();
    M->Mix_HaltChannel(-1);
    if (music_) M->Mix_FreeMusic(music_);
    for (auto& [name, chunk] : chunks_) M->Mix_FreeChunk(chunk);
    M->Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void PlayOneShot(const AudioClip& clip, float volume) override {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    // Channel -1 asks for any free one; when all are busy the result is negative and the effect is
    // dropped. A channel keeps its last volume, so it is set for every play: 0.5 becomes 64 of
    // 128.
    int channel = M->Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) M->Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
  }

  void SetClip(const AudioClip& clip) override {
    Stop();
    if (music_) M->Mix_FreeMusic(music_);
    music_ = nullptr;
    clip_ = clip;
    // The 1 hands the stream to the mixer, which closes it even when loading fails. A clip with
    // neither path nor data just leaves the music empty, without a warning.
    if (SDL_RWops* rw = OpenClip(clip)) music_ = M->Mix_LoadMUS_RW(rw, 1);
    if (!music_ && (!clip.path.empty() || clip.data))
      Log::Warning("audio: cannot load \"" + clip.name + "\": " + SDL_GetError());
  }
  const AudioClip& clip() const override { return clip_; }
  void SetLoop(bool loop) override { loop_ = loop; }
  bool loop() const override { return loop_; }
  void Play() override {
    // The loop flag is read only here, so SetLoop during playback takes effect at the next Play;
    // -1 repeats without end.
    if (music_) M->Mix_PlayMusic(music_, loop_ ? -1 : 0);
  }
  void Pause() override { M->Mix_PauseMusic(); }
  void UnPause() override { M->Mix_ResumeMusic(); }
  void Stop() override { M->Mix_HaltMusic(); }
  // SDL_mixer still counts paused music as playing, hence the second test.
  bool isPlaying() const override { return M->Mix_PlayingMusic() && !M->Mix_PausedMusic(); }
  void SetVolume(float volume) override {
    // The exact value is kept for volume(), since the mixer's whole steps lose it: 0.3 becomes 38
    // of 128.
    volume_ = volume;
    M->Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
  }
  float volume() const override { return volume_; }

 private:
  Mix_Chunk* Chunk(const AudioClip& clip) {
    // Clips sharing a name share the first chunk loaded under it, so names must be distinct.
    // Failures are not cached: the next play tries, and warns, again.
    std::string key = clip.name.empty() ? clip.path : clip.name;
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* rw = OpenClip(clip)) chunk = M->Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
      Log::Warning("audio: cannot load \"" + key + "\": " + SDL_GetError());
      return nullptr;
    }
    chunks_[key] = chunk;
    return chunk;
  }

  AudioClip clip_;
  Mix_Music* music_ = nullptr;
  bool loop_ = false;
  float volume_ = 1;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::shared_ptr<Audio> MakeSdlAudio(std::string* error) {
  std::string missing;
  if (!M) M = LoadMixer(missing);
  if (!M) {
    if (error) *error = missing;
    return nullptr;
  }
  StderrCapture capture;
  bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                M->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  // Copied before the shutdown below, whose SDL calls could replace the message.
  std::string reason = opened ? "" : SDL_GetError();
  if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::string chatter = capture.Stop();
  // The log file keeps what the libraries said; the terminal does not show info lines.
  if (!chatter.empty()) Log::Info("sound libraries: " + chatter);
  if (!opened) {
    if (error) *error = reason;
    return nullptr;
  }
  // At most 16 effects sound at once.
  M->Mix_AllocateChannels(16);
  return std::make_shared<SdlAudio>();
}

}  // namespace engine
