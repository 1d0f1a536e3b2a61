/*
 * Shows one optotype at a time and passes each answer to the procedure, which decides what
 * follows. Swipes, arrow keys, a remote's arrows and the can't-see button all end in
 * CheckVisionTest, which redraws from the procedure's new state. Ok has to be accepted before an
 * optotype is drawn, and a Finished outcome opens the result panel with the procedure's totals.
 * While it is open the panel hides what lies around it, and both ways of closing must bring that
 * back.
 */
#include "acuity/TestingCtrl.h"

#include <algorithm>
#include <string>

#include "acuity/E.h"
#include "acuity/OptotypePicture.h"
#include "acuity/OptotypeSize.h"
#include "acuity/TestOverCtrl.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "gui/GLoader.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"
#include "gui/GTween.h"
#include "ui/AudioHelper.h"
#include "ui/Config.h"
#include "ui/CtrlNames.h"
#include "ui/ToastSink.h"
#include "ui/Tools/Screen.h"

namespace acuity {
namespace {

// The screen facts in effect; before the host has answered, the record's defaults.
const ui::Tools::Screen& ScreenFacts() {
  // Being static, the defaults outlive the call, so a reference to them can be returned.
  static const ui::Tools::Screen defaults;
  if (ui::Tools::Screen::inst) return *ui::Tools::Screen::inst;
  engine::Log::Warning("Testing: no screen facts from the host yet; sizing with the defaults");
  return defaults;
}

// Pixels per UI unit of the root the optotype is drawn under.
float RootScale() {
  gui::GRoot* root = gui::GRoot::inst();
  // A missing root or a scale that is not above 0 counts as 1, because PixelsToUiUnits throws on a
  // zero or negative scale.
  return root && root->scaleY() > 0 ? static_cast<float>(root->scaleY()) : 1.0f;
}

}  // namespace

DirectionRandom TestingCtrl::random = EngineRandom();

TestingCtrl::TestingCtrl(const TestingInfo& info) {
  // The class-wide source is read anew for each test; if it has been emptied, a new EngineRandom()
  // takes its place.
  procedure_.emplace(info, random ? random : EngineRandom());
}

void TestingCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Ok, [this](gui::EventContext& c) { Btn_Ok(c); });
  AddOnClick(p->m_Btn_CantSee, [this](gui::EventContext& c) { Btn_CantSee(c); });
}

void TestingCtrl::Init() {
  ui::ChildCtrl::Init();
  if (auto* p = binding()->m_panel) {
    const TestingInfo& i = procedure_->Info();
    const std::string distance = procedure_->DistanceText();
    p->m_Text_DistanceTips->SetVar("distance", distance)->FlushVars();
    p->m_Text_Glasses->SetText(GlassesText(i.glasses));
    p->m_Text_Distance->SetVar("glasses", GlassesWord(i.glasses))
        ->SetVar("distance", distance)
        ->FlushVars();
    // The loader holds the chart's packaged item until ShowLine gives it a drawn picture.
    p->m_Ld_Test->SetURL(std::string("ui://") + ui::CtrlNames::VisionTest + "/" +
                         OptotypeItem(i.mode));
    p->m_Text_CE->SetText(ChartTitle(i.mode));
  }
  ShowAnswerHints();
  ShowProgress();
  // Once the opening animation is over the panel covers the whole window.
  Invoke(kOpenSeconds, [this] { CoverBelow(); });
  // A gesture that maps to no direction is dropped and does not count as an answer.
  GH.Add([this](input::GestureState state) {
    if (auto direction = DirectionOfGesture(static_cast<std::int32_t>(state)))
      CheckVisionTest(*direction);
  });
  if (ui::Config::IsVRorBox() && binding()->m_panel) {
    auto* p = binding()->m_panel;
    focus.Open(*p, {{p->m_Btn_Ok, p->m_Btn_CantSee}}, [this] { Back(); });
    if (ui::Config::IsBox()) {
      // A TV box's remote answers with its arrows, so no frame moves between the buttons.
      focus.keyFilter = [this](int key) { return AnswerKey(key); };
      focus.SetLight(false);
    }
  }
}

void TestingCtrl::ShowAnswerHints() {
  auto* p = binding()->m_panel;
  // The comparison relies on the order of distanceE: values before D1 keep the texts the panel
  // came with.
  if (!p || procedure_->Info().distance < distanceE::D1) return;
  // From a metre away the screen is out of reach: the keys answer.
  const std::string cantSee = ui::Config::IsBox() ? "看不清就按确认键" : "看不清就按空格键";
  if (p->m_Text_AnswerHow) p->m_Text_AnswerHow->SetText("看清开口朝哪边，就按哪边的方向键");
  if (p->m_Text_AnswerTips)
    p->m_Text_AnswerTips->SetText("看清开口朝哪边，就按哪边的方向键；" + cantSee);
}

