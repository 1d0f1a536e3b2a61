// The guided lesson "Video3" (catalogue type Video3): one of the lesson family (LessonCtrl.h).
#pragma once

#include <vector>

#include "video/LessonCtrl.h"

namespace video {

class Video3Ctrl : public LessonCtrl<Video3Ctrl, pkg::Video::UI_Video3> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Video,
                                        .component = ui::ChildNames::Video3,
                                        .inParent = false,
                                        .order = ui::PanelOrder::InitFirst,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  static constexpr const char* kNarration = "vxm_video_1";
  static const std::vector<LessonStep>& Steps();

  using LessonCtrl::LessonCtrl;
  // Opens the lesson under the loading overlay.
  static Video3Ctrl* Instantiate(ui::ParentCtrl* parent, std::vector<VideoInfo> queue);
  // The overlay reads 10 (the panel is open) and 20 (the queue is kept) before the lesson's set-up
  // and 30 after it.
  void Init() override;
  void SelectPage(int page);
};

}  // namespace video
