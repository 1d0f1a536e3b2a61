// The headless host with the toolkit's root: taps, typing and reads go through the same path as a
// user's input (host -> frame's input phase -> the root's hit testing), and shots show the tree.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TextSamples.h"
#include "desktop/DesktopHost.h"
#include "desktop/ScenarioDriver.h"
#include "desktop/Settings.h"
#include "engine/Audio.h"
#include "engine/DisplayCalibration.h"
#include "engine/Runtime.h"
#include "gui/GButton.h"
#include "gui/GGraph.h"
#include "gui/GList.h"
#include "gui/GLoader.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"
#include "gui/UIPackage.h"

using namespace desktop;

namespace {

class HeadlessHost : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    Options options;
    options.headless = true;
    options.width = 960;  // half of the 1920 x 1080 canvas: one unit is half a pixel
    options.height = 540;
    host_ = std::make_unique<DesktopHost>(options, Settings{});

    auto panel = std::make_shared<gui::GComponent>();
    panel->name = "panel";
    panel->SetXY(200, 0);
    panel->SetSize(1200, 1000);
    panel->SetOpaque(false);
    auto button = std::make_shared<gui::GButton>();
    button->name = "Btn_Go";
    button->SetTitle("开始");
    button->SetXY(100, 100);
    button->SetSize(200, 100);
    button->onClick.Add([this](gui::EventContext&) { ++clicks_; });
    panel->AddChild(button);
    auto input = std::make_shared<gui::GTextInput>();
    input->name = "input_Phone";
    input->SetXY(100, 400);
    input->SetSize(400, 80);
    input->SetText("旧");
    input_ = input.get();
    panel->AddChild(input);
    auto block = std::make_shared<gui::GGraph>();
    block->name = "block";
    block->DrawRect(100, 100, 0, gui::kBlack, 0xFF0000FFu);
    block->SetXY(1600, 800);
    panel->AddChild(block);
    host_->Root()->AddChild(panel);
  }

  int Play(const std::string& script, std::string* out = nullptr, std::string* err = nullptr) {
    ScenarioDriver driver(*host_);
    std::istringstream in(script);
    std::ostringstream o, e;
    int code = driver.RunFile(in, "s.txt", o, e);
    if (out) *out = o.str();
    if (err) *err = e.str();
    return code;
  }

  std::unique_ptr<DesktopHost> host_;
  gui::GTextInput* input_ = nullptr;
  int clicks_ = 0;
};

}  // namespace

// What must not delay the first picture (the sound device) runs once, right after that picture
// is presented; a sound the application played while starting up is heard once it opens.
TEST_F(HeadlessHost, WhatWaitsForTheFirstPictureRunsOnceAfterItsPresent) {
  auto device = std::make_shared<engine::SilentAudio>();
  auto sound = std::make_shared<engine::DeferredAudio>([&] { return device; });
  engine::Audio::Use(sound);
  int runs = 0;
  host_->onOpen = [] { engine::Audio::Current().PlayOneShot({"开场", "", nullptr, 0}); };
  host_->afterFirstPresent = [&] {
    ++runs;
    sound->Open();
  };
  std::string error;
  ASSERT_TRUE(host_->Open(error)) << error;
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(sound->opened());
  host_->Frame();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(device->WasPlayed("开场"));
  host_->Frame();
  host_->Frame();
  EXPECT_EQ(runs, 1);
  engine::Audio::Use(nullptr);
}

// Recorded frames are every frame run after record-frames, whatever runs it; only those that drew
// something are listed, each with the pixels it drew again, and the answer ends the recording.
TEST_F(HeadlessHost, RecordedFramesListTheFramesThatDrewInOrder) {
  std::string error;
  nlohmann::ordered_json out;
  EXPECT_FALSE(host_->RecordedFrames(out, error));
  EXPECT_NE(error.find("record-frames"), std::string::npos) << error;
  ASSERT_TRUE(host_->Open(error)) << error;
  host_->Frame();  // the first picture, not recorded
  ASSERT_TRUE(host_->RecordFrames(error)) << error;
  gui::GObject* block = host_->Root()->GetChildByPath("panel/block");
  ASSERT_NE(block, nullptr);
  host_->Frame();  // nothing changed
  block->SetXY(1500, 800);
  host_->Frame();
  host_->Frame();
  block->SetSize(50, 50);
  host_->Frame();
  ASSERT_TRUE(host_->RecordedFrames(out, error)) << error;
  EXPECT_EQ(out["frames"], 4);
  EXPECT_EQ(out["drawing"], 2);
  ASSERT_EQ(out["drawing_ms"].size(), 2u);
  ASSERT_EQ(out["drawing_pixels"].size(), 2u);
  // The block's old and new places (100 x 100 units, half a pixel each, with a pixel's margin).
  EXPECT_GE(out["drawing_pixels"][0].get<long long>(), 100 * 50);
  EXPECT_LT(out["drawing_pixels"][0].get<long long>(), 960 * 540 / 10);
  EXPECT_GE(out["drawing_ms"][1].get<double>(), 0.0);
  EXPECT_FALSE(host_->RecordedFrames(out, error));
}

