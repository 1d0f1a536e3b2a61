// The loading panel with a percentage text, shown while lesson videos are prepared. At most one
// is open; asking again raises it and resets it to 0.
#pragma once

#include <cstdint>
#include <string>

#include "ui/MainCtrl.h"

namespace app {

class LoadCtrl : public ui::MainCtrl {
 public:
  static LoadCtrl* Load;

  static LoadCtrl* getCtrl();
  // Shows `v` in the text's variable p.
  void onLoad(std::int32_t v);
  void Close() override;

  // What the text shows now.
  std::string shownText() const;
};

}  // namespace app
