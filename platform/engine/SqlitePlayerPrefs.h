// The desktop's preference store: one SQLite table in a file of the data folder, WAL journal,
// synchronous=NORMAL, each set or delete its own transaction, so a crash leaves every completed
// write readable and none half-written.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/PlayerPrefs.h"

namespace engine {

class PrefsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqlitePlayerPrefs : public PlayerPrefs {
 public:
  // Opens or creates the store (a new file is readable by its owner only); throws PrefsError
  // naming the file when it cannot. A file SQLite cannot read (not a database, a damaged page)
  // is moved aside to "<path>.damaged-<time>" and a fresh store starts in its place.
  explicit SqlitePlayerPrefs(const std::string& path);
  ~SqlitePlayerPrefs() override;

  bool HasKey(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;
  // Throws PrefsError when the write fails (disk full, read-only file).
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  const std::string& path() const { return path_; }

 private:
  // False when the file is not a store SQLite can read (problem_ says why).
  bool Open();
  struct Db;
  std::string path_;
  std::string problem_;
  std::unique_ptr<Db> db_;
};

}  // namespace engine
