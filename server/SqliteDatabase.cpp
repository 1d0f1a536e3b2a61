#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "server/Database.h"

namespace server {
namespace {

// One connection per thread that uses the database (network threads read side by side, as WAL
// allows, and take no lock of ours to find their connection), each with its statements prepared
// once and reused. Writers wait for one another on the file lock, as other processes' writers do.
class SqliteConnection : public DbTransaction {
 public:
  // `logFull` is called (from the committing thread, after the commit released its lock) with
  // the log's size in pages when a commit leaves it at or above kCheckpointFrames.
  SqliteConnection(const std::string& path, int cacheKiB, std::function<void(int)>* logFull) {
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
    // Pages are read into each connection's own cache (its share of the process's budget); the
    // rest stays in the system's file cache, shared by every connection and process. (A memory
    // map per connection would count the whole file once per thread in the resident size.)
    Run("PRAGMA mmap_size=0");
    Run(("PRAGMA cache_size=-" + std::to_string(cacheKiB)).c_str());
    // Checkpoints (which wait for the disk) run on a thread of their own with its own
    // connection, never inside a request's statement: this hook, which replaces SQLite's own
    // automatic checkpoint, only wakes that thread when the log has grown.
    sqlite3_wal_hook(db_, &SqliteConnection::LogGrew, logFull);
    // A log that was restarted is cut back to this size, so a burst does not keep its space.
    Run("PRAGMA journal_size_limit=4194304");
  }

  // Pages in the log beyond which a commit asks for a checkpoint (about 2 MiB).
  static constexpr int kCheckpointFrames = 512;

  static int LogGrew(void* logFull, sqlite3*, const char*, int frames) {
    auto* wake = static_cast<std::function<void(int)>*>(logFull);
    if (wake && *wake && frames >= kCheckpointFrames) (*wake)(frames);
    return SQLITE_OK;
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

  // The cached statement is found by the text as given, the parameters are bound without a
  // copy, and the row is read straight into `columns`.
  bool QueryInts(std::string_view sql, std::initializer_list<std::string_view> params,
                 std::span<std::int64_t> columns) override {
    sqlite3_stmt* stmt = Statement(sql);
    sqlite3_reset(stmt);
    int index = 1;
    for (std::string_view p : params) {
      sqlite3_bind_text(stmt, index++, p.data(), static_cast<int>(p.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      std::string message = sqlite3_errmsg(db_);
      sqlite3_reset(stmt);
      throw DbError(std::string(sql) + ": " + message);
    }
    if (rc == SQLITE_ROW) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        columns[c] = sqlite3_column_int64(stmt, static_cast<int>(c));
      }
    }
    // Reset at once: the bound text is the caller's, and a statement left stepping would keep
    // its read open.
    sqlite3_reset(stmt);
    return rc == SQLITE_ROW;
  }

  // A statement without parameters or rows (BEGIN, COMMIT), prepared once like the others.
  void Step(std::string_view sql) {
    sqlite3_stmt* stmt = Statement(sql);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      std::string message = sqlite3_errmsg(db_);
      sqlite3_reset(stmt);
      throw DbError(std::string(sql) + ": " + message);
    }
    sqlite3_reset(stmt);
  }

 private:
  sqlite3_stmt* Statement(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
      throw DbError(std::string(sql) + ": " + sqlite3_errmsg(db_));
    }
    statements_.emplace(std::string(sql), stmt);
    return stmt;
  }

  sqlite3_stmt* Prepare(const std::string& sql, const std::vector<DbValue>& params) {
    sqlite3_stmt* stmt = Statement(sql);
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

  // Statements by their text, looked up with a view of it (no string made per lookup).
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> statements_;

 public:
  bool busy = false;  // a lease holds it
};

class SqliteDatabase : public Database {
 public:
  SqliteDatabase(const std::string& path, int threads)
      : path_(path), cacheKiB_(std::clamp(kCacheBudgetKiB / std::max(1, threads), 1024, 8192)) {
    logFull_ = [this](int frames) {
      if (!logFullFlag_.exchange(true)) checkpointWake_.notify_one();
      // Writes faster than the checkpoint thread can copy (or a thread starved of the
      // processor): the writer that finds the log twice over the mark waits, up to a
      // second, for the checkpoint in progress, so the log stays bounded.
      if (frames >= 2 * SqliteConnection::kCheckpointFrames) {
        std::unique_lock lock(checkpointMutex_);
        const std::uint64_t seen = checkpointsDone_;
        checkpointDone_.wait_for(lock, std::chrono::seconds(1),
                                 [&] { return stopping_ || checkpointsDone_ != seen; });
      }
    };
    first_ = std::make_unique<SqliteConnection>(path_, cacheKiB_, &logFull_);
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
    lease->Step("BEGIN IMMEDIATE");
    try {
      work(*lease);
      lease->Step("COMMIT");
    } catch (...) {
      lease->Rollback();
      throw;
    }
  }

  void Run(const std::function<void(DbTransaction&)>& work) override {
    Lease lease(*this);
    work(*lease);
  }

  void Read(const std::function<void(DbTransaction&)>& work) override {
    Lease lease(*this);
    lease->Step("BEGIN");
    try {
      work(*lease);
      lease->Step("COMMIT");
    } catch (...) {
      lease->Rollback();
      throw;
    }
  }

  std::string Kind() const override { return "sqlite"; }

