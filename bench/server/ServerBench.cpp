// In-process figures of the account server: one password verification at the production limits,
// request decoding, and a heartbeat against SQLite holding 100,000 sessions.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "account/wire/Wire.h"
#include "server/AccountService.h"
#include "server/Crypto.h"

namespace {

using namespace server;

// The hash is made once per thread before the timed loop, so hashing costs stay out of the figure
// and each iteration is one full verification of the matching digest.
void BM_PasswordVerifyInteractive(benchmark::State& state) {
  crypto::Init();
  const std::string digest = crypto::Md5Hex("bench-password");
  const std::string hash = crypto::HashPassword(digest, crypto::HashLimits::Interactive());
  for (auto _ : state) benchmark::DoNotOptimize(crypto::VerifyPassword(hash, digest));
  state.SetLabel("argon2id t=2 m=64MiB");
}
// Wall-clock time is reported because the runs with 4 and 8 threads show how simultaneous
// verifications slow each other down.
BENCHMARK(BM_PasswordVerifyInteractive)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Threads(1)
    ->Threads(4)
    ->Threads(8);

// Encoding and decoding must use the same mask, here 90. The 64-character token has the length of
// 32 random bytes in hex, as in the heartbeat benchmark below.
void BM_DecodeHeartbeat(benchmark::State& state) {
  auto body = wire::EncodeRequest(wire::PingPongSend{"123456", std::string(64, 'a')}, 90);
  for (auto _ : state) benchmark::DoNotOptimize(wire::DecodePingPong(body, 90));
}
BENCHMARK(BM_DecodeHeartbeat);

class NoSms : public SmsSender {
 public:
  void Send(std::int64_t, const std::string&, int, const std::string&) override {}
};

void BM_HeartbeatSqlite100kSessions(benchmark::State& state) {
  crypto::Init();
  auto dir = std::filesystem::temp_directory_path() / "ovisel-bench-heartbeat";
  // Leftovers of an earlier run go first: the sessions below name user 1, which relies on the
  // account being the first row of an empty database.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto db = OpenSqlite((dir / "accounts.db").string());
  db->Migrate();
  ManualClock clock(1'700'000'000);
  std::vector<wire::PingPongSend> sessions;
  // One transaction covers all the inserts, which spares a commit for each of the 100,000 rows.
  db->Transact("", [&](DbTransaction& tx) {
    tx.Exec("INSERT INTO accounts (phone, password_hash, created_at) VALUES ('19900000000', 'x', 0)",
            {});
    for (int i = 0; i < 100000; ++i) {
      std::string token = crypto::Hex(crypto::RandomBytes(32));
      tx.Exec("INSERT INTO sessions (token_hash, user_id, device_id, created_at, last_seen) "
              "VALUES (?, 1, 'd', ?, ?)",
              {crypto::Sha256Hex(token), clock.Now(), clock.Now()});
      // The table holds only the token's hash, so the plain token is kept here for sending. One in
      // 100 is kept: 1,000 sessions spread evenly over the table.
      if (i % 100 == 0) sessions.push_back({"1", token});
    }
  });
  NoSms sms;
  AccountService accounts(*db, clock, sms, AccountOptions{"secret"});
  std::size_t i = 0;
  for (auto _ : state) {
    // The clock moves on by 1 after each round of the 1,000 kept sessions, so a session's next
    // heartbeat comes at a later time than its last.
    if (++i % sessions.size() == 0) clock.Advance(1);
    if (accounts.HeartBeat(sessions[i % sessions.size()]).code != 200) {
      state.SkipWithError("heartbeat refused");
      break;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeartbeatSqlite100kSessions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
