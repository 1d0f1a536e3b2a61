// The screen "Auto": registered but opened by no screen; it registers no buttons and leaving it
// simply closes it.
#pragma once

#include "ui/MainCtrl.h"

namespace ui {

class AutoCtrl : public MainCtrl {
 public:
  void Instantiate(const std::string& name) override;
  void AddBtn() override;
  void Back() override;
};

}  // namespace ui