// Labels that take more than a frame's budget to make are made over frames that keep the picture:
// they are recorded (with no pixels), the host says the picture is behind, and the frames go on
// until one draws the tree.
TEST_F(HeadlessHost, FramesThatOnlyMakeNewLabelsAreRecordedUntilThePictureCatchesUp) {
  std::string error;
  nlohmann::ordered_json out;
  ASSERT_TRUE(host_->Open(error)) << error;
  host_->Frame();
  ASSERT_TRUE(host_->RecordFrames(error)) << error;
  for (int i = 0; i < 3; ++i) {
    auto text = std::make_shared<gui::GTextField>();
    text->SetFontSize(120);
    text->SetSize(1800, 300);
    text->SetText(testsupport::DistinctHan(0xC00 + 26 * i, 26));
    text->SetXY(60, 40 + 320 * i);
    host_->Root()->AddChild(text);
  }
  int behind = 0;
  for (int i = 0; i < 10; ++i) {
    host_->Frame();
    if (!host_->PictureBehind()) break;
    ++behind;
  }
  EXPECT_GE(behind, 2);
  EXPECT_FALSE(host_->PictureBehind());
  ASSERT_TRUE(host_->RecordedFrames(out, error)) << error;
  ASSERT_EQ(out["drawing"], behind + 1);
  for (int i = 0; i <= behind; ++i) {
    EXPECT_EQ(out["drawing_making"][i], i < behind) << i;
    EXPECT_EQ(out["drawing_pixels"][i].get<long long>() > 0, i == behind) << i;
  }
}

TEST_F(HeadlessHost, TapsReachTheButtonThroughHitTesting) {
  std::string err;
  EXPECT_EQ(Play("tap panel/Btn_Go\ntap-text 开始\nwait 0.1\n", nullptr, &err), 0) << err;
  EXPECT_EQ(clicks_, 2);

  // A tap on another object is not a click of the button.
  EXPECT_EQ(Play("tap panel/block\n", nullptr, &err), 0) << err;
  EXPECT_EQ(clicks_, 2);
}

TEST_F(HeadlessHost, TypeReplacesTheTextOfTheFocusedInput) {
  std::string err;
  EXPECT_EQ(
      Play("type **/input_Phone 138 号\nexpect-text panel/input_Phone 138 号\n", nullptr, &err), 0)
      << err;
  EXPECT_EQ(input_->text(), "138 号");
  EXPECT_EQ(host_->Root()->focus(), input_);
}

TEST_F(HeadlessHost, GetReportsWindowPixels) {
  std::string out, err;
  ASSERT_EQ(Play("get panel/Btn_Go\n", &out, &err), 0) << err;
  auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["kind"], "button");
  EXPECT_EQ(j["text"], "开始");
  EXPECT_DOUBLE_EQ(j["x"].get<double>(), 100);            // units, in the parent
  EXPECT_DOUBLE_EQ(j["global"]["x"].get<double>(), 150);  // (200 + 100) units at 0.5 px/unit
  EXPECT_DOUBLE_EQ(j["global"]["y"].get<double>(), 50);
  EXPECT_DOUBLE_EQ(j["global"]["width"].get<double>(), 100);
  EXPECT_DOUBLE_EQ(j["global"]["height"].get<double>(), 50);
}

