/*
 * Creates the data folder and takes group and other access away from it and from the files whose
 * names mark them as secret. The folder comes first, then the files directly inside it; subfolders
 * are not searched.
 */
#include "server/DataFolder.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/Log.h"

namespace server {
namespace {

namespace fs = std::filesystem;

bool HoldsSecrets(const std::string& name) {
  // The prefix test also takes in the files SQLite puts beside the database, such as
  // accounts.db-wal.
  return name.rfind("accounts.db", 0) == 0 || name == "sms-outbox.log" || name == "code-secret" ||
         (name.size() > 4 && name.compare(name.size() - 4, 4, ".key") == 0);
}

std::string Octal(unsigned mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%o", mode & 0777u);
  return text;
}

void Tighten(const fs::path& path, unsigned wanted) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  const unsigned mode = st.st_mode & 0777u;
  // Modes without group or other bits are left alone, so 0400 stays. For 0644 the test gives 044,
  // and the file becomes 0600.
  if ((mode & 077u) == 0) return;
  if (::chmod(path.c_str(), wanted) != 0) {
    engine::Log::Warning(path.string() + ": permissions " + Octal(mode) +
                         " could not be tightened");
    return;
  }
  engine::Log::Warning(path.string() + ": permissions " + Octal(mode) + " tightened to " +
                       Octal(wanted));
}

}  // namespace

void PrepareDataFolder(const std::string& dir) {
  ::umask(077);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot make the data folder " + dir + ": " + ec.message());
  Tighten(dir, 0700);
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && HoldsSecrets(entry.path().filename().string())) {
      Tighten(entry.path(), 0600);
    }
  }
}

}  // namespace server
