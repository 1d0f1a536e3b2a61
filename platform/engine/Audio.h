// Sound: one channel of one-shot effects that overlap freely, and one background source (music
// or narration) with play/pause/stop/loop. The desktop uses SDL_mixer (SdlAudio.h, its own
// library); headless runs and tests use SilentAudio, which plays nothing but records everything.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound by name, from a file path or from bytes in memory (a WAV of a UI package).
struct AudioClip {
  std::string name;
  std::string path;
  std::shared_ptr<const std::vector<std::uint8_t>> data;
  double length = 0;  // seconds, 0 when not known
};

class Audio {
 public:
  virtual ~Audio() = default;

  virtual void PlayOneShot(const AudioClip& clip, float volume = 1) = 0;

  // The background source.
  virtual void SetClip(const AudioClip& clip) = 0;
  virtual const AudioClip& clip() const = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual bool loop() const = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void UnPause() = 0;
  virtual void Stop() = 0;
  virtual bool isPlaying() const = 0;
  virtual void SetVolume(float volume) = 0;
  virtual float volume() const = 0;

  // The audio the program uses; a SilentAudio until a host installs another.
  static Audio& Current();
  static void Use(std::shared_ptr<Audio> audio);
  static AudioClip FromFile(const std::string& path);
};

// Plays nothing; keeps a list of what was played. A background clip with a known length stops
// playing (unless looping) once that much real time has passed on the runtime's clock.
class SilentAudio : public Audio {
 public:
  struct Played {
    std::string name;
    bool oneShot;
    double at;  // realtimeSinceStartup
  };

  void PlayOneShot(const AudioClip& clip, float volume = 1) override;
  void SetClip(const AudioClip& clip) override { clip_ = clip; }
  const AudioClip& clip() const override { return clip_; }
  void SetLoop(bool loop) override { loop_ = loop; }
  bool loop() const override { return loop_; }
  void Play() override;
  void Pause() override;
  void UnPause() override;
  void Stop() override;
  bool isPlaying() const override;
  void SetVolume(float volume) override { volume_ = volume; }
  float volume() const override { return volume_; }

  const std::vector<Played>& played() const { return played_; }
  bool WasPlayed(const std::string& name) const;
  void ClearPlayed() { played_.clear(); }

 private:
  AudioClip clip_;
  bool loop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  double startedAt_ = 0;  // realtime at which the clip's position 0 would have been
  double pausedAt_ = 0;
  float volume_ = 1;
  std::vector<Played> played_;
};

// A sound device opened later than the program starts (a window's run opens it after the
// window's first picture is up, so opening the device never delays it). Until Open, it keeps
// what the program asked for: the background clip, its loop, volume and play state, and the
// effects played meanwhile; Open makes the device and hands all of it over, then every call
// goes straight to the device. A factory that gives no device leaves a SilentAudio in its place.
class DeferredAudio : public Audio {
 public:
  explicit DeferredAudio(std::function<std::shared_ptr<Audio>()> open);

  // Makes the device (once; later calls do nothing) and gives it what was asked before.
  void Open();
  bool opened() const { return device_ != nullptr; }

  void PlayOneShot(const AudioClip& clip, float volume = 1) override;
  void SetClip(const AudioClip& clip) override;
  const AudioClip& clip() const override;
  void SetLoop(bool loop) override;
  bool loop() const override;
  void Play() override;
  void Pause() override;
  void UnPause() override;
  void Stop() override;
  bool isPlaying() const override;
  void SetVolume(float volume) override;
  float volume() const override;

 private:
  std::function<std::shared_ptr<Audio>()> open_;
  std::shared_ptr<Audio> device_;
  // What was asked before the device opened.
  AudioClip clip_;
  bool loop_ = false, playing_ = false, paused_ = false, volumeSet_ = false;
  float volume_ = 1;
  std::vector<std::pair<AudioClip, float>> effects_;
};

}  // namespace engine