 protected:
  std::string AutoIdColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
  std::string KeyedTableSuffix() const override { return " WITHOUT ROWID"; }
  void LockForMigration(DbTransaction&) override {}  // BEGIN IMMEDIATE already locks the file

 private:
  // The calling thread's own connection, found without a lock after its first use; a nested or
  // re-entered use on the same thread borrows a spare connection instead.
  class Lease {
   public:
    explicit Lease(SqliteDatabase& owner) : owner_(owner) {
      ThreadSlot& slot = CurrentSlot();
      SqliteConnection* own = slot.owner == owner_.id_ ? slot.connection : owner_.Adopt(slot);
      if (own->busy) {
        spare_ = owner_.TakeSpare();
        connection_ = spare_.get();
      } else {
        connection_ = own;
      }
      connection_->busy = true;
    }
    ~Lease() {
      connection_->busy = false;
      if (spare_) owner_.ReturnSpare(std::move(spare_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqliteConnection* operator->() { return connection_; }
    SqliteConnection& operator*() { return *connection_; }

   private:
    SqliteDatabase& owner_;
    std::unique_ptr<SqliteConnection> spare_;
    SqliteConnection* connection_ = nullptr;
  };

  // Which database (by its number, never reused) the thread's cached connection belongs to.
  struct ThreadSlot {
    std::uint64_t owner = 0;
    SqliteConnection* connection = nullptr;
  };

  static ThreadSlot& CurrentSlot() {
    thread_local ThreadSlot slot;
    return slot;
  }

  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
  }

  // Gives the thread a connection of this database, opened once and kept (closed with the
  // database) for the life of the thread.
  SqliteConnection* Adopt(ThreadSlot& slot) {
    std::lock_guard lock(connectionsMutex_);
    auto& owned = byThread_[std::this_thread::get_id()];
    if (!owned) {
      owned = first_ ? std::move(first_)
                     : std::make_unique<SqliteConnection>(path_, cacheKiB_, &logFull_);
    }
    slot.owner = id_;
    slot.connection = owned.get();
    return owned.get();
  }

  std::unique_ptr<SqliteConnection> TakeSpare() {
    {
      std::lock_guard lock(connectionsMutex_);
      if (!spares_.empty()) {
        auto connection = std::move(spares_.back());
        spares_.pop_back();
        return connection;
      }
    }
    return std::make_unique<SqliteConnection>(path_, cacheKiB_, &logFull_);
  }

  void ReturnSpare(std::unique_ptr<SqliteConnection> connection) {
    std::lock_guard lock(connectionsMutex_);
    spares_.push_back(std::move(connection));
  }

  // Copies the log into the database file and starts it again from its beginning. A passive
  // checkpoint every second copies what it can without waiting; when the log has grown past
  // kCheckpointFrames, or every ten seconds while it holds anything, a truncating one waits for
  // the writer and for the readers still using the log (microseconds each: readers that start
  // after the copy read the database file alone), then empties it. A passive checkpoint alone
  // never restarts the log while readers keep coming, and the file would grow without end.
  void Checkpoints() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      engine::Log::Error(std::string("checkpoints: cannot open ") + path_ + ": " +
                         sqlite3_errmsg(db));
      sqlite3_close(db);
      return;
    }
    sqlite3_busy_handler(db, &SqliteConnection::Busy, nullptr);
    // A connection finds the log only once it has read the database: until then a checkpoint
    // has nothing to work on.
    sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    auto lastTruncate = std::chrono::steady_clock::now();
    auto checkpoint = [&](int mode) {
      int logFrames = 0, copied = 0;
      const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, mode, &logFrames, &copied);
      if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        engine::Log::Warning(std::string("checkpoint: ") + sqlite3_errmsg(db));
      }
      return logFrames;
    };
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
      checkpointWake_.wait_for(lock, std::chrono::seconds(1),
                               [&] { return stopping_ || logFullFlag_.load(); });
      if (stopping_) break;
      const bool full = logFullFlag_.exchange(false);
      lock.unlock();
      const int frames = full ? 0 : checkpoint(SQLITE_CHECKPOINT_PASSIVE);
      const auto now = std::chrono::steady_clock::now();
      if (full || (frames > 0 && now - lastTruncate >= std::chrono::seconds(10))) {
        checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
        lastTruncate = now;
      }
      lock.lock();
      ++checkpointsDone_;
      checkpointDone_.notify_all();
    }
    checkpointDone_.notify_all();
    lock.unlock();
    checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
    sqlite3_close(db);
  }

  // Page cache of all the threads' connections together.
  static constexpr int kCacheBudgetKiB = 16 * 1024;
  const std::string path_;
  const int cacheKiB_;
  const std::uint64_t id_ = NextId();
  std::mutex connectionsMutex_;
  // Set before any connection opens; wakes the checkpoint thread when the log has grown.
  std::atomic<bool> logFullFlag_{false};
  std::function<void(int)> logFull_;
  std::unique_ptr<SqliteConnection> first_;  // opened at start, so opening errors show there
  std::unordered_map<std::thread::id, std::unique_ptr<SqliteConnection>> byThread_;
  std::vector<std::unique_ptr<SqliteConnection>> spares_;
  std::thread checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  std::condition_variable checkpointDone_;
  std::uint64_t checkpointsDone_ = 0;
  bool stopping_ = false;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path, int threads) {
  // Connections are used from one thread at a time: SQLite's memory statistics would put a
  // process-wide lock around every allocation of every connection.
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
  return std::make_unique<SqliteDatabase>(path, threads);
}

}  // namespace server
