// Fills a server data folder for the wrk benchmarks: accounts with a known password, a number of
// live sessions (in SQLite or PostgreSQL), and the files the wrk scripts read ("id token" and
// "phone digest" lines).
#include <filesystem>
#include <fstream>
#include <iostream>

#include "server/Crypto.h"
#include "server/Database.h"

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::cerr << "usage: server_bench_seed DATA_DIR SESSIONS ACCOUNTS NOW [POSTGRESQL_URL]\n";
    return 2;
  }
  using namespace server;
  crypto::Init();
  const std::filesystem::path dir = argv[1];
  const int sessions = std::stoi(argv[2]);
  const int accounts = std::stoi(argv[3]);
  const std::int64_t now = std::stoll(argv[4]);
  std::filesystem::create_directories(dir);
  // The files always go to DATA_DIR; the rows to its SQLite file or to the PostgreSQL database.
  auto db = argc == 6 ? OpenPostgres(argv[5], "", 1) : OpenSqlite((dir / "accounts.db").string());
  db->Migrate();
  const std::string digest = crypto::Md5Hex("bench-password");
  const std::string hash = crypto::HashPassword(digest, crypto::HashLimits::Interactive());
  std::ofstream logins(dir / "logins.txt"), beats(dir / "heartbeats.txt");
  db->Transact("", [&](DbTransaction& tx) {
    for (int a = 0; a < accounts; ++a) {
      std::string phone =
          "199" + std::string(8 - std::to_string(a).size(), '0') + std::to_string(a);
      tx.Exec("INSERT INTO accounts (phone, password_hash, created_at) VALUES (?, ?, ?)",
              {phone, hash, now});
      logins << phone << ' ' << digest << '\n';
    }
    for (int s = 0; s < sessions; ++s) {
      const std::int64_t user = 1 + s % accounts;
      std::string token = crypto::Hex(crypto::RandomBytes(32));
      tx.Exec(
          "INSERT INTO sessions (token_hash, user_id, device_id, created_at, last_seen) VALUES "
          "(?, ?, 'bench', ?, ?)",
          {crypto::Sha256Hex(token), user, now, now});
      beats << user << ' ' << token << '\n';
    }
  });
  std::cout << "seeded " << accounts << " accounts and " << sessions << " sessions\n";
  return 0;
}
