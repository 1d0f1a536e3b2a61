// The SDL_mixer sound device on SDL's dummy audio driver: clips from memory and files play,
// the background source follows play/pause/stop, and a clip that cannot load is a warning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "engine/SdlAudio.h"

using namespace engine;

namespace {

// One second of 16-bit mono silence as a WAV file.
std::shared_ptr<const std::vector<std::uint8_t>> SilentWav(int rate = 22050) {
  const std::uint32_t dataSize = static_cast<std::uint32_t>(rate) * 2;
  std::vector<std::uint8_t> w(44 + dataSize, 0);
  auto put32 = [&](size_t at, std::uint32_t v) { std::memcpy(&w[at], &v, 4); };
  auto put16 = [&](size_t at, std::uint16_t v) { std::memcpy(&w[at], &v, 2); };
  std::memcpy(&w[0], "RIFF", 4);
  put32(4, 36 + dataSize);
  std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, static_cast<std::uint32_t>(rate));
  put32(28, static_cast<std::uint32_t>(rate) * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&w[36], "data", 4);
  put32(40, dataSize);
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(w));
}

}  // namespace

TEST(SdlAudioTest, PlaysClipsAndFollowsTheBackgroundControls) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto audio = MakeSdlAudio(&error);
  ASSERT_TRUE(audio) << error;
  Log::StartCapture();

  AudioClip clip{"beep", "", SilentWav(), 1.0};
  audio->PlayOneShot(clip);
  audio->SetClip(clip);
  audio->SetLoop(true);
  audio->Play();
  EXPECT_TRUE(audio->isPlaying());
  audio->Pause();
  EXPECT_FALSE(audio->isPlaying());
  audio->UnPause();
  EXPECT_TRUE(audio->isPlaying());
  audio->Stop();
  EXPECT_FALSE(audio->isPlaying());
  EXPECT_FALSE(Log::Contains("cannot load"));

  audio->PlayOneShot(Audio::FromFile("/nonexistent/clip.wav"));
  audio->SetClip(Audio::FromFile("/nonexistent/music.wav"));
  audio->Play();
  EXPECT_FALSE(audio->isPlaying());
  EXPECT_TRUE(Log::Contains("cannot load \"clip\""));
  EXPECT_TRUE(Log::Contains("cannot load \"music\""));
  Log::StopCapture();
}
