#include "acuity/CalibrationCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/DisplayCalibration.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "gui/GGraph.h"
#include "gui/GRoot.h"
#include "gui/GTextField.h"
#include "ui/ToastSink.h"
#include "ui/Tools/Screen.h"

namespace acuity {
namespace {

// The outline never shrinks below a quarter of a card at 96 ppi, nor outgrows a 2000 ppi one.
constexpr double kMinDpi = 24;
constexpr double kMaxDpi = 2000;

float RootScale() {
  gui::GRoot* root = gui::GRoot::inst();
  return root && root->scaleY() > 0 ? static_cast<float>(root->scaleY()) : 1.0f;
}

}  // namespace

void CalibrationCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Bigger, [this](gui::EventContext& c) { Btn_Bigger(c); });
  AddOnClick(p->m_Btn_Smaller, [this](gui::EventContext& c) { Btn_Smaller(c); });
  AddOnClick(p->m_Btn_Save, [this](gui::EventContext& c) { Btn_Save(c); });
  if (p->m_Handle) p->m_Handle->onTouchBegin.Add([this] { dragging_ = true; });
}

void CalibrationCtrl::Init() {
  ui::ChildCtrl::Init();
  // On a remote the arrows size the card (read every frame), so they move no focus; confirm
  // saves.
  remoteFocus.keyFilter = [](int key) {
    return key == input::FocusGrid::kUp || key == input::FocusGrid::kDown ||
           key == input::FocusGrid::kLeft || key == input::FocusGrid::kRight;
  };
  remoteFocus.FocusOn(binding()->m_panel->m_Btn_Save);
  ui::Tools::Screen facts;
  if (ui::Tools::Screen::inst) facts = *ui::Tools::Screen::inst;
  // Whole pixels to start with, so that each arrow step lands on whole pixels too.
  SetPixels(std::round(kCardWidthMillimetres / 25.4 * facts.xdpi),
            std::round(kCardHeightMillimetres / 25.4 * facts.ydpi));
}

void CalibrationCtrl::SetPixels(double width, double height) {
  const double minW = kCardWidthMillimetres / 25.4 * kMinDpi;
  const double maxW = kCardWidthMillimetres / 25.4 * kMaxDpi;
  const double minH = kCardHeightMillimetres / 25.4 * kMinDpi;
  const double maxH = kCardHeightMillimetres / 25.4 * kMaxDpi;
  widthPx_ = std::clamp(width, minW, maxW);
  heightPx_ = std::clamp(height, minH, maxH);
  ShowCard();
}

void CalibrationCtrl::ShowCard() {
  auto* p = binding()->m_panel;
  if (!p || !p->m_Card) return;
  const double scale = RootScale();
  const double w = widthPx_ / scale;
  const double h = heightPx_ / scale;
  // Centred on the panel, a little above the middle.
  const double cx = p->width() / 2;
  const double cy = 522;
  p->m_Card->SetSize(w, h);
  p->m_Card->SetXY(cx - w / 2, cy - h / 2);
  if (p->m_Handle)
    p->m_Handle->SetXY(cx + w / 2 - p->m_Handle->width() / 2,
                       cy + h / 2 - p->m_Handle->height() / 2);
  if (p->m_Text_Dpi) {
    char text[96];
    std::snprintf(text, sizeof text, "水平 %.1f ppi · 垂直 %.1f ppi", MeasuredXdpi(),
                  MeasuredYdpi());
    p->m_Text_Dpi->SetText(text);
  }
}

void CalibrationCtrl::Btn_Bigger(gui::EventContext&) {
  SetPixels(widthPx_ * 1.01, heightPx_ * 1.01);
}

void CalibrationCtrl::Btn_Smaller(gui::EventContext&) {
  SetPixels(widthPx_ / 1.01, heightPx_ / 1.01);
}

bool CalibrationCtrl::AdjustByKeys(const engine::Input& in) {
  if (in.GetKeyDown(engine::KeyCode::RightArrow)) {
    SetPixels(widthPx_ + 1, heightPx_);
  } else if (in.GetKeyDown(engine::KeyCode::LeftArrow)) {
    SetPixels(widthPx_ - 1, heightPx_);
  } else if (in.GetKeyDown(engine::KeyCode::UpArrow)) {
    SetPixels(widthPx_, heightPx_ + 1);
  } else if (in.GetKeyDown(engine::KeyCode::DownArrow)) {
    SetPixels(widthPx_, heightPx_ - 1);
  } else {
    return false;
  }
  return true;
}

void CalibrationCtrl::Update() {
  const engine::Input& in = engine::Runtime::Get().input();
  AdjustByKeys(in);
  if (!dragging_) return;
  if (!in.GetPointer()) {
    dragging_ = false;
    return;
  }
  auto* p = binding()->m_panel;
  gui::GRoot* root = gui::GRoot::inst();
  if (!p || !root) return;
  // The pointer in window pixels (the engine's y grows upwards); the card stays centred, so the
  // corner under the pointer gives half of each side.
  const double windowHeight = root->height() * root->scaleY();
  const gui::Vec2 pointer{in.pointerPosition().x,
                          static_cast<float>(windowHeight - in.pointerPosition().y)};
  const gui::Vec2 centre = root->RootToWindow(p->LocalToGlobal({p->width() / 2, 522}));
  SetPixels(2 * std::abs(pointer.x - centre.x), 2 * std::abs(pointer.y - centre.y));
}

void CalibrationCtrl::Btn_Save(gui::EventContext&) {
  const engine::DisplayDensity measured{MeasuredXdpi(), MeasuredYdpi()};
  std::string error;
  if (!engine::DisplayCalibration::Save(measured, error)) {
    engine::Log::Error("Calibration: the measurement was not kept: " + error);
    ui::ToastSink::Toast("校准没有保存成功");
    return;
  }
  // Sizing follows the measurement at once; the host reports it from now on.
  auto facts = std::make_shared<ui::Tools::Screen>(
      ui::Tools::Screen::inst ? *ui::Tools::Screen::inst : ui::Tools::Screen{});
  facts->xdpi = static_cast<float>(measured.xdpi);
  facts->ydpi = static_cast<float>(measured.ydpi);
  facts->screenInchesX = facts->screenWidth / facts->xdpi;
  facts->screenInchesY = facts->screenHight / facts->ydpi;
  facts->screenInches = std::hypot(facts->screenInchesX, facts->screenInchesY);
  ui::Tools::Screen::inst = facts;
  engine::Log::Info("Calibration: " + std::to_string(measured.xdpi) + " x " +
                    std::to_string(measured.ydpi) + " ppi kept");
  ui::ToastSink::Toast("校准已保存");
  Back();
}

}  // namespace acuity