TEST_F(HeadlessHost, ShotsShowTheTreeOnTheSkyBlueBackground) {
  std::string file = (std::filesystem::temp_directory_path() /
                      ("ovisel-host-" + std::to_string(::getpid()) + ".png"))
                         .string();
  std::string err;
  ASSERT_EQ(Play("wait 0.1\nshot " + file + "\n", nullptr, &err), 0) << err;
  SDL_Surface* png = IMG_Load(file.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(rgba->w, 960);
  EXPECT_EQ(rgba->h, 540);
  // The red block at (1800, 800) units .. (1900, 900): pixels (900, 400) .. (950, 450).
  EXPECT_EQ(pixel(925, 425), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(10, 530), (std::array<int, 3>{196, 229, 248}));
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(png);
  std::filesystem::remove(file);
}

TEST_F(HeadlessHost, SetUpCommandsFixTheScreenFactsAndTheWallClock) {
  std::string out, err;
  ASSERT_EQ(Play("size 1280x720\ndpi 401.5\nchannel 1999\nnow 2024-02-29T23:59:30\nwait 31\n"
                 "get panel/Btn_Go\n",
                 &out, &err),
            0)
      << err;
  EXPECT_EQ(host_->Facts().width, 1280);
  EXPECT_EQ(host_->Facts().height, 720);
  EXPECT_DOUBLE_EQ(host_->Facts().dpi, 401.5);
  EXPECT_EQ(host_->Facts().channel, 1999);
  // The wall clock started at the given local time and ran with the frames (1 + 31 * 30 of them).
  engine::CivilTime now = engine::Runtime::Get().clock().Now().Civil();
  EXPECT_EQ(now.year, 2024);
  EXPECT_EQ(now.month, 3);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 0);
  EXPECT_EQ(now.second, 1);
  // The root follows the new window: 1080 units over 720 pixels.
  auto j = nlohmann::json::parse(out);
  EXPECT_NEAR(j["global"]["x"].get<double>(), 300 * 720.0 / 1080, 1e-9);
  EXPECT_NEAR(j["global"]["width"].get<double>(), 200 * 720.0 / 1080, 1e-9);
}

TEST_F(HeadlessHost, ToastsAreSeenWhileTheyShowAndRememberedAfterwards) {
  const char* description = R"({"name": "Toast", "id": "ts01", "items": [
    {"id": "c1", "name": "Toast", "type": "component", "size": [600, 100], "extension": "label",
     "children": [{"type": "graph", "name": "bg", "size": [600, 100]},
                  {"type": "text", "name": "title", "text": ""}]},
    {"id": "c2", "name": "Other", "type": "component", "size": [600, 100], "extension": "label",
     "children": [{"type": "text", "name": "title", "text": ""}]}]})";
  ASSERT_NE(gui::UIPackage::AddPackage(description, std::nullopt, "toast-test"), nullptr);
  auto show = [&](const char* item, const char* text) {
    auto toast = gui::UIPackage::CreateObject("Toast", item);
    toast->SetText(text);
    host_->Root()->AddChild(toast);
    return toast;
  };
  show("Other", "不是提示");
  auto first = show("Toast", "密码错误");
  auto second = show("Toast", "请求失败");
  auto third = show("Toast", "密码错误");
  // The application's toast panel writes its message into the title child itself.
  auto direct = show("Toast", "");
  std::dynamic_pointer_cast<gui::GComponent>(direct)->GetChild("title")->SetText("验证码已发送");
  ASSERT_EQ(host_->Gui().Toasts().size(), 4u);
  EXPECT_EQ(host_->Gui().Toasts()[1].text, "请求失败");
  EXPECT_EQ(host_->Gui().Toasts()[3].text, "验证码已发送");

  ScenarioDriver driver(*host_);
  auto run = [&](const char* line) {
    auto parsed = ParseScenarioLine(line, 1);
    return driver.Execute(*parsed.command);
  };
  EXPECT_TRUE(run("wait 0.1").ok);
  // Gone before anyone asked: they were seen during the wait, once each, whatever the frames.
  first->Dispose();
  second->Dispose();
  third->Dispose();
  direct->Dispose();
  EXPECT_TRUE(run("wait 0.1").ok);
  EXPECT_TRUE(run("expect-toast 验证码已发送").ok);
  EXPECT_TRUE(run("expect-toast 请求失败").ok);
  EXPECT_TRUE(run("expect-toast 密码错误").ok);
  EXPECT_TRUE(run("expect-toast 密码错误").ok);
  CommandResult again = run("expect-toast 密码错误");
  EXPECT_FALSE(again.ok) << "one showing answers one expectation";
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_FALSE(run("expect-toast 不是提示").ok);
  gui::UIPackage::RemovePackage("Toast");
}

