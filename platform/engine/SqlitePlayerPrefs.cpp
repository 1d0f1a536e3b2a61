/*
 * Stores string preferences in a SQLite table through four statements prepared once and reused by
 * every call. The constructor restricts the file's permissions, then opens and checks it; a
 * damaged file is renamed and the opening is tried once more on a new one. Failed reads are logged
 * and look like a missing key, whereas failed writes and deletes throw. Each call resets its
 * statement on leaving, which makes it ready for the next.
 */
#include "engine/SqlitePlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/Log.h"

namespace engine {

struct SqlitePlayerPrefs::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;

  ~Db() {
    // Statements go first, because sqlite3_close refuses a connection that still has any;
    // finalizing a null one does nothing, so a half-opened store is cleaned up too.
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

// SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the call.
// The explicit length keeps embedded zero bytes, and an empty string is bound as empty text, not
// as NULL, which the table's columns refuse.
void Bind(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

namespace {

// Why SQLite cannot use the file as a store ("" when it can): it is not a database, or a page
// of it is damaged.
std::string Unreadable(sqlite3* db) {
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    const int code = sqlite3_errcode(db);
    // Only these two codes mean damage. Another failure, such as a locked file, returns "" so that
    // a good store is not moved aside.
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? sqlite3_errmsg(db) : "";
  }
  std::string problem;
  const int rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    // A sound file yields the single row "ok"; otherwise the first row describes the first problem
    // found, and that is enough here.
    if (!text || std::string(text) != "ok") problem = text ? text : "damaged";
  } else if (rc != SQLITE_DONE) {
    const int code = sqlite3_errcode(db);
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) problem = sqlite3_errmsg(db);
  }
  sqlite3_finalize(check);
  return problem;
}

// "<path>.damaged-<UTC time>", with a number added if that name is taken.
std::string AsideName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string name = path + ".damaged-" + stamp;
  std::error_code ec;
  // A second copy within the same second gets "-2", the next "-3". If the existence test itself
  // fails, it reports false and the loop ends.
  for (int n = 2; std::filesystem::exists(name, ec); ++n) {
    name = path + ".damaged-" + stamp + "-" + std::to_string(n);
  }
  return name;
}

// The store holds the user's records: a new file is the user's alone, and an existing one that
// others may read is tightened.
void MakePrivate(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Created empty before SQLite opens it, so the file never exists with wider permissions;
    // O_EXCL leaves alone a file that appeared since the stat.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    return;
  }
  const unsigned mode = st.st_mode & 0777u;
  // Any group or other bit triggers this: 644 has 044 set and becomes 600, while 600 or 400 is
  // left as it is.
  if ((mode & 077u) != 0 && ::chmod(path.c_str(), 0600) == 0) {
    char text[8];
    std::snprintf(text, sizeof text, "%o", mode);
    Log::Warning("preference store " + path + ": permissions " + text + " tightened to 600");
  }
}

}  // namespace

SqlitePlayerPrefs::SqlitePlayerPrefs(const std::string& path) : path_(path), db_(new Db) {
  MakePrivate(path);
  if (!Open()) {
    // Moved aside whole (with its log, which belongs to it), so nothing of it is lost and a
    // fresh store starts in its place.
    const std::string problem = problem_;
    // Replacing the Db closes the connection before its file is renamed. The reason was copied
    // above because the second Open overwrites problem_.
    db_ = std::make_unique<Db>();
    const std::string aside = AsideName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      throw PrefsError("preference store " + path + ": cannot be read (" + problem +
                       ") nor moved aside: " + ec.message());
    }
    // The results are ignored, since either file may be absent. The shared-memory file is only an
    // index that SQLite rebuilds from the log, so it is removed rather than kept.
    std::filesystem::rename(path + "-wal", aside + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    Log::Error("preference store " + path + " could not be read (" + problem +
               "): moved aside to " + aside + "; starting with an empty store");
    SetDamagedCopy(aside);
    MakePrivate(path);
    if (!Open()) {
      throw PrefsError("preference store " + path + ": a fresh store cannot be read: " + problem_);
    }
  }
}

// Returns false only for damage, which the constructor answers by moving the file aside. Every
// other failure, such as missing rights or a full disk, throws and leaves the file where it is.
bool SqlitePlayerPrefs::Open() {
  auto fail = [&](const std::string& what) {
    std::string reason = db_->db ? sqlite3_errmsg(db_->db) : "out of memory";
    throw PrefsError("preference store " + path_ + ": " + what + ": " + reason);
  };
  if (sqlite3_open_v2(path_.c_str(), &db_->db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK)
    fail("cannot open");
  // Set before the first statement, so that setup too waits up to two seconds for another
  // connection's lock.
  sqlite3_busy_timeout(db_->db, 2000);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
  // Opening alone does not read the file's contents, so a file that is no database is first
  // noticed here.
  if (sqlite3_exec(db_->db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    const int code = sqlite3_errcode(db_->db);
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
      problem_ = sqlite3_errmsg(db_->db);
      return false;
    }
    fail("cannot set up");
  }
  problem_ = Unreadable(db_->db);
  if (!problem_.empty()) return false;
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
  return true;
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
    // The text is fetched before its size, so the byte count refers to the UTF-8 form. A stored
    // empty value and a missing key both give ""; HasKey tells them apart.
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
  // The message is built before unwinding resets the statement, so it still describes this
  // failure.
  if (sqlite3_step(db_->set) != SQLITE_DONE)
    throw PrefsError("preference store " + path_ + ": cannot write: " + sqlite3_errmsg(db_->db));
}

void SqlitePlayerPrefs::DeleteKey(const std::string& key) {
  StatementUse use{db_->del};
  Bind(db_->del, 1, key);
  // Deleting a missing key also ends in SQLITE_DONE, so it is not an error.
  if (sqlite3_step(db_->del) != SQLITE_DONE)
    throw PrefsError("preference store " + path_ + ": cannot delete: " + sqlite3_errmsg(db_->db));
}

}  // namespace engine
