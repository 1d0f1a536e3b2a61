/*
 * Runs the server's SQL on PostgreSQL over a bounded pool of libpqxx connections. Transact and Run
 * each take a connection from Acquire, wrap it in a PgTransaction for the caller's function, and
 * hand it back with Release, or call Drop when the link broke. PgTransaction turns "?" statements
 * into prepared ones cached on that connection, and result fields into DbValues. The pool's idle
 * list and open count are shared by the calling threads and guarded by one mutex; a thread that
 * finds the pool full waits until a connection or a slot is freed.
 */
#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <unordered_map>

#include "server/Database.h"

namespace server {
namespace {

// "?" placeholders become PostgreSQL's "$1", "$2", ... (our statements hold no "?" literals).
std::string Numbered(const std::string& sql) {
  // "a = ? AND b = ?" becomes "a = $1 AND b = $2"; the count starts at 1 because PostgreSQL
  // numbers parameters from 1.
  std::string out;
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$' + std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

// A pooled connection with the statements it has prepared: each statement is prepared once per
// connection and then only executed (PostgreSQL parses and plans it once).
struct PgConnection : pqxx::connection {
  explicit PgConnection(const std::string& url) : pqxx::connection(url) {}
  std::unordered_map<std::string, std::string> prepared;  // SQL text -> statement name
};

// Works on either kind of libpqxx transaction through their common base. It holds only references,
// so it must not be used after the callback it was passed to returns.
class PgTransaction : public DbTransaction {
 public:
  PgTransaction(pqxx::transaction_base& work, PgConnection& connection)
      : work_(work), connection_(connection) {}

  std::vector<DbRow> Query(const std::string& sql, const std::vector<DbValue>& params) override {
    pqxx::result result = Run(sql, params);
    std::vector<DbRow> rows;
    rows.reserve(result.size());
    for (const auto& r : result) {
      DbRow row;
      for (const auto& field : r) {
        // Null is tested first because as<>() throws on a null field. Types outside the three
        // listed come back as text, which AsInt still parses if it holds a number.
        if (field.is_null()) {
          row.emplace_back(nullptr);
        } else if (field.type() == 20 || field.type() == 21 || field.type() == 23) {
          row.emplace_back(field.as<std::int64_t>());
        } else {
          row.emplace_back(field.as<std::string>());
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::int64_t Exec(const std::string& sql, const std::vector<DbValue>& params) override {
    return static_cast<std::int64_t>(Run(sql, params).affected_rows());
  }

  void Lock(const std::string& key) override {
    // The lock belongs to the transaction and ends with it, so it only protects work done under
    // Transact; under Run it would be gone after this statement. Two keys with the same hash share
    // a lock, which costs waiting but not correctness.
    work_.exec_params("SELECT pg_advisory_xact_lock(hashtext($1))", key);
  }

 private:
  pqxx::result Run(const std::string& sql, const std::vector<DbValue>& params) {
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const auto& p : params) {
      // AsText would turn a null into an empty string and store it unnoticed, so nulls are refused
      // before anything is sent.
      if (std::holds_alternative<std::nullptr_t>(p)) throw DbError("null parameter in " + sql);
      texts.push_back(AsText(p));
    }
    auto it = connection_.prepared.find(sql);
    if (it == connection_.prepared.end()) {
      // The map's size gives the next free name: s0, s1, s2. The entry is added only after prepare
      // succeeds, so a statement that failed to prepare is tried again next time. Entries are not
      // evicted, so SQL text should vary by parameters, not by values written into it.
      std::string name = "s";
      name += std::to_string(connection_.prepared.size());
      connection_.prepare(name, Numbered(sql));
      it = connection_.prepared.emplace(sql, std::move(name)).first;
    }
    return work_.exec_prepared(it->second, pqxx::prepare::make_dynamic_params(texts));
  }

  pqxx::transaction_base& work_;
  PgConnection& connection_;
};

class PostgresDatabase : public Database {
 public:
  // A size below 1 is raised to 1; with 0, Acquire could open nothing after a Drop and would wait
  // forever.
  PostgresDatabase(std::string url, std::string schema, int poolSize)
      : url_(std::move(url)), schema_(std::move(schema)), poolSize_(poolSize < 1 ? 1 : poolSize) {
    for (char c : schema_) {
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
        throw DbError("schema names are lower-case letters, digits and '_'");
      }
    }
    // Fail at start, not at the first request, when the database is unreachable.
    idle_.push_back(Connect());
    open_ = 1;
  }

  void Transact(const std::string& lockKey,
                const std::function<void(DbTransaction&)>& work) override {
    auto connection = Acquire();
    try {
      {
        // The inner block destroys the transaction before Release, so a rollback or cleanup cannot
        // run on a connection another thread already holds. If work throws, w is destroyed
        // uncommitted, which rolls back.
        pqxx::work w(*connection);
        // Taken before the caller's first statement, so its reads see what the previous holder of
        // the key committed.
        if (!lockKey.empty()) w.exec_params("SELECT pg_advisory_xact_lock(hashtext($1))", lockKey);
        PgTransaction tx(w, *connection);
        work(tx);
        w.commit();
      }
      Release(std::move(connection));
    } catch (const pqxx::broken_connection& e) {
      // broken_connection derives from pqxx::failure, so it has to be caught first, or a dead
      // connection would go back to the pool.
      Drop();
      throw DbError(std::string("database connection lost: ") + e.what());
    } catch (const pqxx::failure& e) {
      Release(std::move(connection));
      throw DbError(e.what());
    } catch (...) {
      Release(std::move(connection));
      throw;
    }
  }

  void Run(const std::function<void(DbTransaction&)>& work) override {
    auto connection = Acquire();
    try {
      {
        // No surrounding transaction: each statement commits by itself, and those already done
        // stay when a later one throws.
        pqxx::nontransaction n(*connection);
        PgTransaction tx(n, *connection);
        work(tx);
      }
      Release(std::move(connection));
    } catch (const pqxx::broken_connection& e) {
      Drop();
      throw DbError(std::string("database connection lost: ") + e.what());
    } catch (const pqxx::failure& e) {
      Release(std::move(connection));
      throw DbError(e.what());
    } catch (...) {
      Release(std::move(connection));
      throw;
    }
  }

  std::string Kind() const override { return "postgresql"; }
  bool StatementsAreRoundTrips() const override { return true; }

 protected:
  std::string AutoIdColumn() const override { return "BIGSERIAL PRIMARY KEY"; }
  std::string KeyedTableSuffix() const override { return ""; }
  void LockForMigration(DbTransaction& tx) override {
    tx.Query("SELECT pg_advisory_xact_lock(730117)", {});
  }

 private:
  std::unique_ptr<PgConnection> Connect() {
    auto c = std::make_unique<PgConnection>(url_);
    if (!schema_.empty()) {
      pqxx::nontransaction n(*c);
      // A schema name cannot be a bound parameter, so it is joined into the SQL and relies on the
      // constructor's character check. The search_path then lasts as long as the connection.
      n.exec("CREATE SCHEMA IF NOT EXISTS " + schema_);
      n.exec("SET search_path TO " + schema_);
    }
    return c;
  }

  std::unique_ptr<PgConnection> Acquire() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return c;
      }
      if (open_ < poolSize_) {
        // The slot is counted before the mutex is released, so two threads cannot both claim the
        // last one. Connecting happens unlocked, letting others take and return connections
        // meanwhile.
        ++open_;
        lock.unlock();
        try {
          return Connect();
        } catch (const std::exception& e) {
          std::lock_guard relock(mutex_);
          --open_;
          throw DbError(std::string("cannot connect to the database: ") + e.what());
        }
      }
      freed_.wait(lock);
    }
  }

  void Release(std::unique_ptr<PgConnection> c) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
    freed_.notify_one();
  }

  // A connection broke (the server restarted or went away): the idle ones came from the same
  // server and are dropped too, so the next requests connect afresh instead of each failing once.
  void Drop() {
    std::lock_guard lock(mutex_);
    --open_;
    // With 5 open, 2 of them idle, one break leaves 5 - 1 - 2 = 2: those still in use, which their
    // own threads will release or drop.
    open_ -= static_cast<int>(idle_.size());
    idle_.clear();
    freed_.notify_all();
  }

  std::string url_;
  std::string schema_;
  int poolSize_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
  // Connections idle, in use or being opened; it stays at or below poolSize_.
  int open_ = 0;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, const std::string& schema,
                                       int poolSize) {
  return std::make_unique<PostgresDatabase>(url, schema, poolSize);
}

}  // namespace server