TEST_F(HeadlessHost, TapAtAndChildIndexesReachObjectsThroughHitTesting) {
  std::string err;
  // Btn_Go spans units (300, 100) .. (500, 200): window pixels (150, 50) .. (250, 100).
  EXPECT_EQ(Play("tap-at 200 75\ntap-at 249 99\n", nullptr, &err), 0) << err;
  EXPECT_EQ(clicks_, 2);
  EXPECT_EQ(Play("tap-at 251 75\ntap-at 200 101\n", nullptr, &err), 0) << err;
  EXPECT_EQ(clicks_, 2) << "a pixel beside the button is not the button";
  // Btn_Go is the panel's first child.
  EXPECT_EQ(Play("tap panel/#0\nexpect-text #0/#0 开始\n", nullptr, &err), 0) << err;
  EXPECT_EQ(clicks_, 3);
}

TEST_F(HeadlessHost, GetReadsChoicesListsInputsGraphsAndTurnedPictures) {
  auto list = std::make_shared<gui::GList>();
  list->name = "Lst_Box";
  list->SetXY(1300, 100);
  list->SetSize(300, 200);
  list->SetOverflow(gui::OverflowType::Scroll);
  for (int i = 0; i < 6; ++i) {
    auto item = std::make_shared<gui::GButton>();
    item->name = "item";
    item->SetMode(gui::ButtonMode::Radio);
    item->SetSize(300, 100);
    item->SetTitle("第" + std::to_string(i) + "项");
    list->AddChild(item);
  }
  list->Relayout();
  host_->Root()->AddChild(list);
  auto check = std::make_shared<gui::GButton>();
  check->name = "Switch_True";
  check->SetMode(gui::ButtonMode::Check);
  check->SetXY(100, 700);
  check->SetSize(100, 100);
  host_->Root()->AddChild(check);
  input_->SetPassword(true);
  input_->SetMaxLength(16);
  auto loader = std::make_shared<gui::GLoader>();
  loader->name = "Ld_Test";
  loader->SetSize(100, 100);
  loader->SetRotation(45);
  host_->Root()->AddChild(loader);

  std::string out, err;
  ASSERT_EQ(Play("tap Switch_True\ntap Lst_Box/#1\ntype panel/input_Phone ab1\n"
                 "get Switch_True\nget Lst_Box\nget Lst_Box/#1\nget panel/input_Phone\n"
                 "get panel/block\nget Ld_Test\n",
                 &out, &err),
            0)
      << err;
  std::istringstream lines(out);
  std::vector<nlohmann::json> got;
  for (std::string line; std::getline(lines, line);) got.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(got.size(), 6u) << out;
  EXPECT_EQ(got[0]["selected"], true);
  EXPECT_EQ(got[0]["mode"], "check");
  EXPECT_EQ(got[1]["itemCount"], 6);
  EXPECT_EQ(got[1]["selectedIndex"], 1);
  EXPECT_EQ(got[1]["scrollY"], 0);
  EXPECT_EQ(got[2]["selected"], true);
  EXPECT_EQ(got[2]["text"], "第1项");
  EXPECT_EQ(got[3]["text"], "ab1");
  EXPECT_EQ(got[3]["password"], true);
  EXPECT_EQ(got[3]["maxLength"], 16);
  EXPECT_NE(got[3]["shown"], "ab1") << "a password is not drawn as typed";
  EXPECT_EQ(got[4]["fill"], "#ff0000ff");
  EXPECT_EQ(got[5]["rotation"], 45);

  // Scrolled by 150 of its 400 scrollable units; the turn drawn into the picture adds to the
  // loader's own.
  list->SetScrollPos({0, 150});
  loader->SetRotation(0);
  loader->SetPictureRotation(270);
  ASSERT_EQ(Play("get Lst_Box\nget Ld_Test\nget Lst_Box/#0\n", &out, &err), 0) << err;
  lines = std::istringstream(out);
  got.clear();
  for (std::string line; std::getline(lines, line);) got.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(got.size(), 3u) << out;
  EXPECT_EQ(got[0]["scrollY"], 150);
  EXPECT_DOUBLE_EQ(got[0]["scrollPercent"].get<double>(), 0.375);
  EXPECT_EQ(got[1]["rotation"], 270);
  EXPECT_EQ(got[2]["selected"], false) << "radio items: choosing one clears the other";

  // A text with template variables: `text` is the template, `shown` what is drawn.
  auto label = std::make_shared<gui::GTextField>();
  label->name = "Text_Level";
  label->SetTemplateVars(true);
  label->SetText("第{level=1}关");
  host_->Root()->AddChild(label);
  ASSERT_EQ(Play("get Text_Level\n", &out, &err), 0) << err;
  EXPECT_EQ(nlohmann::json::parse(out)["shown"], "第1关");
  label->SetVar("level", "12")->FlushVars();
  ASSERT_EQ(Play("get Text_Level\n", &out, &err), 0) << err;
  EXPECT_EQ(nlohmann::json::parse(out)["text"], "第{level=1}关");
  EXPECT_EQ(nlohmann::json::parse(out)["shown"], "第12关");
}

