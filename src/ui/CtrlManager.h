// The registry of main screens: one controller per screen name, created at start-up and kept for
// the whole run, opened and closed by name; panelList holds the screens that are open.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "ui/CtrlNames.h"
#include "ui/MainCtrl.h"

namespace ui {

class CtrlManager {
 public:
  static std::map<std::string, MainCtrl*> ctrlList;
  static std::vector<std::string> panelList;
  // The scene object every controller is placed under.
  static constexpr const char* ctrlManager = "CtrlManager";

  // Binds every UI package in start-up order, creates the registered main screens in the
  // registry's order (ui/ScreenRegistry.h), binds the late packages and makes the toast panel.
  static void Init();

  // Opens a main screen; none (with a warning) when it is open already, none (with an error)
  // when no controller is registered under the name or its view cannot be made. Only a screen
  // that opened is recorded in panelList.
  static MainCtrl* ShowPanel(ParentCtrl* upper, const std::string& ctrlName);
  static void ClosePanel(const std::string& ctrlName);

  template <class T>
  static T* GetCtrl(const std::string& name) {
    auto it = ctrlList.find(name);
    return it == ctrlList.end() ? nullptr : dynamic_cast<T*>(it->second);
  }

  template <class T>
  static T* AddCtrl(const std::string& name) {
    T* ctrl = MakeController<T>(name);
    engine::Log::Info("Ctrl.New--->>" + name);
    ctrlList[name] = ctrl;
    return ctrl;
  }

  template <class T>
  static T* AddParent(const std::string& name) {
    T* ctrl = MakeController<T>(name);
    engine::Log::Info("Child.New--->>" + name);
    return ctrl;
  }

  static bool HasPanel(const std::string& name);
  static void AddPanel(const std::string& name);
  static void ClearPanel(const std::string& name);

  // Forgets every screen (a fresh run, and tests). The runtime frees the controllers.
  static void Reset();

 private:
  template <class T>
  static T* MakeController(const std::string& name) {
    T* ctrl = engine::Runtime::Get().Create<T>();
    ctrl->objectName = name;
    ctrl->enabled = false;
    return ctrl;
  }
};

// The binding routines of the UI packages, in start-up order (generated from the packages the
// asset folder holds).
void BindScreenPackages();
void BindLatePackages();

}  // namespace ui
