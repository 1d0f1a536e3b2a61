// The two folders the program uses: the read-only asset folder (UI/, catalogue resources,
// videos, pages) and the private writable data folder. The host sets both at start-up.
#pragma once

#include <string>

namespace engine {

class Paths {
 public:
  // Until set: the build's asset folder / $XDG_DATA_HOME/ovisel (~/.local/share/ovisel).
  static const std::string& AssetDir();
  static const std::string& DataDir();
  // The user's documents folder, where exported reports go: $XDG_DOCUMENTS_DIR, else the
  // DOCUMENTS entry of ~/.config/user-dirs.dirs, else ~/Documents.
  static std::string DocumentsDir();
  static void SetAssetDir(std::string dir);
  static void SetDataDir(std::string dir);

  // file:// URL of a file under the asset folder; `relative` must not climb out of it ("..").
  static std::string AssetUrl(const std::string& relative);
  // file:// URL of any absolute path, percent-encoded.
  static std::string FileUrl(const std::string& absolutePath);
  // Path under the data folder; `relative` must not climb out of it.
  static std::string DataPath(const std::string& relative);
};

}  // namespace engine
