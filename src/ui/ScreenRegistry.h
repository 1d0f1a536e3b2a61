// Main screens register themselves, one line next to each controller:
//
//   OVISEL_SCREEN(menus::HallCtrl, Hall);   // in HallCtrl.cpp, at namespace scope
//
// The name must be one of the screen table (kScreenTable in ui/CtrlNames.h); the table's order is
// the registry's. At start-up CtrlManager::Init creates the registered controllers in that order.
// The libraries that hold screens are linked whole (ovisel_screen_library in
// src/ui/Framework.cmake), so a registration line is never left out by the linker.
#pragma once

#include <string>
#include <vector>

#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"

namespace ui {

struct ScreenEntry {
  int order;
  std::string name;
  void (*add)(const std::string& name);
};

class ScreenRegistry {
 public:
  // Called by the registration lines while the program starts.
  static void Add(ScreenEntry entry);
  // The registered screens in the registry's order.
  static std::vector<ScreenEntry> Entries();
  // AddCtrl for every registered screen, in order.
  static void AddAll();
};

template <class Controller>
struct RegisterScreen {
  explicit RegisterScreen(const char* name) {
    ScreenRegistry::Add({ScreenOrder(name), name, [](const std::string& screen) {
                           CtrlManager::AddCtrl<Controller>(screen);
                         }});
  }
};

}  // namespace ui

#define OVISEL_SCREEN(Controller, Name)                                                \
  static_assert(::ui::ScreenOrder(::ui::CtrlNames::Name) >= 0,                         \
                #Name " is not a screen of the screen table (ui/CtrlNames.h)");        \
  [[maybe_unused]] static const ::ui::RegisterScreen<Controller> ovisel_screen_##Name( \
      ::ui::CtrlNames::Name)
