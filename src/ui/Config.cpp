#include "ui/Config.h"

#include "data/SettingMod.h"
#include "engine/BlurEffect.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "gui/Fonts.h"
#include "gui/GRoot.h"

namespace ui {

std::int32_t Config::channel = 1000;

void Config::Init() {
  gui::GRoot* root = gui::GRoot::inst();
  if (!root) {
    engine::Log::Error("Config: there is no UI root to scale");
  } else {
    // The root's size in pixels as the window shows it now.
    const double w = root->width() * root->scaleX();
    const double h = root->height() * root->scaleY();
    root->SetXY(0, 0);
    // In the 3D scene the interface's plane stands rootDepth in front of the cameras.
    if (engine::Scene* scene = engine::Scene::Current()) {
      if (engine::SceneObject* stage = scene->Find(scene->uiObjectName))
        stage->localPosition = {0, 0, rootDepth};
    }
    if (w <= 0 || h <= 0) {
      engine::Log::Error("Config: the UI root has no size to scale from");
    } else {
      root->SetWidth(height / h * w);
      root->SetScale(h / height, h / height);
      root->SetHeight(height);
    }
  }
  // "Source" is the font resource SourceHanSans-Medium; it becomes the default font.
  if (!gui::Fonts::RegisterDefault())
    engine::Log::Error(std::string("Config: the font ") + fontPath + " is missing");
}

std::string Config::DeviceReport() {
  const auto& g = engine::Device::Graphics();
  return "获取设备GPU信息\n" + g.deviceName + "\n" + g.deviceVersion + "\n" + g.deviceType + "\n" +
         std::to_string(g.vendorId) + "\n" + std::to_string(g.deviceId) + "\n" + g.vendorName +
         "\n\n获取设备内存信息\n" + std::to_string(engine::Device::SystemMemorySizeMb()) +
         "\n\n获取设备CPU信息\n" + std::to_string(engine::Device::ProcessorFrequencyMhz()) + "\n" +
         std::to_string(engine::Device::ProcessorCount());
}

void Config::SetQuality() {
  engine::Log::Warning(DeviceReport());
  engine::Device::SetTargetFrameRate(30);
  const std::int32_t level = data::SettingMod::quality();
  engine::Device::SetQualityLevel(level);
  engine::BlurEffect::Main().enabled = level > 0;
}

}  // namespace ui
