/*
 * Turns files of the UI folder into loaded packages and registered views. Init fetches the
 * comma-separated file list into canLoadFiles, and AddPackage consults that list to decide whether
 * a package has a resource file, so the list should arrive before most packages are loaded. Show
 * loads the package on demand, creates the component, places it and records it in viewDic, where
 * ClosePackage later finds it by pointer. All of this state is static and has no locking.
 */
#include "ui/Gfgui.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "gui/GComponent.h"
#include "gui/GRoot.h"
#include "gui/UIPackage.h"

namespace ui {

std::vector<std::string> Gfgui::canLoadFiles = {"loading_res"};
std::map<std::string, std::vector<std::string>> Gfgui::PackageLst;
std::map<std::string, std::shared_ptr<gui::GComponent>> Gfgui::viewDic;
std::function<void()> Gfgui::_fun;

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string UiFile(const std::string& name) {
  return engine::Paths::AssetDir() + "/UI/" + name;
}

// No value means the file could not be opened; an empty file gives an empty vector, which still
// counts as read.
std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    // Without a further comma, comma is npos and the count is huge, so substr stops at the end of
    // the text. "a,b," gives "a", "b" and "", and an empty text gives one empty entry.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// Entries are used exactly as written; the ones that cannot name a file are worth a warning,
// since a package then loads without its resource file.
void ReportOddEntries(const std::vector<std::string>& entries) {
  for (const auto& entry : entries) {
    const auto first = entry.find_first_not_of(" \t\r\n");
    const auto last = entry.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) {
      engine::Log::Warning("UI/files.txt has an empty entry");
    } else if (first != 0 || last + 1 != entry.size()) {
      engine::Log::Warning("UI/files.txt entry \"" + entry +
                           "\" has stray spaces; it is taken as written and names no file");
    } else if (!std::filesystem::exists(UiFile(entry))) {
      engine::Log::Warning("UI/files.txt names \"" + entry + "\", which is not in the UI folder");
    }
  }
}

}  // namespace

void Gfgui::Init(std::function<void()> fun) {
  _fun = std::move(fun);
  auto request = engine::WebRequest::Get(engine::Paths::AssetUrl("UI/files.txt"));
  request->Send();
  // The request is passed as a parameter because the coroutine keeps its own copy of parameters,
  // whereas lambda captures would die with the temporary lambda at the first suspension.
  engine::Runtime::Get().StartTask("Gfgui.Init",
                                   [](std::shared_ptr<engine::WebRequest> r) -> engine::Task {
                                     co_await r;
                                     if (r->result() != engine::WebResult::Success) {
                                       engine::Log::Error("致命错误,无法获取到文件配置");
                                       co_return;
                                     }
                                     const std::string text = r->downloadHandler().text();
                                     engine::Log::Info(text);
                                     canLoadFiles = SplitAtCommas(text);
                                     ReportOddEntries(canLoadFiles);
                                     // The callback is taken out of _fun before it runs, so it
                                     // runs once and may itself call Init without its new callback
                                     // being wiped. After a Reset there is nothing left to call.
                                     if (auto fun = std::exchange(_fun, nullptr)) fun();
                                   }(request));
}

void Gfgui::PreloadingPackage() {
  for (const auto& name : FguiAssets::FastAssets) LoadPackage(name, false);
}

void Gfgui::LoadPackage(const std::string& packName, bool reLoad) {
  if (!PackageLst.contains(packName) || reLoad) AddPackage(packName);
}

// PackageLst is written only after every step has succeeded, so a failed load leaves no entry and
// the next LoadPackage tries again.
void Gfgui::AddPackage(const std::string& packName) {
  if (PackageLst.contains(packName)) {
    engine::Log::Warning("请勿重复加载资源" + packName);
    return;
  }
  engine::Log::Info("is Other");
  // File names are lower case while PackageLst keeps the given spelling: "Basics" reads basics and
  // basics_res but is recorded as "Basics".
  const std::string descName = Lower(packName);
  auto description = ReadBytes(UiFile(descName));
  if (!description) {
    engine::Log::Error("UI package " + packName + ": cannot read its file " + UiFile(descName));
    return;
  }
  const std::string text(description->begin(), description->end());
  const std::string resName = descName + "_res";
  // The list decides this, not the disk: a listed resource that cannot be read stops the load,
  // while an unlisted one is not looked for and the package loads from its description alone.
  const bool hasRes =
      std::find(canLoadFiles.begin(), canLoadFiles.end(), resName) != canLoadFiles.end();
  std::optional<std::vector<std::uint8_t>> res;
  if (hasRes) {
    res = ReadBytes(UiFile(resName));
    if (!res) {
      engine::Log::Error("UI package " + packName + ": cannot read its file " + UiFile(resName));
      return;
    }
  } else {
    engine::Log::Warning("");
  }
  if (!gui::UIPackage::AddPackage(text, std::move(res), UiFile(descName))) {
    engine::Log::Error("UI package " + packName + " is not loaded");
    return;
  }
  std::vector<std::string> files = {descName};
  if (hasRes) files.push_back(resName);
  PackageLst[packName] = std::move(files);
}

