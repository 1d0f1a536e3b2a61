// Device identity, URL opening, the silent audio recorder and the seeded generator.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Gives the unsalted digest as lowercase hex, two characters per byte, so 32 bytes become 64
// characters. The width in %02x keeps a leading zero; without it a byte of 10 would print as "a"
// instead of "0a" and shorten the result.
std::string PlainSha256Hex(const std::string& text) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), d, &n, EVP_sha256(), nullptr);
  std::string hex;
  char b[3];
  for (unsigned i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", d[i]);
    hex += b;
  }
  return hex;
}
}  // namespace

TEST(DeviceTest, UniqueIdentifierIsASaltedDigestOfTheMachineId) {
  char tmpl[] = "/tmp/ovisel-device-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  std::ofstream(dir / "a") << "0123456789abcdef0123456789abcdef\n";
  std::ofstream(dir / "b") << "fedcba9876543210fedcba9876543210\n";
  Device::SetMachineIdFile((dir / "a").string());
  std::string a = Device::UniqueIdentifier();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
  // The file ends in a newline and this argument does not, so equality also shows that the newline
  // is left out of the digest.
  EXPECT_EQ(a, Device::UniqueIdentifierFor("0123456789abcdef0123456789abcdef"));
  // Salted: not the plain SHA-256 of the machine id (which `sha256sum` of the file would show).
  EXPECT_NE(a, PlainSha256Hex("0123456789abcdef0123456789abcdef"));
  // Checks the helper itself against the published digest of "abc". A broken helper would make the
  // inequality above pass without proving anything.
  EXPECT_EQ(PlainSha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Device::SetMachineIdFile((dir / "b").string());
  // Pointing to another file changes the answer at once, so an identifier worked out earlier must
  // not be reused after the switch.
  EXPECT_NE(Device::UniqueIdentifier(), a);
  Device::OverrideUniqueIdentifier("fixed-for-test");
  EXPECT_EQ(Device::UniqueIdentifier(), "fixed-for-test");
  Device::Reset();
  fs::remove_all(dir);
}

TEST(ApplicationTest, OpenURLAcceptsOnlyWebFileAndMailAddresses) {
  Application::SetRecordOnly(true);
  Application::ClearOpenedUrls();
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"http://127.0.0.1:9480/zelk_UserAgreement.html", true},
      {"https://example.org/a?b=1&c=$(reboot)", true},  // an argument, never shell text
      {"javascript:alert(1)", false},
      {"--help", false},
      {"http://example.org/\nsecond-line", false},
      {"", false},
      {"https://", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
  // Only accepted addresses are recorded, in call order; the five refused ones leave no trace in
  // the list.
  EXPECT_EQ(Application::OpenedUrls(), (std::vector<std::string>{cases[0].url, cases[1].url}));
  Application::SetRecordOnly(false);
  Application::SetOpener("/nonexistent/opener");
  // The address is acceptable, but the program meant to open it does not exist, so the result also
  // reports a failed start. The opener is static and is set again below, so that later tests do
  // not inherit the missing path.
  EXPECT_FALSE(Application::OpenURL("https://example.org/"));
  Application::SetOpener("xdg-open");
  Application::ClearOpenedUrls();
}

// Playback is measured on the runtime's clock, so stepping the runtime is what moves the clip. The
// 2 s clip plays 1 s, waits through the 5 s pause, then plays its last second and ends by itself.
// Looping keeps it playing through 10 s, five times its length.
TEST(SilentAudioTest, RecordsWhatPlayedAndEndsAClipOfKnownLength) {
  Runtime::Reset();
  SilentAudio audio;
  audio.PlayOneShot({"正确提示音", "", nullptr, 0});
  AudioClip narration{"lesson1", "", nullptr, 2.0};
  audio.SetClip(narration);
  audio.Play();
  Runtime::Get().Step(1.0);
  audio.Pause();
  EXPECT_FALSE(audio.isPlaying());
  Runtime::Get().Step(5.0);  // paused time does not count
  audio.UnPause();
  EXPECT_TRUE(audio.isPlaying());
  Runtime::Get().Step(1.0);
  EXPECT_FALSE(audio.isPlaying());
  audio.SetLoop(true);
  audio.Play();
  Runtime::Get().Step(10.0);
  EXPECT_TRUE(audio.isPlaying());
  EXPECT_TRUE(audio.WasPlayed("正确提示音"));
  // The three entries are the one-shot and the two Play calls; resuming with UnPause does not add
  // one.
  ASSERT_EQ(audio.played().size(), 3u);
  EXPECT_TRUE(audio.played()[0].oneShot);
  EXPECT_FALSE(audio.played()[1].oneShot);
  Runtime::Reset();
}

// The device opened late gets what the first frames asked for: the effects played meanwhile and
// the background clip in the state it was left in; afterwards calls go straight to it.
TEST(DeferredAudioTest, TheDeviceOpenedLateGetsWhatWasAskedBefore) {
  Runtime::Reset();
  auto device = std::make_shared<SilentAudio>();
  int opened = 0;
  // The count shows when the factory runs: not while calls are being collected, and only once
  // although Open is called twice.
  DeferredAudio audio([&]() -> std::shared_ptr<Audio> {
    ++opened;
    return device;
  });
  audio.PlayOneShot({"点击", "", nullptr, 0}, 0.5f);
  audio.SetVolume(0.25f);
  audio.SetLoop(true);
  audio.SetClip({"bgm", "", nullptr, 0});
  audio.Play();
  audio.PlayOneShot({"正确提示音", "", nullptr, 0});
  // No device exists yet, so these answers come from the state the wrapper has kept itself.
  EXPECT_TRUE(audio.isPlaying());
  EXPECT_EQ(audio.clip().name, "bgm");
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(device->played().empty());
  audio.Open();
  audio.Open();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(audio.opened());
  EXPECT_EQ(device->clip().name, "bgm");
  EXPECT_TRUE(device->loop());
  EXPECT_FLOAT_EQ(device->volume(), 0.25f);
  EXPECT_TRUE(device->isPlaying());
  std::vector<std::string> played;
  for (const auto& p : device->played()) played.push_back(p.name);
  // The background clip is handed over first, although one effect was requested before it; the
  // effects keep their order among themselves.
  EXPECT_EQ(played, (std::vector<std::string>{"bgm", "点击", "正确提示音"}));
  audio.Pause();
  EXPECT_FALSE(device->isPlaying());
  audio.PlayOneShot({"错误提示音", "", nullptr, 0});
  EXPECT_TRUE(device->WasPlayed("错误提示音"));

  // Stopped or paused before the device opens: it is not started, or starts paused; without a
  // device the calls keep working silently.
  struct Case {
    const char* what;
    std::function<void(Audio&)> before;
    // Expected both before and after Open, on the wrapper and on the device, so opening must not
    // change what a caller sees.
    bool playing;
  } cases[] = {{"stopped", [](Audio& a) { a.Play(), a.Stop(); }, false},
               {"paused", [](Audio& a) { a.Play(), a.Pause(); }, false},
               {"paused and resumed", [](Audio& a) { a.Play(), a.Pause(), a.UnPause(); }, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto other = std::make_shared<SilentAudio>();
    DeferredAudio late([&] { return other; });
    late.SetClip({"lesson1", "", nullptr, 0});
    c.before(late);
    EXPECT_EQ(late.isPlaying(), c.playing);
    late.Open();
    EXPECT_EQ(other->isPlaying(), c.playing);
    EXPECT_EQ(late.isPlaying(), c.playing);
  }
  // The factory yields no device. opened() still turns true, so it means that opening was
  // attempted, not that sound is available, and later calls go on being answered from the kept
  // state.
  DeferredAudio none([] { return std::shared_ptr<Audio>(); });
  none.PlayOneShot({"点击", "", nullptr, 0});
  none.Open();
  EXPECT_TRUE(none.opened());
  none.SetClip({"bgm", "", nullptr, 0});
  none.Play();
  EXPECT_TRUE(none.isPlaying());
  Runtime::Reset();
}

TEST(RandomTest, SeedMakesARunRepeatableAndRangesHoldTheirBounds) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(Random::Range(0, 8));
    return v;
  };
  Random::Seed(42);
  auto first = draw();
  Random::Seed(42);
  EXPECT_EQ(draw(), first);
  // A set is sorted, so its first and last elements are the smallest and largest draw. Fifty draws
  // from eight values could miss an end by chance; the fixed seed makes the outcome the same on
  // each run.
  std::set<int> seen(first.begin(), first.end());
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 7);  // max is exclusive
  // An empty range returns its lower bound instead of failing.
  EXPECT_EQ(Random::Range(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    // Unlike the integer range, the upper bound 1.0 itself is accepted here.
    ASSERT_LE(v, 1.0f);
  }
}
