// A row of training cards (the sub-list of a catalogue entry and the two training menus): one
// card per item with its title, second line and picture, sized so that four cards show.
#pragma once

#include <vector>

#include "video/VideoInfo.h"

namespace gui {
class GList;
}

namespace video {

// Fills `list` with one card per item (children "title", "info" and "icon" of the card), then
// sizes it by the first card: four cards side by side, a tenth of a fifth peeking in when there
// are more; fewer than four keep the designed size.
void FillCards(gui::GList* list, const std::vector<VideoInfo>& items);

// Loads the packages that the items' pictures come from ("ui://Package/item").
void LoadPictures(const std::vector<VideoInfo>& items);

}  // namespace video
