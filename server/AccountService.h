// The account logic behind the five account paths: SMS codes, registration, password reset,
// login and the session heartbeat. Every rule (rate limits, lockouts, expiry) is kept in the
// database, so any server process sharing it gives the same answer.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "account/wire/Wire.h"
#include "server/Clock.h"
#include "server/Crypto.h"
#include "server/Database.h"
#include "server/PasswordHasher.h"
#include "server/SmsSender.h"

namespace server {

// Result codes of the replies (200 is success).
enum ReplyCode : int {
  kOk = 200,
  kMalformed = 400,
  kBadPhone = 410,
  kBadPassword = 411,
  kBadPurpose = 412,
  kWrongCode = 420,
  kCodeExpired = 421,
  kCodeTriesUsed = 422,
  kCodeTooOften = 423,
  kPhoneRegistered = 430,
  kPhoneUnknown = 431,
  kWrongPassword = 440,
  kTooManyAttempts = 441,
  kSessionExpired = 450,
  kSessionInvalid = 451,
  kServerBusy = 500,
};

struct Reply {
  int code = kOk;
  std::string message;
  nlohmann::json data = nlohmann::json::array();
  // The database could not be reached: sent as HTTP 503, which the application counts as an
  // unanswered request (a heartbeat is then tolerated, not refused); `code` is kServerBusy.
  bool unavailable = false;
};

struct AccountOptions {
  std::string codeSecret;  // keys the HMAC under which SMS codes are stored
  crypto::HashLimits hashLimits = crypto::HashLimits::Interactive();
  PasswordHasher* hasher = nullptr;  // nullptr = hash in this process
};

struct HeartBeatCheck;

class AccountService {
 public:
  static constexpr std::int64_t kCodeLifetime = 300;
  static constexpr std::int64_t kCodeResendGap = 60;
  static constexpr int kCodeTries = 5;
  static constexpr std::int64_t kSessionIdle = 30 * 60;
  static constexpr std::int64_t kSessionLifetime = 30 * 24 * 3600;
  // A heartbeat writes the session's last-seen time only when it is this much older, so most
  // heartbeats are a single read. Idle expiry is therefore exact to within this many seconds
  // (a session may end up to a minute early, never late).
  static constexpr std::int64_t kSessionRefreshStep = 60;

  AccountService(Database& db, const Clock& clock, SmsSender& sms, AccountOptions options);

  using Done = std::function<void(Reply)>;
  // Runs `slow` (password hashing) elsewhere, then `then` back where the request is handled, so
  // database work never waits on a hashing thread. Inline runs both at once on the caller.
  // `slow` gets nullptr to do its work, or why it is dropped (the hashing queue is full, the
  // client has gone): it then records that as its failure and `then` answers busy.
  using Slow = std::function<void(const char* dropped)>;
  using Offload = std::function<void(Slow slow, std::function<void()> then)>;
  static void Inline(Slow slow, std::function<void()> then);

  // Decodes a body for one of the five paths and answers it through `done`; a body that is not
  // the path's record gets kMalformed without touching the database. `known` is false for any
  // other path.
  // Heartbeats join `beats` when one is given.
  void Handle(std::string_view path, std::span<const std::uint8_t> body, std::uint8_t mask,
              const std::string& address, const Offload& offload, Done done, bool* known = nullptr,
              class HeartBeatBatch* beats = nullptr);
  Reply Handle(std::string_view path, std::span<const std::uint8_t> body, std::uint8_t mask,
               const std::string& address, bool* known = nullptr);
  // Paths whose work includes password hashing (run them off the network threads).
  static bool Hashes(std::string_view path);
  static bool IsAccountPath(std::string_view path);

  // The code is sent through `offload` too: an SMS gateway may take its time.
  void RequestCode(const wire::GetVerificationCodeSend& r, const std::string& address,
                   const Offload& offload, Done done);
  Reply RequestCode(const wire::GetVerificationCodeSend& r, const std::string& address);
  void Register(const wire::SignUpSend& r, const std::string& address, const Offload& offload,
                Done done);
  void ResetPassword(const wire::RetrievePswSend& r, const std::string& address,
                     const Offload& offload, Done done);
  void Login(const wire::UserPhoneLoginSend& r, const std::string& address, const Offload& offload,
             Done done);
  Reply Login(const wire::UserPhoneLoginSend& r, const std::string& address);
  Reply HeartBeat(const wire::PingPongSend& r);
  // Checks several heartbeats against one snapshot of the sessions; the replies are in order.
  std::vector<Reply> HeartBeats(std::span<const wire::PingPongSend> beats);
  // The same check for heartbeats whose fields are views (of the requests they came in): each
  // one's `refusal` is set when it is not answered with HeartBeatOk(now). Returns now. Nothing
  // is allocated for a heartbeat that is answered OK and needs no write.
  std::int64_t CheckHeartBeats(std::span<HeartBeatCheck> beats);
  // The reply when the server cannot take the request now (kServerBusy).
  static Reply Busy();
  // The reply to a heartbeat of a live session.
  static Reply HeartBeatOk(std::int64_t now);
  // The two fields of a heartbeat body (masked MessagePack) as views into `scratch`, which gets
  // the unmasked body: accepts exactly the bodies wire::DecodePingPong accepts, without the
  // allocations of a general decoder.
  static bool DecodeHeartBeat(std::span<const std::uint8_t> body, std::uint8_t mask,
                              std::string& scratch, std::string_view& userId,
                              std::string_view& token);

