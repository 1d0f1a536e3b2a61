// The catalogue inside the booted application: the hall's "视频训练" opens the carousel, a swipe
// turns it and the centred card is full size, an entry opens its sub-list, a card hands its one
// item to the dispatcher, the dialog answers once, and the two training menus show their entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "Shots.h"
#include "gui/GButton.h"
#include "gui/GComponent.h"
#include "gui/GList.h"
#include "gui/GRoot.h"
#include "menus/HallCtrl.h"
#include "training/ImproveEyesightCtrl.h"
#include "training/NotMyopiaChallengeCtrl.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"
#include "video/ChildPanelCtrl.h"
#include "video/Help2Child.h"
#include "video/Tips.h"
#include "video/VideoCtrl.h"

namespace video {
namespace {

using testing_support::AppHarness;

// Records what the dispatcher hands to one kind of screen, and restores the kind afterwards.
struct RecordedOpener {
  Opens target;
  std::vector<std::vector<VideoInfo>> queues;
  ui::ParentCtrl* lastParent = nullptr;
  Help2Child::Opener before;
  explicit RecordedOpener(Opens t) : target(t), before(Help2Child::GetOpener(t)) {
    Help2Child::SetOpener(t, [this](ui::ParentCtrl* p, std::vector<VideoInfo> list) {
      lastParent = p;
      queues.push_back(std::move(list));
    });
  }
  ~RecordedOpener() { Help2Child::SetOpener(target, before); }
};

class CatalogueScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.BootToInitOver());
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    app.RunFor(0.6);
    engine::Log::ClearCapture();
  }
  VideoCtrl* OpenCatalogue() {
    auto* hall = dynamic_cast<menus::HallCtrl*>(ui::CtrlManager::ShowPanel(nullptr, "Hall"));
    if (!hall) return nullptr;
    app.RunFor(0.6);
    if (!app.Tap(hall->view()->GetChildByPath("panel/Btn_Videos"))) return nullptr;
    app.RunFor(0.6);
    return ui::CtrlManager::GetCtrl<VideoCtrl>("Video");
  }
  // The carousel card nearest the middle of the view and its scale.
  gui::GButton* CentredCard(VideoCtrl* video) {
    gui::GList* list = video->List();
    gui::GButton* best = nullptr;
    double bestDistance = 1e9;
    for (int i = 0; i < list->numChildren(); ++i) {
      auto* card = dynamic_cast<gui::GButton*>(list->GetChildAt(i));
      const double c =
          std::fabs(list->scrollPos().x + list->width() / 2 - (card->x() + card->width() / 2));
      if (c < bestDistance) {
        bestDistance = c;
        best = card;
      }
    }
    return best;
  }
  void Shot(const std::string& file) {
    EXPECT_TRUE(testing_support::Shot(app.root(), 1920, 1080, file));
  }
  AppHarness app;
};

TEST_F(CatalogueScreensTest, CarouselTurnsAndCentresOneCardAtFullSize) {
  VideoCtrl* video = OpenCatalogue();
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(ui::CtrlManager::HasPanel("Video"));
  gui::GList* list = video->List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->numItems(), static_cast<int>(video->VC->config.size()));
  gui::GButton* centred = CentredCard(video);
  ASSERT_NE(centred, nullptr);
  EXPECT_EQ(centred->title(), "0");
  EXPECT_NEAR(centred->scaleX(), 1, 1e-6);
  EXPECT_NEAR(centred->rotationY(), 0, 1e-6);
  // Its neighbours turn away, one each way, at the smallest size.
  int turnedLeft = 0, turnedRight = 0;
  for (int i = 0; i < list->numChildren(); ++i) {
    gui::GObject* card = list->GetChildAt(i);
    if (card == centred) continue;
    EXPECT_NEAR(card->scaleX(), 0.76, 1e-6);
    (card->rotationY() > 0 ? turnedLeft : turnedRight)++;
  }
  EXPECT_GE(turnedLeft, 1);
  EXPECT_GE(turnedRight, 1);
  Shot("catalogue-1920x1080.png");

  // A swipe to the left brings the next entry to the middle, settled at full size.
  app.Swipe(1300, 560, 900, 560, 6);
  app.RunFor(1);
  centred = CentredCard(video);
  EXPECT_EQ(centred->title(), "1");
  EXPECT_NEAR(centred->scaleX(), 1, 1e-3);
  EXPECT_NEAR(centred->rotationY(), 0, 0.1);
  auto* panel = dynamic_cast<gui::GComponent*>(video->view()->GetChild("panel"));
  EXPECT_EQ(panel->GetController("select")->selectedIndex(), 1);
  // And back the other way, past the first entry: the carousel loops.
  app.Swipe(700, 560, 1100, 560, 6);
  app.RunFor(1);
  app.Swipe(700, 560, 1100, 560, 6);
  app.RunFor(1);
  EXPECT_EQ(CentredCard(video)->title(), std::to_string(video->VC->config.size() - 1));
  Shot("catalogue-turned.png");

  // Back opens the hall again.
  video->Back();
  app.RunFor(0.6);
  EXPECT_TRUE(ui::CtrlManager::HasPanel("Hall"));
  EXPECT_FALSE(ui::CtrlManager::HasPanel("Video"));
}

