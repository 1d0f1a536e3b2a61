// The guided lesson "Video5" (catalogue type Video5): one of the lesson family (LessonCtrl.h).
#pragma once

#include <vector>

#include "video/LessonCtrl.h"

namespace video {

class Video5Ctrl : public LessonCtrl<Video5Ctrl, pkg::Video::UI_Video5> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Video,
                                        .component = ui::ChildNames::Video5,
                                        .inParent = false,
                                        .order = ui::PanelOrder::InitFirst,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  static constexpr const char* kNarration = "vxm_video_5";
  static const std::vector<LessonStep>& Steps();

  using LessonCtrl::LessonCtrl;
  void SelectPage(int page);
};

}  // namespace video
