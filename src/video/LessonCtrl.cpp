/*
 * Holds the lesson steps that need no view type, so they are compiled once and not per lesson
 * template.
 */
#include "video/LessonCtrl.h"

#include "data/UserTestInfoMod.h"
#include "video/Help2Child.h"
#include "video/Tips.h"

namespace video {

void LessonRules::SetSkipText(gui::GTextField* title2, const std::vector<VideoInfo>& queue) {
  if (queue.size() < 2) {
    // The finish text has no variables, so templating is turned off before it is set.
    title2->SetTemplateVars(false);
    title2->SetText(kLastItem);
    return;
  }
  title2->SetVar("next", queue[1].Title(0));
  title2->FlushVars();
}

void LessonRules::Record(const std::vector<VideoInfo>& queue) {
  if (queue.empty()) return;
  engine::Log::Info("lesson finished " + std::to_string(queue.front().videoIndex));
  data::UserTestInfoMod::AddUserTestInfo(queue.front().videoIndex);
}

void LessonRules::HandOn(ui::ParentCtrl* parent, const std::vector<VideoInfo>& queue) {
  // With one item the rest is empty, and To then just enables the parent.
  Help2Child::To(parent, Help2Child::Rest(queue));
}

void LessonRules::AskToLeave(ui::ParentCtrl* lesson, std::function<void(bool)> answer) {
  Tips::Instantiate(lesson, std::move(answer), std::nullopt, false);
}

}  // namespace video
