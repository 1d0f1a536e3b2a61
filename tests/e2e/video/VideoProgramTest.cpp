// Training videos and lessons through the real program, headless, one command at a time: from the
// catalogue a bundled flat video played to its end and the player gone; a stereo video with both
// halves shown; pause, seek and leaving through the question with the keys and taps a family
// uses; a lesson played to its finish and its countdown.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProgramSession.h"

namespace fs = std::filesystem;
using e2e::ProgramSession;
using nlohmann::json;

namespace {

class VideoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("ovisel-video-e2e-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  // A fresh program on the catalogue, in the sub-list of entry `entry`.
  std::unique_ptr<ProgramSession> InSubList(const std::string& entry) {
    auto s = std::make_unique<ProgramSession>(
        OVISEL_PROGRAM,
        std::vector<std::string>{"--headless", "--data", (dir_ / "data").string(), "--script", "-"},
        std::vector<std::string>{"XDG_DATA_HOME=" + (dir_ / "xdg").string()});
    s->Must("size 1920x1080");
    s->Must("wait 2");
    s->Must("open Video");
    s->Must("wait 1");
    s->Must("tap-text " + entry);
    s->Must("wait 1");
    return s;
  }
  void Shot(ProgramSession& s, const std::string& name) {
    fs::create_directories(OVISEL_SHOT_DIR);
    s.Must("shot " + (fs::path(OVISEL_SHOT_DIR) / name).string());
  }
  static bool Open(ProgramSession& s, const std::string& screen) {
    json screens = s.Must("screens");
    for (const auto& name : screens)
      if (name == screen) return true;
    return false;
  }
  fs::path dir_;
};

TEST_F(VideoProgram, ABundledVideoPlaysToItsEndAndThePlayerCloses) {
  auto s = InSubList("不近视挑战");
  s->Must("tap-text 放松眼睛");
  s->Must("wait 1.5");
  s->Must("expect-visible **/VideoPlay/panel/Com_VideoLeft");
  json time = s->Must("get **/VideoPlay/panel/Com_VideoLeft/time");
  EXPECT_EQ(time.value("text", ""), "00:01/00:06") << time;
  Shot(*s, "flat-1.5s.png");
  s->Must("wait 5");
  s->Must("expect-log loopPointReached 104");
  s->Must("wait 1");
  EXPECT_FALSE(s->Send("expect-visible **/VideoPlay/panel/Com_VideoLeft").value("ok", true));
  // The refused expectations above set the exit code; the run itself must end normally.
  EXPECT_EQ(s->Finish(), 1) << s->Errors();
}

TEST_F(VideoProgram, AStereoVideoShowsBothHalves) {
  auto s = InSubList("提升视力");
  s->Must("tap-text 立体视觉");
  s->Must("wait 2");
  json right = s->Must("get **/VideoPlay/panel/Video_Right");
  EXPECT_EQ(right.value("visible", false), true) << right;
  json left = s->Must("get **/VideoPlay/panel/Video_Left");
  EXPECT_EQ(left.value("icon", ""), "video://main/left") << left;
  Shot(*s, "stereo-2s.png");
  EXPECT_EQ(s->Finish(), 0) << s->Errors();
}

TEST_F(VideoProgram, KeysPauseAndSeekAndTheQuestionKeepsThePlace) {
  auto s = InSubList("不近视挑战");
  s->Must("tap-text 放松眼睛");
  s->Must("wait 2");
  s->Must("key enter");  // the controls were hidden: they show
  s->Must("key enter");  // pause
  s->Must("wait 1");
  json paused = s->Must("get **/VideoPlay/panel/Com_VideoLeft/time");
  EXPECT_EQ(paused.value("text", ""), "00:02/00:06") << paused;
  for (int i = 0; i < 10; ++i) s->Must("key left");
  json back = s->Must("get **/VideoPlay/panel/Com_VideoLeft/time");
  EXPECT_EQ(back.value("text", ""), "00:01/00:06") << "the tenth press seeks back: " << back;
  s->Must("tap **/VideoPlay/panel/Com_VideoLeft/Btn_Close");
  s->Must("wait 1");
  s->Must("expect-visible **/Tips/panel/Btn_Ok");
  Shot(*s, "question.png");
  s->Must("tap **/Tips/panel/btn_close");
  s->Must("wait 1");
  json resumed = s->Must("get **/VideoPlay/panel/Com_VideoLeft/time");
  EXPECT_EQ(resumed.value("text", ""), "00:02/00:06") << resumed;
  s->Must("tap **/VideoPlay/panel/Com_VideoLeft/Btn_Close");
  s->Must("wait 1");
  s->Must("tap **/Tips/panel/Btn_Ok");
  s->Must("wait 1");
  EXPECT_FALSE(s->Send("expect-log loopPointReached").value("ok", true));
  EXPECT_FALSE(s->Send("expect-visible **/VideoPlay/panel/Com_VideoLeft").value("ok", true));
  // The refused expectations above set the exit code; the run itself must end normally.
  EXPECT_EQ(s->Finish(), 1) << s->Errors();
}

TEST_F(VideoProgram, ALessonRunsToItsFinishAndItsCountdown) {
  auto s = InSubList("不近视挑战");
  s->Must("tap-text 眼球运动操");
  s->Must("wait 2");
  Shot(*s, "lesson0-2s.png");
  s->Must("wait 16");
  s->Must("expect-log lesson finished 103");
  s->Must("expect-visible **/Video0/panel/Btn_Skip");
  json skip = s->Must("get **/Video0/panel/Btn_Skip/title2");
  EXPECT_EQ(skip.value("shown", ""), "训练完成,点击退出.") << skip;
  Shot(*s, "lesson0-finish.png");
  s->Must("wait 6");
  EXPECT_FALSE(s->Send("expect-visible **/Video0/panel/Btn_Skip").value("ok", true));
  // The refused expectations above set the exit code; the run itself must end normally.
  EXPECT_EQ(s->Finish(), 1) << s->Errors();
}

}  // namespace
