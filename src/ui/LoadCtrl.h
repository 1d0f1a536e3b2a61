// The loading panel with a percentage text, shown while lesson videos are prepared. At most one
// is open; asking again raises it and resets it to 0.
#pragma once

#include <cstdint>
#include <string>

#include "ui/InstRef.h"
#include "ui/LoadBinder.h"
#include "ui/Screen.h"

namespace ui {

class LoadCtrl : public Screen<LoadCtrl, pkg::Load::UI_Load> {
 public:
  static constexpr ScreenSpec kScreen{.viewOnly = true};
  // The open loading panel.
  static inline InstRef<LoadCtrl> Load;

  static LoadCtrl* getCtrl();
  // Shows `v` in the text's variable p.
  void onLoad(std::int32_t v);
  void Close() override;

  // What the text shows now.
  std::string shownText() const;
};

}  // namespace ui
