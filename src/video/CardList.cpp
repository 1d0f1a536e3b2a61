/*
 * Loads the packages behind the pictures, fills the list with pooled cards, then fits the list's
 * width to the first card, which is why the sizing comes last.
 */
#include "video/CardList.h"

#include "gui/GButton.h"
#include "gui/GList.h"
#include "gui/GLoader.h"
#include "ui/Gfgui.h"
#include "video/Carousel.h"

namespace video {

void LoadPictures(const std::vector<VideoInfo>& items) {
  for (const VideoInfo& item : items) {
    // "ui://Package/item": the package must be loaded for the picture to show.
    const std::string& url = item.img;
    const auto slash = url.find('/', 5);
    if (url.rfind("ui://", 0) != 0 || slash == std::string::npos) continue;
    const std::string package = url.substr(5, slash - 5);
    if (!ui::Gfgui::PackageLst.contains(package)) ui::Gfgui::AddPackage(package);
  }
}

void FillCards(gui::GList* list, const std::vector<VideoInfo>& items) {
  if (!list) return;
  LoadPictures(items);
  list->RemoveChildrenToPool();
  for (const VideoInfo& item : items) {
    auto* card = dynamic_cast<gui::GComponent*>(list->AddItemFromPool());
    if (!card) continue;
    if (auto* title = card->GetChild("title")) title->SetText(item.Title(0));
    if (auto* info = card->GetChild("info")) info->SetText(item.Title(1));
    if (auto* icon = dynamic_cast<gui::GLoader*>(card->GetChild("icon"))) icon->SetURL(item.img);
  }
  // Without a card there is nothing to measure.
  if (list->numChildren() == 0) return;
  const gui::GObject* first = list->GetChildAt(0);
  const RowSize size = CardRowSize(items.size(), static_cast<float>(first->width()),
                                   static_cast<float>(first->height()));
  if (!size.resize) return;
  if (size.noGap) list->SetColumnGap(0);
  // The row stays centred where the layout put it.
  list->SetX(list->x() + (list->width() - size.width) / 2);
  list->SetSize(size.width, size.height);
}

}  // namespace video