// Answers true when a key was used. At most one answer is given per call: if two arrows go down
// together, the first in the table wins and the other is not looked at.
bool TestingCtrl::AnswerKeyboard(const engine::Input& in) {
  struct Arrow {
    int key;
    input::GestureState swipe;
  };
  static constexpr Arrow kArrows[] = {{engine::KeyCode::UpArrow, input::GestureState::Up},
                                      {engine::KeyCode::DownArrow, input::GestureState::Down},
                                      {engine::KeyCode::RightArrow, input::GestureState::Right},
                                      {engine::KeyCode::LeftArrow, input::GestureState::Left}};
  for (const Arrow& arrow : kArrows) {
    if (!in.GetKeyDown(arrow.key)) continue;
    if (auto direction = DirectionOfGesture(static_cast<std::int32_t>(arrow.swipe)))
      CheckVisionTest(*direction);
    return true;
  }
  if (in.GetKeyDown(engine::KeyCode::Space)) {
    gui::EventContext context;
    // Space follows the stage of the test: during an eye it means "can't see", otherwise it
    // presses Ok to go on. The remote's confirm key does the same in AnswerKey.
    if (procedure_->EyeUnderTest())
      Btn_CantSee(context);
    else
      Btn_Ok(context);
    return true;
  }
  return false;
}

bool TestingCtrl::AnswerKey(int key) {
  // The arrows answer as the swipes of the same direction do.
  std::optional<int> direction;
  switch (key) {
    case input::FocusGrid::kUp:
      direction = DirectionOfGesture(static_cast<std::int32_t>(input::GestureState::Up));
      break;
    case input::FocusGrid::kDown:
      direction = DirectionOfGesture(static_cast<std::int32_t>(input::GestureState::Down));
      break;
    case input::FocusGrid::kRight:
      direction = DirectionOfGesture(static_cast<std::int32_t>(input::GestureState::Right));
      break;
    case input::FocusGrid::kLeft:
      direction = DirectionOfGesture(static_cast<std::int32_t>(input::GestureState::Left));
      break;
    case input::FocusGrid::kConfirm: {
      gui::EventContext context;
      if (procedure_->EyeUnderTest())
        Btn_CantSee(context);
      else
        Btn_Ok(context);
      return true;
    }
    default:
      return false;  // back goes its usual way
  }
  // An arrow is reported as handled even if it maps to no direction, so it is not passed on as an
  // unused key.
  if (direction) CheckVisionTest(*direction);
  return true;
}

void TestingCtrl::AnimClose(bool b) {
  focus.Close();
  // Close does this too. Whichever runs second finds the list empty and shows nothing again.
  UncoverBelow();
  ui::ChildCtrl::AnimClose(b);
}

void TestingCtrl::Close(bool b) {
  focus.Close();
  UncoverBelow();
  Panel::Close(b);
}

void TestingCtrl::CoverBelow() {
  // A view that is gone, or a list already filled, ends the call, so a late or repeated call hides
  // nothing more.
  if (!view_ || view_->IsDisposed() || !covered_.empty()) return;
  gui::GObject* keep = view_.get();
  // Climbs from the view towards the root and hides the siblings of the branch at each level. For
  // a view in A, A in B and B in the root, the view's siblings in A and A's siblings in B are
  // hidden; the root's own children are left alone.
  for (gui::GComponent* holder = keep->parent(); holder && holder != gui::GRoot::inst();
       keep = holder, holder = holder->parent()) {
    for (int i = 0; i < holder->numChildren(); ++i) {
      gui::GObject* sibling = holder->GetChildAt(i);
      // Skipping siblings that are already hidden matters later: UncoverBelow shows everything in
      // the list, and would otherwise reveal objects that were hidden before the test.
      if (sibling == keep || !sibling->visible()) continue;
      sibling->SetVisible(false);
      // Held weakly because a sibling may be destroyed while covered; UncoverBelow then passes
      // over it.
      covered_.push_back(sibling->weak_from_this());
    }
  }
}

void TestingCtrl::UncoverBelow() {
  for (auto& weak : covered_)
    if (auto object = weak.lock()) object->SetVisible(true);
  covered_.clear();
}

void TestingCtrl::Update() {
  if (!procedure_) return;
  // Asked again on each update, so a change in what the procedure allows takes effect without a
  // separate notice.
  GestureOnClick(procedure_->AllowsDiagonals());
  // A remote's keys reach the panel through its focus; every other device's keyboard is read here.
  if (!ui::Config::IsVRorBox()) AnswerKeyboard(engine::Runtime::Get().input());
}