void Gfgui::RemovePackage(const std::string& packName) {
  auto it = PackageLst.find(packName);
  if (it == PackageLst.end()) {
    engine::Log::Error("UI package " + packName + " is not loaded; nothing to remove");
    return;
  }
  // Views already made from the package are not touched here; they stay in viewDic until they are
  // closed.
  gui::UIPackage::RemovePackage(packName);
  PackageLst.erase(it);
}

std::shared_ptr<gui::GComponent> Gfgui::ShowToGRoot(const std::string& pkg, const std::string& res,
                                                    std::optional<std::string> guid, bool setSize) {
  return Show(pkg, res, gui::GRoot::inst(), std::move(guid), setSize);
}

std::shared_ptr<gui::GComponent> Gfgui::ShowToComponnent(const std::string& pkg,
                                                         const std::string& res,
                                                         gui::GComponent* aCom,
                                                         std::optional<std::string> guid,
                                                         bool setSize) {
  // Checked here so that a missing holder is reported as such; Show would blame the UI root.
  if (!aCom) {
    engine::Log::Error(pkg + "/" + res + ": no component to show it in");
    return nullptr;
  }
  return Show(pkg, res, aCom, std::move(guid), setSize);
}

std::shared_ptr<gui::GComponent> Gfgui::Show(const std::string& pkg, const std::string& res,
                                             gui::GComponent* holder,
                                             std::optional<std::string> guid, bool setSize) {
  gui::GRoot* root = gui::GRoot::inst();
  if (!root || !holder) {
    engine::Log::Error(pkg + "/" + res + ": there is no UI root");
    return nullptr;
  }
  LoadPackage(pkg, false);
  // The cast also gives null for an object that is not a component; either way nothing has been
  // registered or attached yet.
  auto view = std::dynamic_pointer_cast<gui::GComponent>(gui::UIPackage::CreateObject(pkg, res));
  if (!view) return nullptr;
  if (guid && guid->empty()) guid = NewGuid();
  // Package "Load" with component "Load" and no identifier gives "LoadLoad", so a second such view
  // is refused while the first is registered. Passing an empty guid gives each call its own key.
  const std::string key = pkg + res + guid.value_or("");
  if (viewDic.contains(key)) {
    engine::Log::Error(key + " is already shown; the view is not made twice");
    // The new view has no parent and no registry entry yet, so it is disposed here; the one
    // already shown stays as it is.
    view->Dispose();
    return nullptr;
  }
  holder->AddChild(view);
  if (setSize) {
    if (holder == root) {
      view->SetSize(root->width(), root->height());
    } else {
      view->SetSize(holder->width(), holder->height());
    }
    view->SetXY(0, 0);
  } else {
    // On a 1920 by 1080 root, a 400 by 300 view goes to (760, 390).
    view->SetXY((root->width() - view->width()) / 2, (root->height() - view->height()) / 2);
  }
  viewDic[key] = view;
  return view;
}

void Gfgui::ClosePackage(gui::GObject* obj, bool) {
  // An object that was never registered only costs an error line here; it is still disposed below.
  // A null one ends with the error line.
  RemoveKey(obj);
  if (obj && !obj->IsDisposed()) obj->Dispose();
}

bool Gfgui::FisNil(const gui::GObject* obj) {
  return obj == nullptr || obj->IsDisposed();
}

std::string Gfgui::RemoveKey(gui::GObject* view) {
  for (auto it = viewDic.begin(); it != viewDic.end(); ++it) {
    if (it->second.get() == view) {
      // The key is copied first because erasing the entry destroys the string it refers to.
      std::string key = it->first;
      viewDic.erase(it);
      return key;
    }
  }
  engine::Log::Error((view ? view->name : std::string("null")) + "不存在 销毁失败");
  return "";
}

std::string Gfgui::NewGuid() {
  static constexpr char kHex[] = "0123456789abcdef";
  // Both bounds are inclusive, which matches the sixteen characters of kHex.
  std::uniform_int_distribution<int> digit(0, 15);
  std::string guid(32, '0');
  for (char& c : guid) c = kHex[digit(engine::Random::Generator())];
  return guid;
}

// Only drops this class's own records: it neither disposes the views nor removes packages from
// UIPackage.
void Gfgui::Reset() {
  canLoadFiles = {"loading_res"};
  PackageLst.clear();
  viewDic.clear();
  _fun = nullptr;
}

}  // namespace ui