TEST_F(CatalogueScreensTest, EntryOpensItsSubListAndACardItsOwnItem) {
  VideoCtrl* video = OpenCatalogue();
  ASSERT_NE(video, nullptr);
  RecordedOpener shuttle(Opens::Shuttle);
  // The centred first entry is the Not-myopia list: a tap opens its sub-list over the catalogue.
  ASSERT_TRUE(app.Tap(CentredCard(video)));
  app.RunFor(0.6);
  ChildPanelCtrl* panel = ChildPanelCtrl::inst;
  ASSERT_NE(panel, nullptr);
  const VideoInfo& entry = video->VC->config[0];
  EXPECT_EQ(panel->config, entry);
  gui::GList* cards = panel->List();
  ASSERT_EQ(cards->numChildren(), static_cast<int>(entry.child.size()));
  ASSERT_GE(entry.child.size(), 5u);
  const double w = cards->GetChildAt(0)->width();
  EXPECT_DOUBLE_EQ(cards->width(), 4 * w + w / 10);
  EXPECT_EQ(cards->columnGap(), 0);
  auto* first = dynamic_cast<gui::GComponent*>(cards->GetChildAt(0));
  EXPECT_EQ(first->GetChild("title")->text(), entry.child[0].Title(0));
  EXPECT_EQ(first->GetChild("info")->text(), entry.child[0].Title(1));
  Shot("childpanel-1920x1080.png");

  // Each card starts only its own item, with the panel as the parent.
  for (std::size_t i = 0; i < entry.child.size(); ++i) {
    if (entry.child[i].type != VideoEnum::Schulte) continue;
    cards->ScrollToView(static_cast<int>(i));
    app.RunFor(0.5);
    ASSERT_TRUE(app.Tap(cards->GetChildAt(static_cast<int>(i))));
    app.RunFor(0.1);
  }
  ASSERT_EQ(shuttle.queues.size(), 1u);
  ASSERT_EQ(shuttle.queues[0].size(), 1u);
  EXPECT_EQ(shuttle.queues[0][0].type, VideoEnum::Schulte);
  EXPECT_EQ(shuttle.lastParent, panel);

  ASSERT_TRUE(app.Tap(panel->view()->GetChildByPath("panel/btn_close")));
  app.RunFor(0.6);
  EXPECT_EQ(ChildPanelCtrl::inst, nullptr);
  EXPECT_TRUE(video->view()->visible());
  EXPECT_TRUE(video->enabled);
}

TEST_F(CatalogueScreensTest, QueuesThatOpenNothingSwitchTheScreenUnderneathOnAgain) {
  VideoCtrl* video = OpenCatalogue();
  ASSERT_NE(video, nullptr);
  VideoInfo placeholder;
  placeholder.type = VideoEnum::NotYetOpen;
  VideoInfo list;
  list.type = VideoEnum::Child;
  VideoInfo lesson;
  lesson.type = VideoEnum::Video3;
  struct Case {
    std::vector<VideoInfo> queue;
    bool toast;
  } cases[] = {{{}, false}, {{placeholder, lesson}, false}, {{list}, false}};
  for (const Case& c : cases) {
    video->SetEnable(false);
    app.Frame();
    Help2Child::To(video, c.queue);
    app.Frame();
    EXPECT_TRUE(video->enabled);
    EXPECT_TRUE(video->view()->visible());
  }
  EXPECT_TRUE(app.Toasts().empty());
  // A type whose screens are not in this build says so, and also switches the screen on again.
  const Help2Child::Opener lessonScreens = Help2Child::GetOpener(Opens::Lesson);
  Help2Child::SetOpener(Opens::Lesson, nullptr);
  video->SetEnable(false);
  Help2Child::To(video, {lesson});
  app.Frame();
  EXPECT_TRUE(video->enabled);
  EXPECT_EQ(app.Toasts(), std::vector<std::string>{"暂未开放"});
  Help2Child::SetOpener(Opens::Lesson, lessonScreens);
  // A registered one gets the whole queue.
  RecordedOpener lessons(Opens::Lesson);
  Help2Child::To(video, {lesson, placeholder});
  ASSERT_EQ(lessons.queues.size(), 1u);
  EXPECT_EQ(lessons.queues[0].size(), 2u);
  EXPECT_EQ(Help2Child::Rest(lessons.queues[0]).size(), 1u);
}

