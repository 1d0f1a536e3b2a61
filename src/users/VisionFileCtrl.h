// The family's vision file "VisionFile": a large card for the current child (avatar, name, age,
// each eye's latest result), three small buttons for the others and an add button while fewer
// than four children are kept. It returns to the screen that opened it (backClass).
#pragma once

#include <cstdint>

#include "ui/Screen.h"
#include "ui/VisionFileBinder.h"

namespace gui {
class EventContext;
}

namespace users {

enum class VisionFileBack : std::int32_t { VisionTest = 0, Setting = 1 };

class VisionFileCtrl : public ui::Screen<VisionFileCtrl, pkg::VisionFile::UI_VisionFile> {
 public:
  static constexpr ui::ScreenSpec kScreen{.animType =
                                              ui::AnimType::ToTopEnd | ui::AnimType::SizeStart |
                                              ui::AnimType::AlphaEnd | ui::AnimType::SizeEnd};
  static constexpr const char* kAddTitle = "添加档案";
  static inline VisionFileBack backClass = VisionFileBack::VisionTest;

  void AddBtn() override;
  void UpdateInfo() override;
  void Back() override;

  void Btn_Add(gui::EventContext& context);
  void Btn_Info(gui::EventContext& context);
  // Small button `place` (0..2).
  void Lb_Info2(int place);
  // Opens the training-record panel of the user at `position`.
  void ToEdit(int position);
};

}  // namespace users
