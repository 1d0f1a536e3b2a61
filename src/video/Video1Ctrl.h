// The guided lesson "Video1" (catalogue type Video1): one of the lesson family (LessonCtrl.h).
#pragma once

#include <vector>

#include "video/LessonCtrl.h"

namespace video {

class Video1Ctrl : public LessonCtrl<Video1Ctrl, pkg::Video::UI_Video1> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Video,
                                        .component = ui::ChildNames::Video1,
                                        .inParent = false,
                                        .order = ui::PanelOrder::InitFirst,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  static constexpr const char* kNarration = "vxm_video_8";
  static const std::vector<LessonStep>& Steps();

  using LessonCtrl::LessonCtrl;
  void SelectPage(int page);
};

}  // namespace video