TEST_F(CatalogueScreensTest, TipsAnswersOnceAndNamesItsButtons) {
  VideoCtrl* video = OpenCatalogue();
  ASSERT_NE(video, nullptr);
  std::vector<bool> answers;
  Tips* tips = Tips::Instantiate(
      video, [&](bool b) { answers.push_back(b); }, "你确定要退出吗?");
  app.RunFor(0.6);
  ASSERT_EQ(Tips::inst, tips);
  auto* view = tips->view().get();
  for (const char* copy : {"panel", "panel2"}) {
    auto* panel = dynamic_cast<gui::GComponent*>(view->GetChild(copy));
    EXPECT_EQ(panel->GetChild("title")->text(), "你确定要退出吗?");
    EXPECT_EQ(dynamic_cast<gui::GButton*>(panel->GetChild("btn_close"))->title(), "继续观看");
  }
  tips->SetLeftTitle("继续使用");
  tips->SetRightTitle("确认退出");
  EXPECT_EQ(dynamic_cast<gui::GButton*>(view->GetChildByPath("panel2/btn_close"))->title(),
            "继续使用");
  EXPECT_EQ(dynamic_cast<gui::GButton*>(view->GetChildByPath("panel/Btn_Ok"))->title(), "确认退出");
  Shot("tips-1920x1080.png");
  auto* ok = view->GetChildByPath("panel/Btn_Ok");
  ASSERT_TRUE(app.Tap(ok));
  app.Tap(ok);  // a second tap on the closing dialog answers nothing
  app.RunFor(0.6);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(Tips::inst, nullptr);

  // The close button stays.
  Tips::Instantiate(video, Tips::Answer([&](bool b) { answers.push_back(b); }));
  app.RunFor(0.6);
  ASSERT_TRUE(app.Tap(Tips::inst->view()->GetChildByPath("panel/btn_close")));
  app.RunFor(0.6);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

template <class Menu>
void CheckMenu(CatalogueScreensTest* t, AppHarness& app, const char* screen, std::size_t entry,
               bool hides, RecordedOpener& postpone) {
  SCOPED_TRACE(screen);
  auto* menu = dynamic_cast<Menu*>(ui::CtrlManager::ShowPanel(nullptr, screen));
  ASSERT_NE(menu, nullptr);
  app.RunFor(0.6);
  const VideoInfo& item = VideoConfig::inst()->config[entry];
  gui::GList* cards = menu->List();
  ASSERT_EQ(cards->numChildren(), static_cast<int>(item.child.size()));
  const double w = cards->GetChildAt(0)->width();
  EXPECT_DOUBLE_EQ(cards->width(), item.child.size() == 4 ? 4 * w : 4 * w + w / 10);
  EXPECT_TRUE(
      testing_support::Shot(app.root(), 1920, 1080, std::string(screen) + "-1920x1080.png"));
  // The first Postpone card of the entry opens that item alone.
  const auto it = std::find_if(item.child.begin(), item.child.end(), [](const VideoInfo& v) {
    return OpensFor(v.type) == Opens::Postpone;
  });
  ASSERT_NE(it, item.child.end());
  const std::size_t before = postpone.queues.size();
  ASSERT_TRUE(app.Tap(cards->GetChildAt(static_cast<int>(it - item.child.begin()))));
  app.RunFor(0.1);
  ASSERT_EQ(postpone.queues.size(), before + 1);
  EXPECT_EQ(postpone.queues.back(), std::vector<VideoInfo>{*it});
  menu->SetEnable(false);
  EXPECT_EQ(menu->view()->visible(), !hides);
  menu->SetEnable(true);
  menu->Back();
  app.RunFor(0.6);
  EXPECT_TRUE(ui::CtrlManager::HasPanel("Hall"));
  ui::CtrlManager::GetCtrl<ui::MainCtrl>("Hall")->Close();
  app.RunFor(0.1);
  (void)t;
}

TEST_F(CatalogueScreensTest, TrainingMenusShowTheirEntriesCards) {
  RecordedOpener postpone(Opens::Postpone);
  CheckMenu<training::NotMyopiaChallengeCtrl>(this, app, "NotMyopiaChallenge", 0, true, postpone);
  CheckMenu<training::ImproveEyesightCtrl>(this, app, "ImproveEyesight", 1, false, postpone);
}

}  // namespace
}  // namespace video
