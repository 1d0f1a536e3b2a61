// The guided lesson "Video2" (catalogue type Video2): one of the lesson family (LessonCtrl.h).
#pragma once

#include <vector>

#include "video/LessonCtrl.h"

namespace video {

class Video2Ctrl : public LessonCtrl<Video2Ctrl, pkg::Video::UI_Video2> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Video,
                                        .component = ui::ChildNames::Video2,
                                        .inParent = false,
                                        .order = ui::PanelOrder::InitFirst,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  static constexpr const char* kNarration = "vxm_video_10";
  static const std::vector<LessonStep>& Steps();

  using LessonCtrl::LessonCtrl;
  void SelectPage(int page);
};

}  // namespace video
