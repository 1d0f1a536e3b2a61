// The names under which main screens are registered and opened (CtrlNames) and under which child
// panels' components are found in their packages (ChildNames). Each constant equals its name.
#pragma once

#include <array>
#include <string_view>

namespace ui {

// Keys for CtrlManager::ctrlList and entries for kScreenTable. A new main screen needs both a
// constant here and a place in the table, because the constant alone gets -1 from ScreenOrder. The
// table's size is written out as 25: an extra entry without a larger size does not compile, while
// a larger size without an entry leaves an empty name at the end.
struct CtrlNames {
  static constexpr const char* Auto = "Auto";
  static constexpr const char* Loading = "Loading";
  static constexpr const char* Login = "Login";
  // ChildCtrl::Back opens this screen after closing the panel and its opener, so a controller must
  // be registered under this name for that way back to work.
  static constexpr const char* Hall = "Hall";
  static constexpr const char* HallAllinOne = "HallAllinOne";
  static constexpr const char* Setting = "Setting";
  static constexpr const char* More = "More";
  // The same text as ChildNames::Info, but used differently: here it names a main screen, there a
  // component in a package. ScreenOrder sees only the text and returns 7 for either constant.
  static constexpr const char* Info = "Info";
  static constexpr const char* SelfTest = "SelfTest";
  static constexpr const char* Game = "Game";
  static constexpr const char* Video = "Video";
  static constexpr const char* VRPanel = "VRPanel";
  static constexpr const char* VisionTest = "VisionTest";
  static constexpr const char* VisionFile = "VisionFile";
  static constexpr const char* ColorTest = "ColorTest";
  static constexpr const char* DistinguishTest = "DistinguishTest";
  static constexpr const char* Training = "Training";
  static constexpr const char* EyeHealth = "EyeHealth";
  static constexpr const char* ColorBlindness = "ColorBlindness";
  static constexpr const char* AstigmatismTest = "AstigmatismTest";
  static constexpr const char* ContrastTest = "ContrastTest";
  static constexpr const char* GaborTest = "GaborTest";
  // The order of these declarations does not set the registry's order. This constant stands before
  // NotMyopiaChallenge, yet kScreenTable puts it after: ScreenOrder gives 23 here and 22 for
  // NotMyopiaChallenge.
  static constexpr const char* ImproveEyesight = "ImproveEyesight";
  static constexpr const char* NotMyopiaChallenge = "NotMyopiaChallenge";
  // The shared UI package, not a screen.
  static constexpr const char* Basics = "Basics";
  // The last table entry, at position 24. It is a separate name from Loading, at position 1; names
  // are compared whole, so the shared beginning does not matter.
  static constexpr const char* Load = "Load";
};

// The registry's order: main screens are registered in this order (start-up and tests rely on
// it), whichever of them this build has.
inline constexpr std::array<std::string_view, 25> kScreenTable = {CtrlNames::Auto,
                                                                  CtrlNames::Loading,
                                                                  CtrlNames::Login,
                                                                  CtrlNames::Hall,
                                                                  CtrlNames::HallAllinOne,
                                                                  CtrlNames::Setting,
                                                                  CtrlNames::More,
                                                                  CtrlNames::Info,
                                                                  CtrlNames::SelfTest,
                                                                  CtrlNames::Game,
                                                                  CtrlNames::Video,
                                                                  CtrlNames::VRPanel,
                                                                  CtrlNames::VisionTest,
                                                                  CtrlNames::VisionFile,
                                                                  CtrlNames::ColorTest,
                                                                  CtrlNames::DistinguishTest,
                                                                  CtrlNames::Training,
                                                                  CtrlNames::EyeHealth,
                                                                  CtrlNames::ColorBlindness,
                                                                  CtrlNames::AstigmatismTest,
                                                                  CtrlNames::ContrastTest,
                                                                  CtrlNames::GaborTest,
                                                                  CtrlNames::NotMyopiaChallenge,
                                                                  CtrlNames::ImproveEyesight,
                                                                  CtrlNames::Load};

// The position of a screen in kScreenTable; -1 for a name that is not a registered screen.
constexpr int ScreenOrder(std::string_view name) {
  // A linear search that compares text, not pointers, so a name built at run time matches as well.
  // Case counts: "Hall" gives 3, "hall" gives -1.
  for (std::size_t i = 0; i < kScreenTable.size(); ++i)
    if (kScreenTable[i] == name) return static_cast<int>(i);
  // Basics ends up here, as it has a constant but no table entry. Test for -1 before using the
  // result as an index, since converted to std::size_t it becomes a huge number.
  return -1;
}

// The text must stay equal to the component's name in its package, unusual spellings included,
// because the panel is looked up by it. Renaming a constant is harmless once its uses follow;
// changing its string needs the same change in the package.
struct ChildNames {
  static constexpr const char* AddVisionUser = "AddVisionUser";
  // CtrlManager::Init passes this to AddParent, which names the controller but does not put it in
  // ctrlList. ShowPanel and GetCtrl therefore do not find it under this name.
  static constexpr const char* Toast = "Toast";
  static constexpr const char* SelectType = "SelectType";
  static constexpr const char* Glasses = "Glasses";
  static constexpr const char* OtherSetting = "OtherSetting";
  static constexpr const char* Testing = "Testing";
  static constexpr const char* TestOver = "TestOver";
  static constexpr const char* Calibration = "Calibration";
  static constexpr const char* Gameing = "Gameing";
  static constexpr const char* GameOver = "GameOver";
  static constexpr const char* Lore = "Lore";
  static constexpr const char* InfoUniversal = "InfoUniversal";
  static constexpr const char* Myopia = "Myopia";
  static constexpr const char* Amblyopia = "Amblyopia";
  static constexpr const char* Astigmatism = "Astigmatism";
  static constexpr const char* Strabismus = "Strabismus";
  static constexpr const char* Farsightedness = "Farsightedness";
  static constexpr const char* Eyes = "Eyes";
  static constexpr const char* Info = "Info";
  static constexpr const char* Update = "Update";
  static constexpr const char* Correction = "Correction";
  static constexpr const char* Private = "Private";
  static constexpr const char* Agreement = "Agreement";
  static constexpr const char* Pact = "Pact";
  static constexpr const char* Service = "Service";
  static constexpr const char* Shop = "Shop";
  static constexpr const char* TrainingLnstructions = "TrainingLnstructions";
  static constexpr const char* Hand = "Hand";
  static constexpr const char* Date = "Date";
  static constexpr const char* VisionUserInfo = "VisionUserInfo";
  static constexpr const char* VisionUserTestInfo = "VisionUserTestInfo";
  static constexpr const char* Tips = "Tips";
  static constexpr const char* ChildPanel = "ChildPanel";
  // The digit is part of the name: "Video0" does not match CtrlNames::Video, so ScreenOrder gives
  // -1 for it but 10 for "Video".
  static constexpr const char* Video0 = "Video0";
  static constexpr const char* Video1 = "Video1";
  static constexpr const char* Video2 = "Video2";
  static constexpr const char* Video3 = "Video3";
  static constexpr const char* Video4 = "Video4";
  static constexpr const char* Video5 = "Video5";
  static constexpr const char* VideoPlay = "VideoPlay";
  // This name and Shuttle are not in kScreenTable, so ScreenOrder gives -1 for both.
  static constexpr const char* Postpone = "Postpone";
  static constexpr const char* Shuttle = "Shuttle";
  static constexpr const char* PrivateAuto = "PrivateAuto";
  static constexpr const char* SignUp = "SignUp";
  static constexpr const char* Retrieve = "Retrieve";
};

}  // namespace ui
