// The "check for updates" of the about panel: the web site from the settings serves a small
// version file next to its download page; the program compares it with its own version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace menus {

struct LatestVersion {
  std::string version;
  // The download page, relative to the web site ("/download/").
  std::string page;
};

enum class UpdateVerdict { UpToDate, NewerAvailable, CheckFailed };

class VersionCheck {
 public:
  static constexpr std::string_view kFile = "/download/version.json";
  static constexpr std::string_view kUpToDate = "已经是最新的版本了！";
  static constexpr std::string_view kFailed = "检查更新失败，请检查网络后再试";

  // The program's own version ("0.1").
  static std::string Own();
  // Reads the version file's JSON; none when it is not an object with a text "version" made of
  // dot-separated numbers.
  static std::optional<LatestVersion> Read(std::string_view json);
  // Compares dotted versions part by part as numbers ("0.10" is newer than "0.9"); missing parts
  // count as 0. Negative, zero or positive as a is older, equal or newer.
  static int Compare(std::string_view a, std::string_view b);
  // What to tell the user for the file the site answered (none: nothing answered).
  static UpdateVerdict Judge(const std::optional<LatestVersion>& latest, std::string_view own);
};

}  // namespace menus
