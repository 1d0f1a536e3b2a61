// The video player screen: plays the first item of a play queue, a file of the asset folder, a
// streamed http address or an https video downloaded once into the local cache; flat or as a
// side-by-side stereo pair; play, pause and one-second seeks by touch or remote; controls that
// hide when idle; the item recorded as completed at its end; a question before leaving.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "engine/VideoPlayer.h"
#include "engine/WebRequest.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/VideoPlayBinder.h"
#include "video/VideoInfo.h"

namespace video {

class VideoPlayCtrl : public ui::Panel<VideoPlayCtrl, pkg::VideoPlay::UI_VideoPlay> {
  using Base = ui::Panel<VideoPlayCtrl, pkg::VideoPlay::UI_VideoPlay>;

 public:
  static constexpr ui::PanelSpec kPanel{.package = "VideoPlay",
                                        .component = ui::ChildNames::VideoPlay,
                                        .inParent = false,
                                        .order = ui::PanelOrder::InitFirst,
                                        .animType = ui::AnimType::SizeStart |
                                                    ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd |
                                                    ui::AnimType::ToTopEnd};
  static constexpr const char* kNoVideo = "暂无视频";
  static constexpr const char* kCannotPlay = "无法播放此视频";
  static constexpr const char* kDownloadFailed = "下载失败，点击重试";

  VideoPlayCtrl(std::vector<VideoInfo> queue, std::optional<std::string> question)
      : config(std::move(queue)), title(std::move(question)) {}

  // Opens the player for the queue's first item over `parent`; with neither a usable address nor
  // a usable file, toasts "暂无视频" and opens nothing (null).
  static VideoPlayCtrl* Instantiate(ui::ParentCtrl* parent, std::vector<VideoInfo> queue,
                                    std::optional<std::string> question = std::nullopt);

  std::vector<VideoInfo> config;
  std::optional<std::string> title;
  bool isHide = false;
  std::int64_t speed = 0;

  void Init() override;
  void AddBtn() override;
  void Update() override;
  void Back() override;
  using Base::Close;
  void Close(bool b) override;

  void PlayVideo(const std::string& file);
  void Btn_Start();
  void Btn_Pause();
  void Btn_Left() { Seek(-1); }
  void Btn_Right() { Seek(1); }
  void Panel();
  void Show();
  void Hide();
  // Stops the download, the player's events and the player.
  void CleanVP();

  // Where the download stands (for the scenario driver and tests): 0..100.
  double downloadPercent() const { return downloadPercent_; }

 private:
  engine::Task GetVideo();
  void Listen();
  void Unlisten();
  void OnError(const std::string& message);
  void OnPrepared();
  void OnEnd();
  void Seek(double seconds);
  void SetIsPlayPage(int page);
  void SetDownloadBars(double percent);
  void ShowDownloadFailed();
  // After a failed download, a tap on the panel tries again.
  void Retry();
  void HideLater(double seconds);
  std::vector<pkg::VideoPlay::UI_player*> Players() const;

  std::vector<std::uint64_t> listeners_;
  engine::InvokeId hideTimer_ = 0;
  std::shared_ptr<engine::WebRequest> download_;
  std::string cacheFile_;  // the cache file being played, removed if it cannot be played
  bool downloadFailed_ = false;
  double downloadPercent_ = 0;
};

}  // namespace video
