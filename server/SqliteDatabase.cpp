#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/Database.h"

namespace server {
namespace {

// One connection per thread that is using the database at the moment (network threads read
// side by side, as WAL allows), each with its statements prepared once and reused. Writers wait
// for one another on the file lock, as other processes' writers do.
class SqliteConnection : public DbTransaction {
 public:
  explicit SqliteConnection(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw DbError("cannot open " + path + ": " + message);
    }
    // Writers (other connections and processes) hold the file lock for microseconds: poll for
    // it in short steps rather than SQLite's default back-off, which sleeps up to 100 ms at a
    // time.
    sqlite3_busy_handler(db_, &SqliteConnection::Busy, nullptr);
    Run("PRAGMA journal_mode=WAL");
    Run("PRAGMA synchronous=NORMAL");
    Run("PRAGMA foreign_keys=ON");
    // Reads come from a memory map of the file rather than a read call per page; the page cache
    // keeps the session index (about 2 MB per 10,000 sessions) in memory.
    Run("PRAGMA mmap_size=268435456");
    Run("PRAGMA cache_size=-32768");
    // Checkpoints (which wait for the disk) run on a thread of their own with its own
    // connection, never inside a request's statement.
    Run("PRAGMA wal_autocheckpoint=0");
  }

  ~SqliteConnection() override {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  static int Busy(void*, int attempts) {
    if (attempts >= 50000) return 0;  // about ten seconds: report the database as busy
    std::this_thread::sleep_for(std::chrono::microseconds(attempts < 100 ? 50 : 200));
    return 1;
  }

  void Run(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw DbError(std::string(sql) + ": " + message);
    }
  }

  void Rollback() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

  std::vector<DbRow> Query(const std::string& sql, const std::vector<DbValue>& params) override {
    sqlite3_stmt* stmt = Prepare(sql, params);
    std::vector<DbRow> rows;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        throw DbError(sql + ": " + message);
      }
      DbRow row;
      int columns = sqlite3_column_count(stmt);
      row.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER:
            row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
            break;
          case SQLITE_NULL:
            row.emplace_back(nullptr);
            break;
          default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row.emplace_back(
                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
          }
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
  }

  std::int64_t Exec(const std::string& sql, const std::vector<DbValue>& params) override {
    Query(sql, params);
    return sqlite3_changes(db_);
  }

 private:
  sqlite3_stmt* Prepare(const std::string& sql, const std::vector<DbValue>& params) {
    auto it = statements_.find(sql);
    sqlite3_stmt* stmt = nullptr;
    if (it == statements_.end()) {
      if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        throw DbError(sql + ": " + sqlite3_errmsg(db_));
      }
      statements_.emplace(sql, stmt);
    } else {
      stmt = it->second;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) {
      int index = static_cast<int>(i + 1);
      if (auto* n = std::get_if<std::int64_t>(&params[i])) {
        sqlite3_bind_int64(stmt, index, *n);
      } else if (auto* s = std::get_if<std::string>(&params[i])) {
        sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(stmt, index);
      }
    }
    return stmt;
  }

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& path) : path_(path) {
    idle_.push_back(std::make_unique<SqliteConnection>(path_));  // opening errors show at start
    checkpointer_ = std::thread([this] { Checkpoints(); });
  }

  ~SqliteDatabase() override {
    {
      std::lock_guard lock(checkpointMutex_);
      stopping_ = true;
    }
    checkpointWake_.notify_all();
    checkpointer_.join();
  }

  void Transact(const std::string&, const std::function<void(DbTransaction&)>& work) override {
    Lease lease(*this);
    lease->Run("BEGIN IMMEDIATE");
    try {
      work(*lease);
      lease->Run("COMMIT");
    } catch (...) {
      lease->Rollback();
      throw;
    }
  }

  void Run(const std::function<void(DbTransaction&)>& work) override {
    Lease lease(*this);
    work(*lease);
  }

  std::string Kind() const override { return "sqlite"; }

 protected:
  std::string AutoIdColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
  void LockForMigration(DbTransaction&) override {}  // BEGIN IMMEDIATE already locks the file

 private:
  // A connection no other thread uses until it is handed back.
  class Lease {
   public:
    explicit Lease(SqliteDatabase& owner) : owner_(owner) {
      {
        std::lock_guard lock(owner_.idleMutex_);
        if (!owner_.idle_.empty()) {
          connection_ = std::move(owner_.idle_.back());
          owner_.idle_.pop_back();
        }
      }
      if (!connection_) connection_ = std::make_unique<SqliteConnection>(owner_.path_);
    }
    ~Lease() {
      std::lock_guard lock(owner_.idleMutex_);
      owner_.idle_.push_back(std::move(connection_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqliteConnection* operator->() { return connection_.get(); }
    SqliteConnection& operator*() { return *connection_; }

   private:
    SqliteDatabase& owner_;
    std::unique_ptr<SqliteConnection> connection_;
  };

  void Checkpoints() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      sqlite3_close(db);
      return;
    }
    sqlite3_busy_handler(db, &SqliteConnection::Busy, nullptr);
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
      checkpointWake_.wait_for(lock, std::chrono::seconds(1));
      lock.unlock();
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
    lock.unlock();
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_close(db);
  }

  const std::string path_;
  std::mutex idleMutex_;
  std::vector<std::unique_ptr<SqliteConnection>> idle_;
  std::thread checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) {
  return std::make_unique<SqliteDatabase>(path);
}

}  // namespace server
