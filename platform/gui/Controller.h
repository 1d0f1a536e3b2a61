// Named pages of a component; children follow the selected page through their gears.
#pragma once

#include <string>
#include <vector>

#include "gui/Event.h"

namespace gui {

class GComponent;

class Controller {
 public:
  Controller(GComponent* owner, std::string name, std::vector<std::string> pages, int selected);

  const std::string& name() const { return name_; }
  GComponent* parent() const { return owner_; }
  int selectedIndex() const { return selected_; }
  // Moves to a page: gears follow and onChanged runs (no click handlers).
  void SetSelectedIndex(int index);
  // Moves without calling onChanged (gears still follow).
  void SetSelectedIndexSilently(int index);
  std::string selectedPage() const;
  void SetSelectedPage(const std::string& page);
  int previousIndex() const { return previous_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  const std::vector<std::string>& pages() const { return pages_; }
  int PageIndex(const std::string& page) const;

  EventListener onChanged;

 private:
  void Select(int index, bool notify);
  GComponent* owner_;
  std::string name_;
  std::vector<std::string> pages_;
  int selected_ = 0;
  int previous_ = -1;
};

}  // namespace gui
