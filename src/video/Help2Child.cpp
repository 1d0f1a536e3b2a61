/*
 * Routes a play queue by its first item through a table of registered openers. Screens register
 * their opener before To can reach them, and take over the whole queue when called. Where no
 * screen opens, To enables the parent itself; after a successful hand-over that is left to the
 * opened screen.
 */
#include "video/Help2Child.h"

#include <map>

#include "engine/Log.h"
#include "ui/ParentCtrl.h"
#include "ui/ToastSink.h"

namespace video {
namespace {

std::map<Opens, Help2Child::Opener>& Openers() {
  // Created on first use, so registration during static initialisation works in whatever order it
  // runs.
  static std::map<Opens, Help2Child::Opener> openers;
  return openers;
}

std::function<void()>& PlayerStop() {
  static std::function<void()> stop;
  return stop;
}

void Resume(ui::ParentCtrl* parent) {
  if (parent) parent->SetEnable(true);
}

}  // namespace

void Help2Child::SetOpener(Opens target, Opener opener) {
  Openers()[target] = std::move(opener);
}

bool Help2Child::HasOpener(Opens target) {
  auto it = Openers().find(target);
  // An empty function counts as not registered, as it does in To.
  return it != Openers().end() && it->second;
}

Help2Child::Opener Help2Child::GetOpener(Opens target) {
  auto it = Openers().find(target);
  return it == Openers().end() ? Opener{} : it->second;
}

void Help2Child::ResetOpeners() {
  Openers().clear();
  PlayerStop() = nullptr;
}

void Help2Child::SetPlayerStop(std::function<void()> stop) {
  PlayerStop() = std::move(stop);
}

void Help2Child::StopPlayer() {
  if (PlayerStop()) PlayerStop()();
}

std::vector<VideoInfo> Help2Child::Rest(const std::vector<VideoInfo>& list) {
  // The guard also keeps begin() + 1 from running past the end of an empty queue.
  if (list.size() < 2) return {};
  return {list.begin() + 1, list.end()};
}

void Help2Child::To(ui::ParentCtrl* parent, std::vector<VideoInfo> list) {
  if (list.empty()) {
    Resume(parent);
    return;
  }
  const VideoInfo& first = list.front();
  const Opens target = OpensFor(first.type);
  engine::Log::Info("Help2Child.To " + first.Title(0) + " type " +
                    std::to_string(static_cast<int>(first.type)) + ", " +
                    std::to_string(list.size()) + " in the queue");
  if (target == Opens::Nothing) {
    Resume(parent);
    return;
  }
  auto it = Openers().find(target);
  if (it == Openers().end() || !it->second) {
    ui::ToastSink::Toast("暂未开放", ui::ToastEnum::LENGTH_LONG);
    Resume(parent);
    return;
  }
  // The move comes last because first refers into list.
  it->second(parent, std::move(list));
}

}  // namespace video