void TestingCtrl::Btn_Ok(gui::EventContext&) {
  // When the procedure refuses the press, the screen stays as it is. The toast below is shown on
  // remote-driven devices either way.
  if (procedure_->Ok()) {
    ShowProgress();
    ShowLine();
  }
  if (ui::Config::IsVRorBox()) ui::ToastSink::Toast("如果看不清点击确认按钮");
}

void TestingCtrl::Btn_CantSee(gui::EventContext&) {
  CheckVisionTest(TestingProcedure::kCantSee);
}

void TestingCtrl::CheckVisionTest(int direction) {
  // The answer has to go in first: the mark, the counts, the page and the next line below are all
  // read from the state it leaves.
  const auto outcome = procedure_->Answer(direction);
  // An ignored answer gives no mark, no sound and no redraw.
  if (outcome == TestingProcedure::Outcome::Ignored) return;
  ShowAnswerMark(procedure_->LastAnswerRight());
  ShowProgress();
  // If the test is not finished but no eye is under test, neither branch runs, and the next
  // optotype waits for Ok.
  if (outcome == TestingProcedure::Outcome::Finished) {
    TestOverCtrl::Instantiate(this, procedure_->OverInfo());
  } else if (procedure_->EyeUnderTest()) {
    ShowLine();
  }
}

void TestingCtrl::ShowLine() {
  auto* p = binding()->m_panel;
  if (!p || !procedure_->EyeUnderTest()) return;
  const ui::Tools::Screen& screen = ScreenFacts();
  const int line = procedure_->TestVision();
  const float magnification = procedure_->Info().magnification;
  // The holder is sized in UI units and the picture in screen pixels, both from the same
  // millimetres. If GetMMY answers 100 pixels and the root's scale is 2, the holder is 50 units
  // wide while the picture is still drawn at 100 pixels.
  const float side = OptotypeSide(screen, line, magnification, RootScale());
  gui::GLoader* optotype = p->m_Ld_Test;
  optotype->SetSize(side, side);
  // The optotype is drawn turned, at its size in screen pixels, and copied to the window as it
  // is; the loader itself stays upright and records the turn it shows.
  const float pixels = screen.GetMMY(OptotypeMillimetres(line, magnification));
  // Turning the loader as well would add a second rotation to a picture that is already drawn
  // turned.
  optotype->SetRotation(0);
  optotype->SetPictureRotation(procedure_->Rotation());
  // OptotypePicture throws for a side of zero, so in that case no new picture is set.
  if (pixels > 0)
    optotype->SetPicture(OptotypePicture(procedure_->Info().mode, pixels, procedure_->Rotation()));
  p->m_Text_Degree->SetText(procedure_->Degree());
}

void TestingCtrl::ShowAnswerMark(bool right) {
  auto* p = binding()->m_panel;
  if (!p || !p->m_Ld_Answer) return;
  gui::GLoader* mark = p->m_Ld_Answer;
  // A fade still running from the previous answer would go on lowering the alpha and hide the new
  // mark at its own end, so it is stopped first.
  gui::GTween::Kill(mark);
  mark->SetURL(std::string("ui://") + ui::CtrlNames::VisionTest + "/" +
               (right ? kAnswerRightItem : kAnswerWrongItem));
  mark->SetAlpha(1);
  mark->SetVisible(true);
  ui::AudioHelper::GPlayOneShotSound(kAnswerSound);
  // The callbacks hold the mark weakly, since it may be destroyed before the fade ends.
  std::weak_ptr<gui::GObject> weak = mark->weak_from_this();
  // The quadratic ease keeps the mark strong at first: halfway through the time its alpha is 1 -
  // 0.5 * 0.5 = 0.75.
  gui::GTween::To(1, 0, kAnswerMarkSeconds)
      ->SetEase(gui::EaseType::QuadIn)
      ->SetTarget(mark)
      ->OnUpdate([weak](gui::GTweener& t) {
        if (auto o = weak.lock()) o->SetAlpha(t.value());
      })
      ->OnComplete([weak] {
        if (auto o = weak.lock()) o->SetVisible(false);
      });
}

void TestingCtrl::ShowProgress() {
  auto* p = binding()->m_panel;
  if (!p) return;
  // Pages above 4 stay on page 4; a Page() of 5, for instance, selects 4.
  if (p->m_process) p->m_process->SetSelectedIndex(std::min(procedure_->Page(), 4));
  const TipsCounts tips = procedure_->Tips();
  p->m_Text_Tips->SetVar("success", std::to_string(tips.success))
      ->SetVar("error", std::to_string(tips.error))
      ->FlushVars();
}

}  // namespace acuity
