/*
 * Keeps one selected page out of a list and reports moves. Both setters, and selection by page
 * name, end in Select, which updates the indexes, then lets the owner react, then optionally calls
 * onChanged. Listeners therefore run after the owner has handled the new page.
 */
#include "gui/Controller.h"

#include <algorithm>

#include "gui/GComponent.h"

namespace gui {

Controller::Controller(GComponent* owner, std::string name, std::vector<std::string> pages,
                       int selected)
    : owner_(owner), name_(std::move(name)), pages_(std::move(pages)) {
  selected_ = pages_.empty() ? -1 : std::clamp(selected, 0, pageCount() - 1);
}

void Controller::SetSelectedIndex(int index) {
  Select(index, true);
}
void Controller::SetSelectedIndexSilently(int index) {
  Select(index, false);
}

void Controller::Select(int index, bool notify) {
  // An unknown page name arrives here as -1 and changes nothing; choosing the current page again
  // is not reported either.
  if (index < 0 || index >= pageCount() || index == selected_) return;
  previous_ = selected_;
  selected_ = index;
  if (owner_) owner_->HandleControllerChanged(this);
  if (notify) {
    EventContext ctx;
    ctx.sender = owner_;
    onChanged.Call(ctx);
  }
}

std::string Controller::selectedPage() const {
  return selected_ >= 0 && selected_ < pageCount() ? pages_[selected_] : "";
}

void Controller::SetSelectedPage(const std::string& page) {
  SetSelectedIndex(PageIndex(page));
}

int Controller::PageIndex(const std::string& page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

}  // namespace gui
