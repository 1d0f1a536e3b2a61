// The first set-up panel of an acuity test: which chart, E or C. Closing it closes every panel of
// the test opened above it.
#pragma once

#include "ui/ChildCtrl.h"

namespace gui {
class EventContext;
}

namespace acuity {

class SelectTypeCtrl : public ui::ChildCtrl {
 public:
  static SelectTypeCtrl* inst;
  // A panel ended without closing (the run is over) leaves no dangling inst.
  ~SelectTypeCtrl() override;

  static SelectTypeCtrl* Instantiate(ui::ParentCtrl* parent);

  void AddBtn() override;
  void Init() override;
  void Back() override { AnimClose(true); }
  using ui::ChildCtrl::Close;
  void Close(bool b) override;

  // Opens the glasses panel with the chart chosen here.
  void Btn_Next(gui::EventContext& context);
  // The chosen chart: the page of the `mode` controller.
  int ModePage() const;
};

}  // namespace acuity
