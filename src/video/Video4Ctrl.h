// The guided lesson "Video4" (catalogue type Video4): one of the lesson family (LessonCtrl.h).
#pragma once

#include <vector>

#include "video/LessonCtrl.h"

namespace video {

class Video4Ctrl : public LessonCtrl<Video4Ctrl, pkg::Video::UI_Video4> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Video,
                                        .component = ui::ChildNames::Video4,
                                        .inParent = false,
                                        .order = ui::PanelOrder::InitFirst,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  static constexpr const char* kNarration = "vxm_video_5";
  static const std::vector<LessonStep>& Steps();

  using LessonCtrl::LessonCtrl;
  void SelectPage(int page);
};

}  // namespace video
