#include "engine/SqlitePlayerPrefs.h"

#include <sqlite3.h>

#include "engine/Log.h"

namespace engine {

struct SqlitePlayerPrefs::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;

  ~Db() {
    for (sqlite3_stmt* s : {get, has, set, del}) sqlite3_finalize(s);
    if (db) sqlite3_close(db);
  }
};

namespace {

// Resets a statement on every way out, so that it never holds a read lock between calls.
struct StatementUse {
  sqlite3_stmt* s;
  ~StatementUse() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

void Bind(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

SqlitePlayerPrefs::SqlitePlayerPrefs(const std::string& path) : path_(path), db_(new Db) {
  auto fail = [&](const std::string& what) {
    std::string reason = db_->db ? sqlite3_errmsg(db_->db) : "out of memory";
    throw PrefsError("preference store " + path + ": " + what + ": " + reason);
  };
  if (sqlite3_open_v2(path.c_str(), &db_->db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK)
    fail("cannot open");
  sqlite3_busy_timeout(db_->db, 2000);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
  if (sqlite3_exec(db_->db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot set up");
  auto prepare = [&](const char* sql, sqlite3_stmt** out) {
    if (sqlite3_prepare_v3(db_->db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) != SQLITE_OK)
      fail("cannot prepare");
  };
  prepare("SELECT value FROM prefs WHERE key = ?1", &db_->get);
  prepare("SELECT 1 FROM prefs WHERE key = ?1", &db_->has);
  // One statement, so one transaction: the old value or the new one, never a mixture.
  prepare(
      "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      &db_->set);
  prepare("DELETE FROM prefs WHERE key = ?1", &db_->del);
}

SqlitePlayerPrefs::~SqlitePlayerPrefs() = default;

bool SqlitePlayerPrefs::HasKey(const std::string& key) const {
  StatementUse use{db_->has};
  Bind(db_->has, 1, key);
  int rc = sqlite3_step(db_->has);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("preference store: cannot read: " + std::string(sqlite3_errmsg(db_->db)));
  return rc == SQLITE_ROW;
}

std::string SqlitePlayerPrefs::GetString(const std::string& key) const {
  StatementUse use{db_->get};
  Bind(db_->get, 1, key);
  int rc = sqlite3_step(db_->get);
  if (rc == SQLITE_ROW) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(db_->get, 0));
    int size = sqlite3_column_bytes(db_->get, 0);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
  }
  if (rc != SQLITE_DONE)
    Log::Error("preference store: cannot read: " + std::string(sqlite3_errmsg(db_->db)));
  return {};
}

void SqlitePlayerPrefs::SetString(const std::string& key, const std::string& value) {
  StatementUse use{db_->set};
  Bind(db_->set, 1, key);
  Bind(db_->set, 2, value);
  if (sqlite3_step(db_->set) != SQLITE_DONE)
    throw PrefsError("preference store " + path_ + ": cannot write: " + sqlite3_errmsg(db_->db));
}

void SqlitePlayerPrefs::DeleteKey(const std::string& key) {
  StatementUse use{db_->del};
  Bind(db_->del, 1, key);
  if (sqlite3_step(db_->del) != SQLITE_DONE)
    throw PrefsError("preference store " + path_ + ": cannot delete: " + sqlite3_errmsg(db_->db));
}

}  // namespace engine
