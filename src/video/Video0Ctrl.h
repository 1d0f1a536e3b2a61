// The guided lesson "Video0" (catalogue type Video0): one of the lesson family (LessonCtrl.h).
#pragma once

#include <vector>

#include "video/LessonCtrl.h"

namespace video {

class Video0Ctrl : public LessonCtrl<Video0Ctrl, pkg::Video::UI_Video0> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Video,
                                        .component = ui::ChildNames::Video0,
                                        .inParent = false,
                                        .order = ui::PanelOrder::InitFirst,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  static constexpr const char* kNarration = "vxm_video_3";
  static const std::vector<LessonStep>& Steps();

  using LessonCtrl::LessonCtrl;
  void SelectPage(int page);
};

}  // namespace video
