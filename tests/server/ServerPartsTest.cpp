// The server's parts that need no account flow: password hashing at the real limits, the SMS
// outbox, the storage gateway, the web pages, the settings file and the crypto helpers.
#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <future>
#include <thread>

#include <unistd.h>

#include "ServerHarness.h"
#include "engine/Log.h"
#include "server/Crypto.h"
#include "server/HttpServer.h"
#include "server/PasswordHasher.h"
#include "server/Settings.h"

namespace servertest {
namespace {

namespace crypto = server::crypto;

// Fixed inputs pin the text forms as well as the arithmetic: the HMAC comes out in padded Base64,
// the two digests in lowercase hex.
TEST(ServerCrypto, KnownVectors) {
  // RFC 2202's second HMAC-SHA1 case, in standard Base64.
  EXPECT_EQ(crypto::HmacSha1Base64("Jefe", "what do ya want for nothing?"),
            "7/zfauXrL6LSdBbV8YTfnCWafHk=");
  EXPECT_EQ(crypto::Md5Hex("123456"), "e10adc3949ba59abbe56e057f20f883e");
  EXPECT_EQ(crypto::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A random result can only be checked by its shape: six characters, none of them outside 0-9.
  auto digits = crypto::RandomDigits(6);
  EXPECT_EQ(digits.size(), 6u);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
}

// The heartbeat's own decoder (views, no allocation) agrees with the general record decoder on
// every body: the fields it finds, and which bodies it refuses.
TEST(ServerHeartBeat, TheFastDecoderAcceptsWhatTheRecordDecoderAccepts) {
  using Bytes = std::vector<std::uint8_t>;
  // Builds a MessagePack string by hand, so that the test picks the length form itself. A 3-byte
  // text starts with a3, a 64-byte one with d9 40, and a 300-byte one with da 01 2c, the high byte
  // of the length first.
  auto text = [](std::size_t size, char fill) {
    Bytes out;
    if (size < 32) {
      out.push_back(static_cast<std::uint8_t>(0xa0 | size));
    } else if (size < 256) {
      out = {0xd9, static_cast<std::uint8_t>(size)};
    } else {
      out = {0xda, static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
    }
    out.insert(out.end(), size, static_cast<std::uint8_t>(fill));
    return out;
  };
  // A body is its values one after another, with no array header in front of them.
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Bytes id = text(3, '7'), token = text(64, 'a');
  // The table gives no verdicts. The record decoder is the reference, and the remarks only say
  // what each body tries.
  std::vector<Bytes> bodies = {
      join({id, token}),
      {0xc0, 0xc0},                                 // nil fields read as empty
      join({text(40, '1'), text(300, 'b')}),        // 8- and 16-bit lengths
      join({{0xdb, 0, 0, 0, 2, '4', '2'}, token}),  // a 32-bit length
      join({id, text(4096, 'c')}),                  // the longest text
      join({id, text(4097, 'c')}),                  // one byte too long
      join({id, token, {0xc0}}),                    // a third field
      join({{0x01}, token}),                        // a number for the id
      join({id, {0x92, 0xa1, 'x', 0xa1, 'y'}}),     // an array for the token
      join({id, {0xc4, 1, 'z'}}),                   // bytes for the token
      join({id, {0xc1}}),                           // a byte no value starts with
      {},
  };
  const Bytes whole = join({id, token});
  // Adds each proper prefix of the 70-byte valid body, 1 to 69 bytes long. Four bytes end exactly
  // between the fields, the id complete and the token absent; the other cuts fall inside a value.
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    bodies.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  for (std::uint8_t mask : {std::uint8_t{90}, std::uint8_t{0}}) {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      // Masking works in place, so each round starts from a copy of the plain body and not from
      // the bytes an earlier round changed.
      Bytes masked = bodies[i];
      wire::Mask(masked, mask);
      const auto expected = wire::DecodePingPong(masked, mask);
      // The views own no text. The masked body and the scratch string are declared outside the
      // call so that both are still alive when the fields are compared below.
      std::string scratch;
      std::string_view userId, token;
      const bool accepted =
          server::AccountService::DecodeHeartBeat(masked, mask, scratch, userId, token);
      // This has to be an ASSERT: the lines below read through expected, which holds nothing when
      // the record decoder refused the body.
      ASSERT_EQ(accepted, expected.has_value()) << "body " << i << " mask " << int(mask);
      if (accepted) {
        EXPECT_EQ(userId, expected->用户id) << i;
        EXPECT_EQ(token, expected->用户令牌) << i;
      }
    }
  }
}

// The production limits: 2 passes over 64 MiB; an old, lighter hash is upgraded at login.
TEST(ServerPasswords, InteractiveLimitsAndRehashAtLogin) {
  crypto::Init();
  // The harness registers the account under the minimal limits, which leaves a light hash in the
  // database for the login further down to replace.
  ServerHarness light(HarnessOptions{"sqlite", crypto::HashLimits::Minimal(), {}, nullptr, {}});
  auto c = light.Client();
  light.RegisterAccount(c, "13100000000", "family-pass");
  // Reads the stored hash straight from the table, past the service. It needs the account to
  // exist, because it takes the first row unchecked.
  auto hashOf = [&] {
    std::string hash;
    light.db->Transact("", [&](server::DbTransaction& tx) {
      hash = server::AsText(
          tx.Query("SELECT password_hash FROM accounts WHERE phone = '13100000000'", {})[0][0]);
    });
    return hash;
  };
  // Argon2 writes its memory in KiB, so 64 MiB would read m=65536. Its absence shows that the
  // upgrade still has something to do.
  const std::string before = hashOf();
  EXPECT_EQ(before.rfind("$argon2id$", 0), 0u) << before;
  EXPECT_EQ(before.find("m=65536"), std::string::npos);

  // A second service over the same database. Only the code secret is given to it, so its hash
  // limits are the defaults, and those are what this test is about.
  server::AccountService real(*light.db, light.clock, light.sms,
                              server::AccountOptions{"test-code-secret"});
  // The password travels as its MD5 hex, and that text, not the password itself, is what gets
  // hashed and verified.
  auto reply = real.Login(
      wire::UserPhoneLoginSend{"13100000000", crypto::Md5Hex("family-pass"), "d"}, "127.0.0.1");
  ASSERT_EQ(reply.code, 200) << reply.message;
  const std::string after = hashOf();
  EXPECT_NE(after.find("$argon2id$v=19$m=65536,t=2,"), std::string::npos) << after;
  EXPECT_TRUE(crypto::VerifyPassword(after, crypto::Md5Hex("family-pass")));
  // The second login is checked against the replaced hash, so an upgrade that stored something
  // unusable would lock the account out here.
  EXPECT_EQ(real.Login(wire::UserPhoneLoginSend{"13100000000", crypto::Md5Hex("family-pass"), "d"},
                       "127.0.0.1")
                .code,
            200);
}

// A shutdown lets the request in flight finish and answer, then nothing is accepted any more.
TEST(ServerShutdown, FinishesTheRequestInFlight) {
  ServerHarness h(HarnessOptions{});
  // The first promise tells the test that the request has reached the SMS sender; the second keeps
  // it there until the test lets it go.
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  h.sms.hook = [&] {
    entered.set_value();
    released.wait();
  };
  nlohmann::json reply;
  // The request needs a thread of its own, because Send returns only with the answer and the hook
  // is holding that back.
  std::thread client([&] {
    auto c = h.Client();
    reply = h.Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{"13800138000", 1});
  });
  // Without this wait the shutdown could come before the request had arrived, and nothing would be
  // in flight.
  entered.get_future().wait();
  // Shutdown may block until the held request is done, and that request is released only by the
  // next line, so calling it on this thread could wait forever.
  std::thread stopper([&] { h.server->Shutdown(); });
  release.set_value();
  // The join comes before the checks because the client thread writes reply.
  client.join();
  stopper.join();
  EXPECT_EQ(Code(reply), 200) << reply.dump();
  EXPECT_EQ(h.sms.Count(), 1);
  // The refusal shows as an exception from the attempt to connect, not as a status code.
  auto late = h.Client();
  EXPECT_THROW(late.Post(std::string(wire::kPathHeartBeat), {0x01}), std::exception);
}

// A database left by the first schema keeps its accounts and sessions through the upgrade, and a
// statement run inside another one on the same thread gets a connection of its own.
TEST(ServerSchema, UpgradeKeepsSessionsAndNestedUseWorks) {
  crypto::Init();
  // The process id in the name keeps test runs going on at the same time out of each other's
  // database.
  const auto dir =
      std::filesystem::temp_directory_path() / ("ovisel-schema-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "accounts.db").string();
  // The client holds this raw token, while the sessions table stores only its SHA-256.
  const std::string token(64, 'c');
  {
    // The inner block closes this database object before the same file is opened again for the
    // upgrade.
    auto old = server::OpenSqlite(path);
    // The tables are written out here instead of being made by the server's own code, so they stay
    // as version 1 had them whatever Migrate learns to create later.
    old->Transact("", [&](server::DbTransaction& tx) {
      for (const char* sql : {
               "CREATE TABLE schema_version (version BIGINT NOT NULL)",
               "INSERT INTO schema_version (version) VALUES (1)",
               "CREATE TABLE accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT NOT NULL "
               "UNIQUE, password_hash TEXT NOT NULL, created_at BIGINT NOT NULL, name TEXT NOT "
               "NULL DEFAULT '', gender BIGINT NOT NULL DEFAULT 0, birth BIGINT NOT NULL DEFAULT "
               "0, school TEXT NOT NULL DEFAULT '', class_name TEXT NOT NULL DEFAULT '', contact "
               "TEXT NOT NULL DEFAULT '', teacher_name TEXT NOT NULL DEFAULT '', teacher_contact "
               "TEXT NOT NULL DEFAULT '', child_lock BIGINT NOT NULL DEFAULT 0, failed_logins "
               "BIGINT NOT NULL DEFAULT 0, last_failed_at BIGINT NOT NULL DEFAULT 0)",
               "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id BIGINT NOT NULL "
               "REFERENCES accounts(id) ON DELETE CASCADE, device_id TEXT NOT NULL, created_at "
               "BIGINT NOT NULL, last_seen BIGINT NOT NULL)",
               "CREATE INDEX sessions_user ON sessions(user_id)",
               "CREATE TABLE sms_codes (id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT NOT NULL, "
               "purpose BIGINT NOT NULL, code_mac TEXT NOT NULL, created_at BIGINT NOT NULL, "
               "expires_at BIGINT NOT NULL, tries BIGINT NOT NULL DEFAULT 0, state BIGINT NOT "
               "NULL DEFAULT 0)",
               "CREATE TABLE rate_events (kind TEXT NOT NULL, subject TEXT NOT NULL, at BIGINT "
               "NOT NULL)",
           }) {
        // The statements run in the order listed, which matters for the index: its table has to
        // exist first.
        tx.Exec(sql, {});
      }
      // The first row of an empty table gets id 1, and the session below and both heartbeats count
      // on that. The hash can be a mere 'x' because nobody logs in with a password here.
      tx.Exec(
          "INSERT INTO accounts (phone, password_hash, created_at) VALUES ('13100000000', "
          "'x', ?)",
          {kStart});
      // No columns are named, so the values must follow the table's order: token hash, user id,
      // device, created, last seen.
      tx.Exec("INSERT INTO sessions VALUES (?, 1, 'd', ?, ?)",
              {crypto::Sha256Hex(token), kStart, kStart});
    });
  }
  auto db = server::OpenSqlite(path);
  db->Migrate();
  // One minute after the session was last seen.
  server::ManualClock clock(kStart + 60);
  RecordingSender sms;
  server::AccountService accounts(*db, clock, sms, server::AccountOptions{"test-code-secret"});
  EXPECT_EQ(accounts.HeartBeat(wire::PingPongSend{"1", token}).code, 200);
  // The token is valid but belongs to account 1, so a heartbeat that names account 2 must not
  // pass.
  EXPECT_NE(accounts.HeartBeat(wire::PingPongSend{"2", token}).code, 200);

  db->Run([&](server::DbTransaction& outer) {
    // SQLite keeps the CREATE text of each table in sqlite_master. The first schema's sessions
    // table had no WITHOUT ROWID, so finding it shows that the table was rebuilt, with the session
    // carried over.
    auto rows = outer.Query("SELECT sql FROM sqlite_master WHERE name = 'sessions'", {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(server::AsText(rows[0][0]).find("WITHOUT ROWID"), std::string::npos);
    // This transaction opens while the outer one is still in use on the same thread. SQLite
    // applies foreign keys only on connections that switch them on, so the count of 0 below also
    // shows that the nested connection does so, and that the outer one sees what was committed
    // meanwhile.
    db->Transact("", [&](server::DbTransaction& inner) {
      inner.Exec("DELETE FROM accounts WHERE id = 1", {});  // ends its sessions with it
    });
    EXPECT_EQ(server::AsInt(outer.Query("SELECT COUNT(*) FROM sessions", {})[0][0]), 0);
    EXPECT_EQ(server::AsInt(outer.Query("SELECT version FROM schema_version", {})[0][0]), 2);
  });
  // The database is closed before its directory is deleted.
  db.reset();
  std::filesystem::remove_all(dir);
}

// A hash made through the child is an ordinary Argon2 string: this process can verify it as well,
// so hashes stay usable whichever side made them. A malformed hash counts as a wrong password and
// gives false, while bad limits throw.
TEST(ServerPasswords, HashProcessHashesAndVerifiesInAChild) {
  crypto::Init();
  auto hasher = server::HashProcess::Start(2);
  const std::string digest = crypto::Md5Hex("family-pass");
  std::string hash = hasher->Hash(digest, crypto::HashLimits::Minimal());
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(crypto::VerifyPassword(hash, digest));
  EXPECT_TRUE(hasher->Verify(hash, digest));
  EXPECT_FALSE(hasher->Verify(hash, crypto::Md5Hex("other")));
  EXPECT_FALSE(hasher->Verify("not a hash", digest));
  // Limits below libsodium's minimum are an error that comes back as one.
  EXPECT_THROW(hasher->Hash(digest, {1, 1024}), std::runtime_error);
  // Calls from several threads share the channels.
  std::vector<std::thread> threads;
  // Six threads add to it at once. They all ask the same question, so 6 means that each one got a
  // true answer back.
  std::atomic<int> good{0};
  for (int i = 0; i < 6; ++i) {
    threads.emplace_back([&] { good += hasher->Verify(hash, digest) ? 1 : 0; });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(good, 6);
}

// The hashing child computes in an area it keeps: its hashes and libsodium's are the same
// encoding, each verifies the other's, and what it cannot parse is left to libsodium.
TEST(ServerPasswords, KeptAreaHashesAreLibsodiumsHashes) {
  crypto::Init();
  const auto small = crypto::HashLimits::Minimal();
  // Two passes over 1 MiB, which the encoding writes as m=1024,t=2.
  const crypto::HashLimits larger{2, 1 << 20};
  const std::string secret = crypto::Md5Hex("family-pass");
  for (const auto& limits : {small, larger, small}) {  // the area grows, then is reused
    const std::string kept = crypto::HashPasswordInKeptArea(secret, limits);
    const std::string sodium = crypto::HashPassword(secret, limits);
    // The two whole strings differ, since each call draws its own salt. The inner rfind finds the
    // '$' before the hash, the outer one the '$' before the salt, so what is compared is the front
    // part, for example "$argon2id$v=19$m=1024,t=2,p=1".
    EXPECT_EQ(kept.substr(0, kept.rfind('$', kept.rfind('$') - 1)),
              sodium.substr(0, sodium.rfind('$', sodium.rfind('$') - 1)));
    // With equal fronts, equal sizes mean that salt and hash together take the same length in
    // both.
    EXPECT_EQ(kept.size(), sodium.size());
    EXPECT_TRUE(crypto::VerifyPassword(kept, secret)) << kept;
    EXPECT_TRUE(crypto::VerifyPasswordInKeptArea(sodium, secret)) << sodium;
    EXPECT_TRUE(crypto::VerifyPasswordInKeptArea(kept, secret));
    EXPECT_FALSE(crypto::VerifyPasswordInKeptArea(sodium, crypto::Md5Hex("other")));
    // If a fresh hash counted as outdated, each login would hash the password again.
    EXPECT_FALSE(crypto::NeedsRehash(kept, limits));
  }
  const std::string good = crypto::HashPassword(secret, small);
  // The hash begins right after this '$', and the broken variants below are cut or changed
  // relative to it.
  const auto cut = good.rfind('$');
  std::string flipped = good;
  // Changes the third character of the hash. The choice between 'A' and 'B' makes sure that it
  // really differs, whatever was there.
  flipped[cut + 3] = flipped[cut + 3] == 'A' ? 'B' : 'A';
  char argon2i[crypto_pwhash_STRBYTES];
  // Stops the test on failure, because the buffer would otherwise go into the table below without
  // a valid string in it.
  ASSERT_EQ(crypto_pwhash_str_alg(argon2i, secret.data(), secret.size(),
                                  crypto_pwhash_argon2i_OPSLIMIT_MIN, small.memLimit,
                                  crypto_pwhash_ALG_ARGON2I13),
            0);
  // Each broken string spoils one part of a good one: the hash, its Base64, the lane count or the
  // memory figure. The oversized figure does not fit 32 bits; the salt's 16 bytes take 22 Base64
  // characters, so cut - 22 keeps salt and hash intact behind it.
  const struct {
    std::string hash;
    bool verifies;
  } cases[] = {
      {argon2i, true},  // another variant: libsodium checks it
      {flipped, false},
      {good.substr(0, cut), false},
      {good.substr(0, cut + 1) + "!!!!", false},
      {std::string(good).replace(good.find("p=1"), 3, "p=2"), false},
      {std::string(good).replace(good.find("m="), 2, "m=-"), false},
      {"$argon2id$v=19$m=99999999999,t=2,p=1$" + good.substr(cut - 22), false},
      {"", false},
      {"not a hash", false},
  };
  for (const auto& c : cases) {
    // A string that cannot be parsed has to give false; an exception would fail the test.
    EXPECT_EQ(crypto::VerifyPasswordInKeptArea(c.hash, secret), c.verifies) << c.hash;
  }
  // 1024 bytes are less than the 8192 that libsodium asks for at least, and the next line asks for
  // zero passes.
  EXPECT_THROW(crypto::HashPasswordInKeptArea(secret, {1, 1024}), std::runtime_error);
  EXPECT_THROW(crypto::HashPasswordInKeptArea(secret, {0, small.memLimit}), std::runtime_error);
  // The area outlives the calls that use it, so the test gives it back itself.
  crypto::ReleaseKeptArea();
}

// Network threads stay one to a core only when all processes' threads cover the allowed cores
// exactly: otherwise another server on the same cores would be crowded onto the first ones.
TEST(ServerThreads, NetworkThreadCores) {
  using V = std::vector<int>;
  // Threads times processes must equal the number of allowed cores, and process p then takes its
  // share from index p * threads. For cores 8 to 11 with 2 threads in each of 2 processes, process
  // 1 starts at index 2 and gets 10 and 11. One thread in each of 2 processes over 3 cores does
  // not come out even, so the answer is empty and no thread is tied to a core.
  const struct {
    V allowed;
    int threads, processes, process;
    V cores;
  } cases[] = {
      {{0, 1}, 2, 1, 0, {0, 1}},
      {{8, 9, 10, 11}, 2, 2, 0, {8, 9}},
      {{8, 9, 10, 11}, 2, 2, 1, {10, 11}},
      {{3, 5, 7}, 1, 3, 2, {7}},
      {{0, 1, 2, 3}, 2, 1, 0, {}},  // fewer threads than cores
      {{0, 1}, 4, 1, 0, {}},        // more
      {{0, 1, 2}, 1, 2, 1, {}},
      {{0, 1}, 1, 2, 2, {}},  // no such process
      {{}, 1, 1, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(server::NetworkThreadCores(c.allowed, c.threads, c.processes, c.process), c.cores)
        << c.threads << " threads x " << c.processes << ", process " << c.process;
  }
}

// A code the SMS gateway refused is answered as a failure and does not hold up the next request.
TEST(ServerSms, FailedSendingIsReportedAndRetryable) {
  ServerHarness h(HarnessOptions{});
  // Atomic because the test thread clears it while the hook reads it on a server thread.
  std::atomic<bool> fail{true};
  h.sms.hook = [&] {
    if (fail) throw std::runtime_error("gateway down");
  };
  auto c = h.Client();
  auto first =
      h.Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{"13800138000", 1});
  EXPECT_EQ(Code(first), server::kServerBusy);
  fail = false;
  // The same number and purpose again, with the clock not moved. If the failed attempt counted as
  // a sent code, a wait between codes would refuse this one.
  auto second =
      h.Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{"13800138000", 1});
  EXPECT_EQ(Code(second), 200);
  // Only the sending that went through is counted, not the one the hook broke off.
  EXPECT_EQ(h.sms.Count(), 1);
}

// A line is time, phone, purpose and code with single spaces between them. The code is text
// throughout, so "042917" and "000001" keep their leading zeros.
TEST(ServerSms, OutboxLineFormat) {
  auto path = std::filesystem::temp_directory_path() / "ovisel-outbox-test.log";
  // A leftover file could put old lines before the two expected here.
  std::filesystem::remove(path);
  server::OutboxSender outbox(path.string());
  outbox.Send(1700000000, "13800138000", 1, "042917");
  outbox.Send(1700000005, "13800138001", 2, "000001");
  // The outbox is still open at this point, so a line must have reached the file by the time Send
  // returns.
  std::ifstream in(path);
  std::string a, b, rest;
  std::getline(in, a);
  std::getline(in, b);
  EXPECT_EQ(a, "1700000000 13800138000 1 042917");
  EXPECT_EQ(b, "1700000005 13800138001 2 000001");
  // A third read has to fail: two sendings make exactly two lines.
  EXPECT_FALSE(std::getline(in, rest));
  std::filesystem::remove(path);
}

// The gateway's status changes only what Send reports: 200 returns quietly and 500 throws. The
// request that arrives must be the same in both rounds.
TEST(ServerSms, WebhookPostsJsonWithTheBearerToken) {
  for (int status : {200, 500}) {
    // It answers a single request, so each round needs a new one, on a new port.
    OneShotHttpServer gateway(status);
    auto sender = server::MakeWebhookSender(
        "http://127.0.0.1:" + std::to_string(gateway.Port()) + "/sms/send", "gateway-token", "");
    if (status == 200) {
      sender->Send(1700000000, "13800138000", 2, "042917");
    } else {
      EXPECT_THROW(sender->Send(1700000000, "13800138000", 2, "042917"), std::runtime_error);
    }
    // The fields below are written by the gateway's thread. Wait joins it, and only then may they
    // be read.
    gateway.Wait();
    EXPECT_EQ(gateway.method, "POST");
    EXPECT_EQ(gateway.target, "/sms/send");
    EXPECT_EQ(gateway.headers["Authorization"], "Bearer gateway-token");
    EXPECT_EQ(gateway.headers["Content-Type"], "application/json");
    auto body = nlohmann::json::parse(gateway.body);
    EXPECT_EQ(body["phone"], "13800138000");
    EXPECT_EQ(body["purpose"], 2);
    // The code must arrive as a JSON string, since a number would lose its leading zero.
    EXPECT_EQ(body["code"], "042917");
  }
  // Nobody listening: a failure, not a hang.
  int port = 0;
  {
    // Takes a free port and gives it up again at the end of the block, which leaves a port number
    // that nobody listens on.
    OneShotHttpServer gone(200);
    port = gone.Port();
  }
  auto sender = server::MakeWebhookSender("http://127.0.0.1:" + std::to_string(port) + "/", "", "");
  EXPECT_THROW(sender->Send(1, "13800138000", 1, "000000"), std::runtime_error);
}

// Signs like the application does: "<address>?e=<seconds>&token=<AK>:<Base64 HMAC-SHA1>".
std::string Signed(const std::string& path, std::int64_t e, const std::string& ak = kAccessKey,
                   const std::string& sk = kSecretKey) {
  // The signature covers the full public address with the path still percent-encoded, while the
  // returned target has only the path. Both must carry the same e, or the signature does not
  // match.
  std::string u = kPublicBase + path + "?e=" + std::to_string(e);
  return path + "?e=" + std::to_string(e) + "&token=" + ak + ":" + crypto::HmacSha1Base64(sk, u);
}

TEST(ServerGateway, ServesSignedAddressesOnly) {
  ServerHarness h(HarnessOptions{});
  std::filesystem::create_directories(h.dir / "videos" / "lesson");
  std::string content;
  // The pattern repeats every 251 bytes, which is not a power of two, so a range shifted by a
  // block size such as 256 or 4096 would show different bytes.
  for (int i = 0; i < 5000; ++i) content.push_back(static_cast<char>(i % 251));
  std::ofstream(h.dir / "videos" / "lesson" / "eye 1.mp4", std::ios::binary) << content;
  // Lies one level above the served folder, as bait for the dot-dot requests.
  std::ofstream(h.dir / "secret.txt") << "outside";
  TestClient c(h.server->StoragePort(), h.caFile);
  const std::int64_t e = kStart + 1800;
  const std::string good = Signed("/lesson/eye%201.mp4", e);
  engine::Log::StartCapture();
  // Drops lines captured earlier, so that the checks at the end see only this test's requests.
  engine::Log::ClearCapture();

  auto whole = c.Get(good);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, content);
  EXPECT_EQ(whole.headers["Content-Type"], "video/mp4");

  // Both ends of a range count, so 100-199 is 100 bytes.
  auto part = c.Get(good, {{"Range", "bytes=100-199"}});
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.body, content.substr(100, 100));
  EXPECT_EQ(part.headers["Content-Range"], "bytes 100-199/5000");
  // A range without a start counts from the end: the last 10 of 5000 bytes begin at 4990.
  EXPECT_EQ(c.Get(good, {{"Range", "bytes=-10"}}).body, content.substr(4990));
  EXPECT_EQ(c.Get(good, {{"Range", "bytes=4990-"}}).body, content.substr(4990));
  // The last byte has index 4999, so a range from 5000 on has nothing to give.
  EXPECT_EQ(c.Get(good, {{"Range", "bytes=5000-"}}).status, 416);

  std::string alteredPath = good;
  alteredPath.replace(alteredPath.find("eye"), 3, "eyf");
  std::string alteredE = Signed("/lesson/eye%201.mp4", e);
  // The address is signed first and changed afterwards, so the signature still belongs to the old
  // e. The 10 must match the number of digits in e.
  alteredE.replace(alteredE.find(std::to_string(e)), 10, std::to_string(e + 1));
  // A request whose signature or time does not hold gets 403. The dot-dot and missing-file targets
  // are signed correctly, so their 404 comes from looking up the path and not from the signature
  // check.
  const struct {
    const char* name;
    std::string target;
    int status;
  } refused[] = {
      {"altered path", alteredPath, 403},
      {"altered e", alteredE, 403},
      {"passed e", Signed("/lesson/eye%201.mp4", kStart - 1), 403},
      {"wrong access key", Signed("/lesson/eye%201.mp4", e, std::string(40, 'B')), 403},
      {"wrong secret key", Signed("/lesson/eye%201.mp4", e, kAccessKey, std::string(40, 'x')), 403},
      {"no token", "/lesson/eye%201.mp4?e=" + std::to_string(e), 403},
      {"no query", "/lesson/eye%201.mp4", 403},
      {"dot-dot", Signed("/lesson/../../secret.txt", e), 404},
      {"encoded dot-dot", Signed("/lesson/%2e%2e/%2e%2e/secret.txt", e), 404},
      {"missing file", Signed("/lesson/none.mp4", e), 404},
  };
  for (const auto& t : refused) {
    auto res = c.Get(t.target);
    EXPECT_EQ(res.status, t.status) << t.name;
    EXPECT_EQ(res.body.find("outside"), std::string::npos) << t.name;
  }
  // Still valid at its last second, refused after it.
  h.clock.Set(e);
  EXPECT_EQ(c.Get(good).status, 200);
  h.clock.Set(e + 1);
  EXPECT_EQ(c.Get(good).status, 403);

  // Each request is one line of the log, without the signature.
  for (const char* line :
       {"storage GET /lesson/eye%201.mp4 200 5000 bytes",
        "storage GET /lesson/eye%201.mp4 206 100 bytes",
        "storage GET /lesson/eye%201.mp4 416 0 bytes", "storage GET /lesson/none.mp4 404 ",
        "storage GET /lesson/eyf%201.mp4 403 "})
    EXPECT_TRUE(engine::Log::Contains(line)) << line;
  // The signature is what follows the ':' behind the access key.
  const std::string signature = good.substr(good.find(':') + 1);
  for (const auto& line : engine::Log::Captured()) {
    EXPECT_EQ(line.text.find("token"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(signature), std::string::npos) << line.text;
  }
  engine::Log::StopCapture();
}

TEST(ServerWeb, ServesThePages) {
  ServerHarness h(HarnessOptions{});
  // The stream creates the file but no directories, so the harness must already have made web and
  // web/download.
  std::ofstream(h.dir / "web" / "zelk_UserAgreement.html") << "<html>用户协议</html>";
  std::ofstream(h.dir / "web" / "download" / "vxm.html") << "<html>下载</html>";
  // The web port speaks plain HTTP, hence no CA file and TLS off.
  TestClient c(h.server->WebPort(), "", false);
  engine::Log::StartCapture();
  engine::Log::ClearCapture();
  auto page = c.Get("/zelk_UserAgreement.html");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.headers["Content-Type"], "text/html; charset=utf-8");
  EXPECT_NE(page.body.find("用户协议"), std::string::npos);
  EXPECT_EQ(c.Get("/download/vxm.html").status, 200);
  // The bare root answers with the download page.
  EXPECT_EQ(c.Get("/").body, "<html>下载</html>");
  // The database lies one level above the web folder. The test client sends the target as it
  // stands, so the ".." really reaches the server.
  EXPECT_EQ(c.Get("/../accounts.db").status, 404);
  EXPECT_EQ(c.Get("/nothing.html").status, 404);
  EXPECT_EQ(c.Request("POST", "/zelk_UserAgreement.html", "x").status, 405);
  // A video streamed from the web folder is sought in by byte ranges.
  auto part = c.Get("/zelk_UserAgreement.html", {{"Range", "bytes=0-5"}});
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.body, "<html>");
  // The log counts bytes, not characters: in UTF-8 the four Chinese characters take 12, and with
  // 13 for the tags the page has 25.
  const std::string size = std::to_string(page.body.size());
  for (const std::string& line :
       {"web GET /zelk_UserAgreement.html 200 " + size + " bytes",
        std::string("web GET /zelk_UserAgreement.html 206 6 bytes"), std::string("web GET / 200 "),
        std::string("web GET /nothing.html 404 "),
        std::string("web POST /zelk_UserAgreement.html 405 ")})
    EXPECT_TRUE(engine::Log::Contains(line)) << line;
  engine::Log::StopCapture();
}

TEST(ServerSettings, FileKeysAndErrors) {
  auto path = std::filesystem::temp_directory_path() / "ovisel-server-settings-test.toml";
  // Each call overwrites the file and loads it into a new ServerSettings, so no value carries over
  // from one case to the next.
  auto load = [&](const std::string& text) {
    std::ofstream(path) << text;
    server::ServerSettings s;
    server::LoadSettingsFile(path.string(), s);
    return s;
  };
  auto s = load(
      "[listen]\naddress = \"127.0.0.1\"\nport = 10000\nstorage_port = 10001\nweb_port = 10002\n"
      "processes = 3\nhash_when_idle = true\nhash_slice_us = 400\npin_threads = false\n"
      "trusted_proxies = [\"10.0.0.1\", \"10.0.0.2\"]\n"
      "[tls]\ncert_file = \"c.pem\"\nkey_file = \"k.pem\"\n[wire]\nmask = 7\n"
      "[storage]\naccess_key = \"ak\"\nsecret_key = \"sk\"\nfolder = \"v\"\npublic_base = \"b\"\n"
      "[db]\nurl = \"postgresql://x/y\"\n[sms]\nsender = \"webhook\"\nwebhook_url = "
      "\"https://sms/x\"\nwebhook_token = \"t\"\n[web]\nfolder = \"w\"\n[log]\nlevel = "
      "\"warning\"\n");
  // Only part of the keys is compared. The others, such as the TLS files and the log level, just
  // have to be accepted, because an unknown key is an error.
  EXPECT_EQ(s.port, 10000);
  EXPECT_EQ(s.storagePort, 10001);
  EXPECT_EQ(s.webPort, 10002);
  EXPECT_EQ(s.mask, 7);
  EXPECT_EQ(s.dbUrl, "postgresql://x/y");
  EXPECT_EQ(s.smsSender, "webhook");
  EXPECT_EQ(s.publicBase, "b");
  EXPECT_EQ(s.processes, 3);
  EXPECT_TRUE(s.hashWhenIdle);
  EXPECT_EQ(s.hashSliceMicros, 400);
  EXPECT_FALSE(s.pinThreads);
  EXPECT_EQ(s.trustedProxies, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));

