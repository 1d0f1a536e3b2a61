// The account store behind the server: a small SQL interface that SQLite (one file in the data
// folder) and PostgreSQL (shared by several server processes) both implement with one schema.
// Statements are written with "?" placeholders; values are 64-bit integers or text.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using DbValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
using DbRow = std::vector<DbValue>;

std::int64_t AsInt(const DbValue& v);
std::string AsText(const DbValue& v);

class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One open transaction. Query returns every row; Exec returns the number of rows changed.
class DbTransaction {
 public:
  virtual ~DbTransaction() = default;
  virtual std::vector<DbRow> Query(const std::string& sql, const std::vector<DbValue>& params) = 0;
  virtual std::int64_t Exec(const std::string& sql, const std::vector<DbValue>& params) = 0;
  // The first row of a statement whose parameters are text and whose columns are integers (NULL
  // reads as 0) into `columns`; false when there is no row. For the hottest lookup: a backend
  // may answer it without allocating anything.
  virtual bool QueryInts(std::string_view sql, std::initializer_list<std::string_view> params,
                         std::span<std::int64_t> columns);
  // Holds `key` until the transaction ends: other transactions locking the same key, in any
  // server process, wait. (A SQLite write transaction already holds the whole file.)
  virtual void Lock(const std::string& key) { (void)key; }
};

class Database {
 public:
  virtual ~Database() = default;
  // Runs `work` in one transaction, committed when it returns and rolled back when it throws.
  // Transactions with the same non-empty lock key never overlap, in any server process.
  virtual void Transact(const std::string& lockKey,
                        const std::function<void(DbTransaction&)>& work) = 0;
  // Runs `work` with each statement committed on its own: for reads and single-statement
  // writes that need no transaction around them (cheaper, and it takes no lock key).
  virtual void Run(const std::function<void(DbTransaction&)>& work) = 0;
  // Runs `work`, which only reads, against one snapshot: several lookups pay for one start of a
  // read. A backend where that costs nothing runs each statement on its own, as Run does.
  virtual void Read(const std::function<void(DbTransaction&)>& work) { Run(work); }
  // Brings the schema to the newest version (every process may call it at start).
  void Migrate();
  virtual std::string Kind() const = 0;
  // True when each statement is a round trip to a database server: lookups are then better
  // asked for together in one statement than one by one.
  virtual bool StatementsAreRoundTrips() const { return false; }

 protected:
  // The column type of an auto-numbered primary key in this backend's dialect.
  virtual std::string AutoIdColumn() const = 0;
  // What follows the column list of a table looked up only by its text primary key, so that
  // one index lookup finds the whole row where the backend allows it.
  virtual std::string KeyedTableSuffix() const = 0;
  virtual void LockForMigration(DbTransaction& tx) = 0;
};

// SQLite: `path` is the database file (WAL, foreign keys on). `threads` is how many threads use
// it side by side: their connections share one page-cache budget.
std::unique_ptr<Database> OpenSqlite(const std::string& path, int threads = 1);
// PostgreSQL: `url` is a libpq connection URL; `schema`, when given, is created and used (tests
// give each run its own). Up to `poolSize` connections are opened as they are needed.
std::unique_ptr<Database> OpenPostgres(const std::string& url, const std::string& schema,
                                       int poolSize);

}  // namespace server
