// The second set-up panel of an acuity test: whether the child wears glasses.
#pragma once

#include "acuity/TestingInfo.h"
#include "ui/ChildCtrl.h"

namespace gui {
class EventContext;
}

namespace acuity {

class GlassesCtrl : public ui::ChildCtrl {
 public:
  static GlassesCtrl* inst;
  // A panel ended without closing (the run is over) leaves no dangling inst.
  ~GlassesCtrl() override;
  // The chart chosen on the panel before.
  modeE mode = modeE::E;

  static GlassesCtrl* Instantiate(ui::ParentCtrl* parent, modeE mode);

  void AddBtn() override;
  void Init() override;
  void Back() override { AnimClose(true); }
  using ui::ChildCtrl::Close;
  void Close(bool b) override;

  // Opens the distance panel with the chart and the glasses answer.
  void Btn_Next(gui::EventContext& context);
  int GlassesPage() const;
};

}  // namespace acuity