  const struct {
    std::string text;
    std::string message;
  } errors[] = {
      {"[listen]\nport = 1\nprot = 2\n", ":3: listen.prot: unknown key"},
      {"[lisen]\nport = 1\n", ": lisen: unknown section"},
      {"[wire]\nmask = 256\n", ":2: wire.mask: wrong type or value out of range"},
      {"[listen]\nport = \"9494\"\n", ":2: listen.port: wrong type"},
      {"[db]\nurl = \"mysql://x\"\n", "db.url"},
      {"[sms]\nsender = \"pigeon\"\n", "sms.sender"},
      {"[listen]\ntrusted_proxies = [1]\n", ":2: listen.trusted_proxies: wrong type"},
      {"[listen]\nprocesses = 0\n", ":2: listen.processes"},
      {"[listen]\nhash_when_idle = 1\n", ":2: listen.hash_when_idle"},
      {"[listen]\nhash_slice_us = -1\n", ":2: listen.hash_slice_us"},
      {"[listen]\npin_threads = \"yes\"\n", ":2: listen.pin_threads"},
      {"[listen\n", path.string() + ":1"},
  };
  for (const auto& t : errors) {
    try {
      load(t.text);
      // Reached only if the bad text was accepted. An exception of another type is not caught here
      // and fails the test too.
      ADD_FAILURE() << "accepted " << t.text;
    } catch (const server::SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(t.message), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace servertest