  // Deletes rate records, codes and sessions that can no longer matter.
  void Purge();
  // "" while logins and heartbeats can be served; otherwise what stops them (the password
  // hashing process or the database), for the health check of a load balancer.
  std::string Health();

 private:
  enum class CodeCheck { Ok, Wrong, Expired, TriesUsed };
  // The refusal a failed code check answers with; false when the code was right.
  static bool CodeRefusal(CodeCheck check, int& code, const char*& message);
  // A right code is marked used only when `spend` is set; a wrong one always counts a try.
  CodeCheck CheckCode(DbTransaction& tx, const std::string& phone, int purpose,
                      const std::string& code, std::int64_t now, bool spend);
  // Counts an attempt of `kind` by `subject` unless one of the (window seconds, count) limits is
  // reached, with the subject locked for the rest of the transaction so attempts at the same
  // moment, in any server process, are counted one after another.
  bool ReserveAddress(DbTransaction& tx, const std::string& kind, const std::string& subject,
                      std::int64_t now,
                      std::initializer_list<std::pair<std::int64_t, std::int64_t>> limits);
  // Registration and reset: a code request's code checked, the password hashed, then the code
  // spent and `step` run in one transaction.
  struct CodeRequest {
    const char* what;
    std::string phone;
    int purpose;
    std::string code;
    std::string password;
  };
  using AccountStep =
      std::function<Reply(DbTransaction& tx, const std::string& hash, std::int64_t now)>;
  void WithCode(const CodeRequest& request, const std::string& address, const Offload& offload,
                Done done, AccountStep step);
  std::string CodeMac(const std::string& phone, int purpose, const std::string& code) const;
  std::string NewSession(DbTransaction& tx, std::int64_t userId, const std::string& deviceId,
                         std::int64_t now);
  nlohmann::json LoginData(DbTransaction& tx, std::int64_t userId, const std::string& token,
                           std::int64_t now);
  Reply Guarded(const char* what, const std::function<Reply()>& work);
  // The heartbeats' session lookups as a few statements of many sessions each (for a database
  // reached over the network); `judge` gets each one's row (user, created, last seen) or none.
  void LookUpTogether(std::span<HeartBeatCheck> beats,
                      const std::function<void(HeartBeatCheck&, bool, const std::int64_t*)>& judge);
  // Runs a step; when it throws, logs, answers kServerBusy through `done` and returns false.
  bool Step(const char* what, const Done& done, const std::function<void()>& work);

  Database& db_;
  const Clock& clock_;
  SmsSender& sms_;
  AccountOptions options_;
  InProcessHasher inProcess_;
  PasswordHasher* hasher_;
};

struct HeartBeatCheck {
  std::string_view userId;
  std::string_view token;
  std::optional<Reply> refusal;  // set by the check when the answer is not HeartBeatOk
  // The check's own working state.
  enum class Next { Reply, Refresh, Expire } next = Next::Reply;
  std::int64_t user = 0;
  char tokenHash[64] = {};
};

// Heartbeats that arrive together on one network thread, checked with one read of the database:
// the first one schedules the check to run after the requests already waiting on that thread.
// Used by one thread only.
class HeartBeatBatch {
 public:
  // Told the answer to its heartbeat: `refusal` is null when the answer is HeartBeatOk(now).
  class Waiter {
   public:
    virtual void HeartBeatAnswered(const Reply* refusal, std::int64_t now) = 0;

   protected:
    ~Waiter() = default;
  };
  using Schedule = std::function<void(std::function<void()>)>;
  HeartBeatBatch(AccountService& accounts, Schedule schedule);
  HeartBeatBatch(const HeartBeatBatch&) = delete;
  HeartBeatBatch& operator=(const HeartBeatBatch&) = delete;

  // The views must stay valid until `waiter` is answered; the batch holds `waiter` until then.
  void Add(std::string_view userId, std::string_view token, std::shared_ptr<Waiter> waiter);
  void Add(const wire::PingPongSend& beat, AccountService::Done done);
  // Answers every heartbeat added since the last check.
  void Flush();

 private:
  // A heartbeat that brought its own fields and answer function.
  struct Owned final : Waiter {
    wire::PingPongSend beat;
    AccountService::Done done;
    void HeartBeatAnswered(const Reply* refusal, std::int64_t now) override {
      done(refusal ? *refusal : AccountService::HeartBeatOk(now));
    }
  };

  AccountService& accounts_;
  Schedule schedule_;
  // Filled while the check is scheduled; the check swaps them with the spare ones, so their
  // memory is kept from one batch to the next.
  std::vector<HeartBeatCheck> checks_, checking_;
  std::vector<std::shared_ptr<Waiter>> waiters_, answering_;
};

}  // namespace server