TEST_F(HeadlessHost, ALabelWhoseTitleIsAnInputReportsWhatWasTyped) {
  const char* description = R"({"name": "Form", "id": "fm01", "items": [
    {"id": "c1", "name": "Field", "type": "component", "size": [600, 100], "extension": "label",
     "children": [{"type": "input", "name": "title", "text": "", "size": [600, 100]}]}]})";
  ASSERT_NE(gui::UIPackage::AddPackage(description, std::nullopt, "form-test"), nullptr);
  auto field = gui::UIPackage::CreateObject("Form", "Field");
  ASSERT_NE(field, nullptr);
  field->name = "Lb_Name";
  field->SetXY(100, 600);
  host_->Root()->AddChild(field);
  std::string out, err;
  ASSERT_EQ(Play("type Lb_Name/title 13800138000\nget Lb_Name\n", &out, &err), 0) << err;
  EXPECT_EQ(nlohmann::json::parse(out)["text"], "13800138000");
  gui::UIPackage::RemovePackage("Form");
}

// The host keeps a calibration in its settings file and answers it from then on; one read from
// the file at start counts as calibrated; a store that cannot write changes nothing.
TEST(DesktopHostCalibration, ACalibrationIsKeptInTheSettingsFileAndAnswered) {
  namespace fs = std::filesystem;
  engine::Runtime::Reset();
  const fs::path dir =
      fs::temp_directory_path() / ("ovisel-host-cal-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Options options;
  options.headless = true;
  options.configFile = (dir / "ovisel.toml").string();
  auto created = LoadOrCreateSettings(options.configFile);
  ASSERT_TRUE(created.settings) << created.error;
  {
    DesktopHost host(options, *created.settings);
    EXPECT_FALSE(engine::DisplayCalibration::Current().has_value());
    std::string error;
    ASSERT_TRUE(engine::DisplayCalibration::Save({101.5, 102.25}, error)) << error;
    EXPECT_DOUBLE_EQ(host.Facts().xdpi, 101.5);
    EXPECT_DOUBLE_EQ(host.Facts().dpi, 102.25);
  }
  auto again = LoadOrCreateSettings(options.configFile);
  ASSERT_TRUE(again.settings) << again.error;
  EXPECT_DOUBLE_EQ(again.settings->xdpi, 101.5);
  EXPECT_DOUBLE_EQ(again.settings->ydpi, 102.25);
  {
    DesktopHost host(options, *again.settings);
    ASSERT_TRUE(engine::DisplayCalibration::Current().has_value());
    EXPECT_DOUBLE_EQ(engine::DisplayCalibration::Current()->xdpi, 101.5);
    EXPECT_DOUBLE_EQ(host.Facts().dpi, 102.25);
    // A file that no longer parses is left alone and the old values stay in force.
    { std::ofstream(options.configFile, std::ios::trunc) << "[device\n"; }
    std::string error;
    EXPECT_FALSE(engine::DisplayCalibration::Save({120, 120}, error));
    EXPECT_NE(error, "");
    EXPECT_DOUBLE_EQ(host.Facts().dpi, 102.25);
    EXPECT_DOUBLE_EQ(engine::DisplayCalibration::Current()->ydpi, 102.25);
  }
  engine::DisplayCalibration::Reset();
  fs::remove_all(dir);
}
