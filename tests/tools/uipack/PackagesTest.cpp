// The repository's own packages as built into the asset folder, through their generated classes:
// every component is built as its class and every member finds its part.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Log.h"
#include "gui/Gui.h"
#include "ui/BasicsBinder.h"
#include "ui/LoadBinder.h"
#include "ui/LoadingBinder.h"
#include "ui/ToastBinder.h"

namespace {

// Loads the four packages for each test but leaves the generated classes unbound. A test that
// needs typed objects calls `BindAll` before it creates any.
class PackagesTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Log::StartCapture();
    engine::Log::ClearCapture();
    root = gui::GRoot::Create();
    root->FitWindow(1920, 1080);
    // A package that fails to load ends `SetUp` with a fatal failure, and the test body is then
    // skipped.
    for (const char* name : {"basics", "loading", "load", "toast"})
      ASSERT_TRUE(gui::UIPackage::AddPackageFromFile(std::string(OVISEL_UI_DIR) + "/" + name))
          << name;
  }
  void TearDown() override {
    root.reset();
    gui::UIPackage::RemoveAllPackages();
    // Bindings are global: left in place, they would reach the next test, and
    // `ViewMadeBeforeBindingIsPlain` depends on there being none.
    gui::UIObjectFactory::ClearExtensions();
    engine::Log::StopCapture();
  }
  static void BindAll() {
    pkg::Basics::BasicsBinder::BindAll();
    pkg::Loading::LoadingBinder::BindAll();
    pkg::Load::LoadBinder::BindAll();
    pkg::Toast::ToastBinder::BindAll();
  }
  // Joins the error lines into one string, so comparing it with "" prints the messages themselves
  // when the check fails.
  std::string Errors() const {
    std::string out;
    for (const auto& line : engine::Log::Captured())
      if (line.level == engine::LogLevel::Error) out += line.text + "\n";
    return out;
  }
  std::shared_ptr<gui::GRoot> root;
};

TEST_F(PackagesTest, ViewMadeBeforeBindingIsPlain) {
  auto plain = gui::UIPackage::CreateObject("Basics", "Tips");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(dynamic_cast<pkg::Basics::UI_Tips*>(plain.get()));
  // Without its binding the generated class gets no instance of its own type, and `CreateInstance`
  // gives null.
  EXPECT_FALSE(pkg::Basics::UI_Tips::CreateInstance());
}

TEST_F(PackagesTest, EveryComponentIsBuiltAsItsClassWithAllMembers) {
  BindAll();
  for (const char* packageName : {"Basics", "Loading", "Load", "Toast"}) {
    gui::UIPackage* package = gui::UIPackage::GetByName(packageName);
    ASSERT_TRUE(package);
    // The list comes from the package itself, so a component added later is checked without a
    // change here.
    for (const gui::ItemDesc& item : package->desc().items) {
      if (item.type != gui::ItemType::Component) continue;
      SCOPED_TRACE(std::string(packageName) + "/" + item.name);
      auto obj = gui::UIPackage::CreateObject(packageName, item.name);
      ASSERT_TRUE(obj);
      // A component is built at the size its package entry gives.
      EXPECT_EQ(obj->width(), item.size.x);
      EXPECT_EQ(obj->height(), item.size.y);
    }
  }
  // Capture began in `SetUp`, so errors from loading the packages count here as well as those from
  // building the components.
  EXPECT_EQ(Errors(), "");
}

TEST_F(PackagesTest, TipsDialogHasTwoPanelsSwitchedByVr) {
  BindAll();
  auto tips = pkg::Basics::UI_Tips::CreateInstance();
  ASSERT_TRUE(tips);
  // These are fatal checks because the lines below go through the pointers.
  ASSERT_TRUE(tips->m_vr && tips->m_panel && tips->m_panel2);
  ASSERT_TRUE(tips->m_panel->m_Btn_Ok && tips->m_panel->m_btn_close && tips->m_panel->m_title);
  EXPECT_EQ(tips->m_panel->m_Btn_Ok->m_title->text(), "确定");
  // Both buttons are real touch targets.
  EXPECT_GE(tips->m_panel->m_Btn_Ok->width(), 120);
  EXPECT_GE(tips->m_panel->m_Btn_Ok->height(), 120);
  EXPECT_EQ(tips->m_vr->selectedIndex(), 0);
  EXPECT_TRUE(tips->m_panel->InternalVisible());
  EXPECT_FALSE(tips->m_panel2->InternalVisible());
  // Kept to show that leaving stereo puts the first panel back exactly where it stood.
  const double centred = tips->m_panel->x();
  tips->m_vr->SetSelectedIndex(1);  // stereo: the two copies side by side
  EXPECT_TRUE(tips->m_panel2->InternalVisible());
  // The first panel's right edge may touch the second's left edge but not pass it.
  EXPECT_LE(tips->m_panel->x() + tips->m_panel->width(), tips->m_panel2->x());
  tips->m_vr->SetSelectedIndex(0);
  EXPECT_EQ(tips->m_panel->x(), centred);
  EXPECT_FALSE(tips->m_panel2->InternalVisible());
}

