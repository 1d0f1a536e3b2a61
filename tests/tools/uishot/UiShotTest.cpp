// uishot as a designer runs it: a picture of the requested size with the component drawn in the
// middle, and a clear failure for a component that does not exist.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

int RunUiShot(const std::string& args) {
  std::string command = std::string(UISHOT_PROGRAM) + " " + args + " 2>/dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Uint32 Pixel(SDL_Surface* s, int x, int y) {
  return static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFF;
}

int Brightness(Uint32 rgb) {
  return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
}

}  // namespace

TEST(UiShot, DrawsTheComponentCentredAtTheRequestedSize) {
  const fs::path out = fs::path(testing::TempDir()) / "uishot_toast.png";
  fs::remove(out);
  // 960x540: the 1080-unit root at scale 0.5, the 960x120 toast in the middle.
  ASSERT_EQ(RunUiShot("Toast Toast " + out.string() + " --size 960x540 --background FFFFFF"), 0);
  SDL_Surface* loaded = IMG_Load(out.c_str());
  ASSERT_TRUE(loaded) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 960);
  EXPECT_EQ(s->h, 540);
  EXPECT_EQ(Pixel(s, 10, 10), 0xFFFFFFu);             // background outside the toast
  EXPECT_LT(Brightness(Pixel(s, 260, 270)), 3 * 90);  // the dark pill, left of the text
  EXPECT_EQ(Pixel(s, 200, 220), 0xFFFFFFu);           // above the pill (y 240..300)
  SDL_FreeSurface(s);
}

TEST(UiShot, UnknownComponentFailsWithoutPicture) {
  const fs::path out = fs::path(testing::TempDir()) / "uishot_missing.png";
  fs::remove(out);
  EXPECT_NE(RunUiShot("Basics NoSuchComponent " + out.string()), 0);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_NE(RunUiShot("Basics"), 0);  // usage
}
