/*
 * Converts database values to integers and text, and brings the tables up to the schema this
 * server expects. Migrate works in a single Transact: it takes the backend's migration lock, reads
 * the stored version, runs the migration lists after it and records the new version. Backend
 * differences enter through AutoIdColumn and KeyedTableSuffix, which Expand writes into the
 * statements.
 */
#include <string>
#include <vector>

#include "server/Database.h"

namespace server {

// Null gives 0. Text goes through std::stoll, which throws when it does not start with a number or
// does not fit 64 bits.
std::int64_t AsInt(const DbValue& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto* s = std::get_if<std::string>(&v)) return std::stoll(*s);
  return 0;
}

// Reads the first row only, with the parameters bound as text. Without a row it returns false and
// leaves columns untouched; when more columns are asked for than the row has, the extra ones
// become 0.
bool DbTransaction::QueryInts(std::string_view sql, std::initializer_list<std::string_view> params,
                              std::span<std::int64_t> columns) {
  std::vector<DbValue> values;
  for (std::string_view p : params) values.emplace_back(std::string(p));
  const auto rows = Query(std::string(sql), values);
  if (rows.empty()) return false;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    columns[c] = c < rows[0].size() ? AsInt(rows[0][c]) : 0;
  }
  return true;
}

// Null gives "", so a caller that must tell null from empty text has to check first.
std::string AsText(const DbValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  return {};
}

namespace {

// Each migration is a list of statements; "{ID}" is the backend's auto-numbered key column and
// "{KEYED}" the backend's suffix for a table kept in the order of its text key.
// Versions are applied in order and never edited once released: add a new one instead.
const std::vector<std::vector<std::string>>& Migrations() {
  // The entry at index v takes a database from version v to v + 1, so the list's length is the
  // current version. The second entry copies the sessions before dropping their table, and can
  // reuse the index name because the index is dropped with its table.
  static const std::vector<std::vector<std::string>> migrations = {
      {
          "CREATE TABLE accounts (id {ID}, phone TEXT NOT NULL UNIQUE, password_hash TEXT NOT "
          "NULL, created_at BIGINT NOT NULL, name TEXT NOT NULL DEFAULT '', gender BIGINT NOT "
          "NULL DEFAULT 0, birth BIGINT NOT NULL DEFAULT 0, school TEXT NOT NULL DEFAULT '', "
          "class_name TEXT NOT NULL DEFAULT '', contact TEXT NOT NULL DEFAULT '', teacher_name "
          "TEXT NOT NULL DEFAULT '', teacher_contact TEXT NOT NULL DEFAULT '', child_lock BIGINT "
          "NOT NULL DEFAULT 0, failed_logins BIGINT NOT NULL DEFAULT 0, last_failed_at BIGINT NOT "
          "NULL DEFAULT 0)",
          "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id BIGINT NOT NULL "
          "REFERENCES accounts(id) ON DELETE CASCADE, device_id TEXT NOT NULL, created_at BIGINT "
          "NOT NULL, last_seen BIGINT NOT NULL)",
          "CREATE INDEX sessions_user ON sessions(user_id)",
          "CREATE TABLE sms_codes (id {ID}, phone TEXT NOT NULL, purpose BIGINT NOT NULL, "
          "code_mac TEXT NOT NULL, created_at BIGINT NOT NULL, expires_at BIGINT NOT NULL, tries "
          "BIGINT NOT NULL DEFAULT 0, state BIGINT NOT NULL DEFAULT 0)",
          "CREATE INDEX sms_codes_phone ON sms_codes(phone, purpose, created_at)",
          "CREATE TABLE rate_events (kind TEXT NOT NULL, subject TEXT NOT NULL, at BIGINT NOT "
          "NULL)",
          "CREATE INDEX rate_events_key ON rate_events(kind, subject, at)",
      },
      {
          // Sessions are found by their token on every heartbeat: kept in the order of the key
          // itself, a lookup is one search instead of an index search and a row search.
          "CREATE TABLE sessions_keyed (token_hash TEXT PRIMARY KEY, user_id BIGINT NOT NULL "
          "REFERENCES accounts(id) ON DELETE CASCADE, device_id TEXT NOT NULL, created_at BIGINT "
          "NOT NULL, last_seen BIGINT NOT NULL){KEYED}",
          "INSERT INTO sessions_keyed (token_hash, user_id, device_id, created_at, last_seen) "
          "SELECT token_hash, user_id, device_id, created_at, last_seen FROM sessions",
          "DROP TABLE sessions",
          "ALTER TABLE sessions_keyed RENAME TO sessions",
          "CREATE INDEX sessions_user ON sessions(user_id)",
      },
  };
  return migrations;
}

std::string Expand(std::string sql, const std::string& name, const std::string& value) {
  // Each search restarts from the beginning, so value must not contain name or the loop would not
  // end. An empty value simply removes the placeholder.
  for (auto pos = sql.find(name); pos != std::string::npos; pos = sql.find(name)) {
    sql.replace(pos, name.size(), value);
  }
  return sql;
}

}  // namespace

void Database::Migrate() {
  Transact("", [&](DbTransaction& tx) {
    // Must come before the version is read: of two servers starting together, the second waits
    // here and then sees the version the first one committed, instead of running the same
    // statements again.
    LockForMigration(tx);
    tx.Exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)", {});
    auto rows = tx.Query("SELECT version FROM schema_version", {});
    std::int64_t version = 0;
    if (rows.empty()) {
      // The UPDATE at the end needs a row to change; without this one a new database would never
      // record its version.
      tx.Exec("INSERT INTO schema_version (version) VALUES (0)", {});
    } else {
      version = AsInt(rows[0][0]);
    }
    const auto& all = Migrations();
    // A higher version means tables this code does not know, so it stops before changing them.
    if (version > static_cast<std::int64_t>(all.size())) {
      throw DbError("the database was written by a newer server (schema version " +
                    std::to_string(version) + ")");
    }
    // At version 1 with two lists, only index 1 runs and 2 is stored; at version 2 nothing runs.
    for (auto v = static_cast<std::size_t>(version); v < all.size(); ++v) {
      for (const auto& statement : all[v]) {
        tx.Exec(Expand(Expand(statement, "{ID}", AutoIdColumn()), "{KEYED}", KeyedTableSuffix()),
                {});
      }
    }
    tx.Exec("UPDATE schema_version SET version = ?", {static_cast<std::int64_t>(all.size())});
  });
}

}  // namespace server
