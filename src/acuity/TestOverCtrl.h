// The result panel "TestOver": both eyes' results with their answer counts. Opening it stores the
// test in the current vision user's history; its buttons leave the test or start it over.
#pragma once

#include "acuity/TestingInfo.h"
#include "ui/ChildCtrl.h"

namespace gui {
class EventContext;
}

namespace acuity {

class TestOverCtrl : public ui::ChildCtrl {
 public:
  static TestOverCtrl* inst;
  // A panel ended without closing (the run is over) leaves no dangling inst.
  ~TestOverCtrl() override;
  TestOverInfo info;

  static TestOverCtrl* Instantiate(ui::ParentCtrl* parent, const TestOverInfo& info);

  void AddBtn() override;
  // Shows the results and stores the test.
  void Init() override;
  // Closes the whole test back to the entry screen, ready for another test.
  void Back() override;
  using ui::ChildCtrl::Close;
  void Close(bool b) override;

  // Leaves the test: the entry screen's BackAction.
  void Btn_More(gui::EventContext& context);
  void Btn_Again(gui::EventContext&) { Back(); }

 private:
  void StoreResult();
};

}  // namespace acuity
