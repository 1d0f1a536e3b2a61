// The program's settings file (ovisel.toml in the data folder): the account server, the storage
// keys, the web site, the service contacts and the device facts the host answers with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Settings {
  // [server]
  std::string serverHost = "127.0.0.1";
  int serverPort = 9494;
  std::string caFile;  // "" = the system's certificate store
  int wireMask = 90;
  // [storage] (secrets: never logged or shown)
  std::string storageAccessKey;
  std::string storageSecretKey;
  // [web]
  std::string webSite = "http://127.0.0.1:9480";
  // [service]
  std::string wechatId;
  std::string qq;
  // [device]
  int64_t channel = 3000;
  double ydpi = 0;  // 0 = as the display reports
  double xdpi = 0;  // 0 = the same as ydpi

  // One line for the log; the storage keys appear only as "set" or "empty".
  std::string Describe() const;
};

// The text written on the first run: the defaults with a comment on each key.
const std::string& DefaultSettingsText();

struct SettingsResult {
  std::optional<Settings> settings;
  std::string error;  // one line naming the file, the line and the key
  bool created = false;
  // What start-up changed on the way (permissions tightened), for the log once it is open.
  std::vector<std::string> notices;
};

// Parses the text of a settings file; `fileName` only names it in errors.
SettingsResult ParseSettings(const std::string& text, const std::string& fileName);

// Reads `path`, writing the defaults there first when it does not exist (readable by its owner
// only: it holds the storage secret key; nothing is left behind when the write fails). A file
// that exists is never written, whether or not it parses; one that others may read is made the
// owner's alone.
SettingsResult LoadOrCreateSettings(const std::string& path);

// `text` with [device] xdpi and ydpi set to the values (the keys replaced where they are, added
// to the section otherwise, the section added when missing); every other line is kept.
std::string WithDisplayDensity(const std::string& text, double xdpi, double ydpi);

// Stores a calibrated density in the settings file at `path`: "" when done, else one line. A file
// that does not parse is left untouched; the new text is written beside it and renamed over it,
// readable by its owner only.
std::string SaveDisplayDensity(const std::string& path, double xdpi, double ydpi);

// Makes the data folder the owner's alone (0700), creating it when missing; returns a line for
// the log when it had to be tightened, "" otherwise.
std::string PrepareDataFolder(const std::string& dir);

}  // namespace desktop
