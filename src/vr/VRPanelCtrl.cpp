/*
 * Instantiates "VRDemo" under the scene's "Main" object and swings two of its children with
 * endless tweens. Init, Back and Close all go through RemoveScene, which can be repeated without
 * harm because it acts only while the weak reference still locks.
 */
#include "vr/VRPanelCtrl.h"

#include <cmath>

#include "engine/Log.h"
#include "gui/GTween.h"
#include "ui/Config.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"

namespace vr {

OVISEL_SCREEN(VRPanelCtrl, VRPanel);

void VRPanelCtrl::Init() {
  ui::MainCtrl::Init();
  // Clears what an earlier Init left, so two demo scenes never stand side by side.
  RemoveScene();
  engine::Scene* scene = engine::Scene::Current();
  engine::SceneObject* main = scene ? scene->Find("Main") : nullptr;
  vrmode = main ? scene->Instantiate("VRDemo", *main) : nullptr;
  if (!vrmode) {
    engine::Log::Error("VRPanel: the scene has no \"Main\" or no resource \"VRDemo\"");
    return;
  }
  vrmodeAlive_ = vrmode->weak_from_this();
  // Each swing runs from -1 to 1 and back forever; the objects move by their authored distance.
  struct Swing {
    const char* name;
    double sign;
    gui::EaseType ease;
  };
  for (const Swing& s :
       {Swing{"Sphere", 1, gui::EaseType::QuadInOut}, Swing{"Bg", -1, gui::EaseType::SineInOut}}) {
    engine::SceneObject* obj = vrmode->Find(s.name);
    if (!obj) {
      engine::Log::Error(std::string("VRPanel: \"VRDemo\" has no \"") + s.name + "\"");
      continue;
    }
    // Only the distance is taken from the authored x; the direction comes from sign. A sphere
    // placed at 1.6 runs from -1.6 to 1.6 while "Bg" at 2.5 runs from 2.5 to -2.5.
    const double amplitude = std::fabs(obj->localPosition.x);
    std::weak_ptr<engine::SceneObject> target = obj->weak_from_this();
    const double sign = s.sign;
    gTweener.push_back(gui::GTween::To(-1.0, 1.0, kSwingSeconds)
                           ->SetEase(s.ease)
                           ->SetRepeat(-1, true)
                           ->SetTarget(obj)
                           ->OnUpdate([target, amplitude, sign](gui::GTweener& t) {
                             // The weak pointer keeps a late tween update from writing to a
                             // destroyed object.
                             if (auto o = target.lock())
                               o->localPosition.x = sign * t.value() * amplitude;
                           }));
  }
  if (ui::Config::IsVRorBox() && binding()->m_panel)
    focus.Open(*binding()->m_panel, {{binding()->m_panel->m_btn_close}}, [this] { Back(); });
}

void VRPanelCtrl::RemoveScene() {
  // The swings are stopped by their targets: a tweener pointer is not trusted once the tweens
  // may have been cleared some other way.
  if (auto alive = vrmodeAlive_.lock()) {
    // Tweens are killed while their targets can still be found by name, before Destroy takes the
    // objects away.
    for (const char* name : {"Sphere", "Bg"})
      if (engine::SceneObject* obj = alive->Find(name)) gui::GTween::Kill(obj);
    alive->Destroy();
  }
  gTweener.clear();
  vrmode = nullptr;
  vrmodeAlive_.reset();
}

void VRPanelCtrl::Back() {
  RemoveScene();
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
}

void VRPanelCtrl::Close() {
  focus.Close();
  // Runs here as well as in Back, so closing by another route also removes the scene.
  RemoveScene();
  ui::MainCtrl::Close();
}

}  // namespace vr
