// The result panel "TestOver": both eyes' results with their answer counts. Opening it stores the
// test in the current vision user's history; its buttons leave the test or start it over.
#pragma once

#include "acuity/TestingInfo.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/VisionTestBinder.h"

namespace gui {
class EventContext;
}

namespace acuity {

class TestOverCtrl : public ui::Panel<TestOverCtrl, pkg::VisionTest::UI_TestOver> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::VisionTest,
                                        .component = ui::ChildNames::TestOver,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  // Carries the finished test.
  explicit TestOverCtrl(const TestOverInfo& info) : info(info) {}
  TestOverInfo info;

  void AddBtn() override;
  // Shows the results and stores the test.
  void Init() override;
  // Closes the whole test back to the entry screen, ready for another test.
  void Back() override;

  // Leaves the test: the entry screen's BackAction.
  void Btn_More(gui::EventContext& context);
  void Btn_Again(gui::EventContext&) { Back(); }

 private:
  void StoreResult();
};

}  // namespace acuity