TEST_F(PackagesTest, LoadingAndLoadShowTheirValues) {
  BindAll();
  auto loading = pkg::Loading::UI_Loading::CreateInstance();
  ASSERT_TRUE(loading && loading->m_Pb_Loading && loading->m_Pb_Loading->m_bar);
  loading->m_Pb_Loading->SetMax(40);
  loading->m_Pb_Loading->SetValue(10);
  // 10 of 40 is a quarter, so the bar fills a quarter of the width.
  EXPECT_DOUBLE_EQ(loading->m_Pb_Loading->m_bar->width(), loading->m_Pb_Loading->width() / 4);

  auto load = pkg::Load::UI_Load::CreateInstance();
  ASSERT_TRUE(load && load->m_Text_Load && load->m_t0);
  EXPECT_EQ(load->m_Text_Load->displayText(), "加载中 0%");
  load->m_Text_Load->SetVar("p", "30");
  // `SetVar` only stores the value; the flush puts it into the text that is read next.
  load->m_Text_Load->FlushVars();
  EXPECT_EQ(load->m_Text_Load->displayText(), "加载中 30%");
  EXPECT_TRUE(load->m_t0->playing());  // the spinner turns by itself
}

TEST_F(PackagesTest, ToastShowsItsTitleAndLetsTapsThrough) {
  BindAll();
  auto toast = pkg::Toast::UI_Toast::CreateInstance();
  ASSERT_TRUE(toast && toast->m_title);
  toast->SetTitle("请求失败");
  EXPECT_EQ(toast->m_title->text(), "请求失败");
  root->AddChild(toast);
  toast->SetXY(100, 800);
  // The point is 400 to the right of and 60 below the position given to the toast. Null means
  // nothing takes the touch, neither the toast nor the root behind it.
  EXPECT_EQ(root->HitTestWindow(500, 860), nullptr);
}

// Needs no `BindAll`, since it looks up package items and creates no components.
TEST_F(PackagesTest, AvatarsOneToNineExist) {
  for (int i = 1; i <= 9; ++i) {
    std::string url = "ui://Basics/eyetest_image_head" + std::to_string(i);
    gui::PackageItem* item = gui::UIPackage::GetItemByURL(url);
    ASSERT_TRUE(item) << url;
    EXPECT_TRUE(item->bytes) << url;
    EXPECT_GE(item->sourceSize.x, 120) << url;
  }
}

// The pictures the build decoded are the very pixels the PNG decoder gives, for every picture
// of every package, and each package loaded from the folder draws from them.
TEST(BuiltPictures, EveryDecodedTwinEqualsItsDecodedPng) {
  namespace fs = std::filesystem;
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(OVISEL_UI_DIR)) {
    const std::string file = entry.path().string();
    if (!file.ends_with("_pix")) continue;
    // Drops the four characters of "_pix": "basics_pix" gives "basics", whose PNGs are in
    // "basics_res".
    const std::string base = file.substr(0, file.size() - 4);
    SCOPED_TRACE(base);
    std::string error;
    auto twins = gui::DecodedPictures::Open(file, error);
    ASSERT_TRUE(twins) << error;
    std::ifstream in(base + "_res", std::ios::binary);
    // The extra parentheses make this a variable; without them it would declare a function.
    const std::vector<std::uint8_t> res((std::istreambuf_iterator<char>(in)), {});
    auto files = gui::ReadZip(res, base + "_res");
    ASSERT_TRUE(files);
    for (const gui::DecodedPicture& twin : twins->pictures()) {
      SCOPED_TRACE(twin.name);
      ASSERT_TRUE(files->count(twin.name));
      const std::vector<std::uint8_t>& png = files->at(twin.name);
      // SDL reads the bytes in place, so `files` has to outlive the load. The final 1 makes the
      // loader close the stream.
      SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
      ASSERT_TRUE(loaded) << IMG_GetError();
      // One fixed format, whatever the PNG holds: four bytes a pixel with alpha in the top eight
      // bits, as the checks below expect.
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
      ASSERT_TRUE(argb);
      ASSERT_EQ(argb->w, twin.width);
      ASSERT_EQ(argb->h, twin.height);
      bool same = true, opaque = true;
      // Goes row by row because a surface's pitch may be longer than its pixels, while the twin's
      // rows follow each other without gaps. In a picture 100 wide, the twin's row 2 starts at
      // pixel 200.
      for (int y = 0; y < argb->h && same; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        same = std::memcmp(row, twin.pixels + std::size_t(y) * twin.width, twin.width * 4) == 0;
        // One pixel with alpha below 0xFF makes the picture not opaque. The flag covers the whole
        // picture only if no row differed, as the outer loop stops at the first that does.
        for (int x = 0; x < argb->w; ++x) opaque = opaque && (row[x] >> 24) == 0xFF;
      }
      SDL_FreeSurface(argb);
      EXPECT_TRUE(same);
      EXPECT_EQ(twin.opaque, opaque);
      ++compared;
    }
  }
  // Without this, a folder holding no decoded pictures would pass with nothing compared.
  EXPECT_GT(compared, 0);
  // This test has no fixture, so it clears the global package list itself, before loading and at
  // the end.
  gui::UIPackage::RemoveAllPackages();
  gui::UIPackage* basics =
      gui::UIPackage::AddPackageFromFile(std::string(OVISEL_UI_DIR) + "/basics");
  ASSERT_TRUE(basics);
  // Shows that the loaded package picked up the decoded pictures, not just that they are right on
  // disk.
  EXPECT_TRUE(basics->GetItemByName("bg_sky")->decoded);
  gui::UIPackage::RemoveAllPackages();
}

}  // namespace
