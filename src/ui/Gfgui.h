// Loads the UI packages from the asset folder's "UI" files, creates views (components of a
// package) on the UI root or inside another component, and keeps the registry of the views it
// made so that each can be closed by reference.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gui {
class GComponent;
class GObject;
}  // namespace gui

namespace ui {

struct FguiAssets {
  // Loaded during start-up, in this order.
  static inline const std::vector<std::string> FastAssets = {"Basics", "Font"};
  static constexpr const char* UILoading = "Loading";
};

class Gfgui {
 public:
  // Files known to exist in the UI folder: the file list's entries, exactly as written.
  static std::vector<std::string> canLoadFiles;
  // Package name (as the caller spells it) -> the files loaded for it.
  static std::map<std::string, std::vector<std::string>> PackageLst;
  // View key (package + component + identifier) -> view.
  static std::map<std::string, std::shared_ptr<gui::GComponent>> viewDic;
  static std::function<void()> _fun;

  // Reads UI/files.txt from the asset folder, then runs `fun` once. Without a list it logs the
  // fatal line and never runs `fun`.
  static void Init(std::function<void()> fun);
  static void PreloadingPackage();
  static void LoadPackage(const std::string& packName, bool reLoad);
  static void AddPackage(const std::string& packName);
  static void RemovePackage(const std::string& packName);

  // Component `res` of package `pkg` on the UI root: full-screen with `setSize`, else centred.
  // An empty `guid` becomes a new one; none adds nothing to the key. None when it cannot be made.
  static std::shared_ptr<gui::GComponent> ShowToGRoot(const std::string& pkg,
                                                      const std::string& res,
                                                      std::optional<std::string> guid,
                                                      bool setSize);
  // The same inside `aCom` (sized to it with `setSize`; centred on the whole screen without).
  static std::shared_ptr<gui::GComponent> ShowToComponnent(const std::string& pkg,
                                                           const std::string& res,
                                                           gui::GComponent* aCom,
                                                           std::optional<std::string> guid,
                                                           bool setSize);
  // Drops the view from the registry and disposes it; its package stays loaded.
  static void ClosePackage(gui::GObject* obj, bool gc);
  // True when `obj` is missing or disposed.
  static bool FisNil(const gui::GObject* obj);
  // Drops a view from the registry and returns its key ("" and an error line when absent).
  static std::string RemoveKey(gui::GObject* view);

  // A new 128-bit identifier as 32 lowercase hexadecimal digits.
  static std::string NewGuid();
  // Back to the state before start-up (a fresh run, and tests).
  static void Reset();

 private:
  static std::shared_ptr<gui::GComponent> Show(const std::string& pkg, const std::string& res,
                                               gui::GComponent* holder,
                                               std::optional<std::string> guid, bool setSize);
};

}  // namespace ui
