/*
 * Works out where the program reads and writes, and turns relative names into full paths or file
 * URLs. The asset and data folders live in two function-local statics, filled with a default on
 * first use and replaced by the setters. AssetUrl and DataPath join a name to one of them after
 * Contained has checked it, and AssetUrl then hands the result to FileUrl for encoding. The
 * documents folder is not stored: it is looked up again on every call.
 */
#include "engine/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/ovisel";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/ovisel";
  return "ovisel-data";
}

std::string& AssetSlot() {
#ifdef OVISEL_DEFAULT_ASSET_DIR
  static std::string dir = OVISEL_DEFAULT_ASSET_DIR;
#else
  static std::string dir = "assets";
#endif
  return dir;
}

std::string& DataSlot() {
  static std::string dir = DefaultDataDir();
  return dir;
}

// A relative path that stays inside its folder: no root, no "..", not empty.
fs::path Contained(const std::string& relative, const char* what) {
  // Normalising comes first so that inner steps cancel out: "a/../b" becomes "b" and passes, while
  // "a/../../b" becomes "../b" and is refused for its first component.
  fs::path p = fs::path(relative).lexically_normal();
  if (relative.empty() || p.is_absolute() || p.has_root_name() || p.empty() || *p.begin() == "..")
    throw std::invalid_argument(std::string(what) + ": \"" + relative +
                                "\" is not a path inside the folder");
  return p;
}

}  // namespace

const std::string& Paths::AssetDir() {
  return AssetSlot();
}
const std::string& Paths::DataDir() {
  return DataSlot();
}

std::string Paths::DocumentsDir() {
  if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  const std::string homeDir = home && *home ? home : ".";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const fs::path dirs =
      (config && *config ? fs::path(config) : fs::path(homeDir) / ".config") / "user-dirs.dirs";
  std::ifstream in(dirs);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    // The prefix test comes first, so back() is not reached for an empty line.
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // 5 is the length of "$HOME": with a home of /home/u, "$HOME/Docs" becomes "/home/u/Docs".
    if (value.rfind("$HOME", 0) == 0) value = homeDir + value.substr(5);
    if (!value.empty()) return value;
  }
  return homeDir + "/Documents";
}
void Paths::SetAssetDir(std::string dir) {
  AssetSlot() = std::move(dir);
}
void Paths::SetDataDir(std::string dir) {
  DataSlot() = std::move(dir);
}

std::string Paths::FileUrl(const std::string& absolutePath) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  // The bytes are read as unsigned so that those above 127 give a shift result of 8 to 15, a valid
  // index into hex. A space (0x20) becomes "%20".
  for (unsigned char c : absolutePath) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

std::string Paths::AssetUrl(const std::string& relative) {
  fs::path p = fs::absolute(fs::path(AssetDir()) / Contained(relative, "asset"));
  return FileUrl(p.lexically_normal().string());
}

std::string Paths::DataPath(const std::string& relative) {
  return (fs::path(DataDir()) / Contained(relative, "data file")).string();
}

}  // namespace engine
