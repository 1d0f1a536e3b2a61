/*
 * Answers the account requests of a phone-number service: SMS codes, registration, password reset,
 * login and session heartbeats. Handle picks a decoder by path and passes the record on; one that
 * does not decode is answered as malformed. Work that hashes or sends an SMS runs in three steps:
 * a short transaction that checks and reserves, the slow part handed to an Offload, and a closing
 * step that reads its outcome from a shared object and calls Done. Rate limits, codes, failure
 * counts and sessions live in database tables, and heartbeats can be gathered by HeartBeatBatch so
 * that many share one lookup.
 */
#include "server/AccountService.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>

#include "engine/Log.h"

namespace server {
namespace {

// Texts shown to the app's user, paired with a reply code where Fail is called. Several causes
// share one text: kMsgTooManyAttempts covers the address budget, the wait after wrong passwords
// and the hourly limit per phone, while the log keeps the details of server errors.
constexpr const char* kMsgMalformed = "请求格式错误，请更新应用后重试";
constexpr const char* kMsgBadPhone = "手机号格式不正确，请输入以1开头的11位手机号";
constexpr const char* kMsgBadPassword = "密码至少需要6位";
constexpr const char* kMsgBadPurpose = "验证码类型不正确";
constexpr const char* kMsgWrongCode = "验证码错误，请重新输入";
constexpr const char* kMsgCodeExpired = "验证码已失效，请重新获取";
constexpr const char* kMsgCodeTriesUsed = "验证码错误次数过多，请重新获取";
constexpr const char* kMsgCodeTooOften = "验证码获取过于频繁，请稍后再试";
constexpr const char* kMsgPhoneRegistered = "该手机号已注册，请直接登录";
constexpr const char* kMsgPhoneUnknown = "该手机号未注册，请先注册";
constexpr const char* kMsgWrongPassword = "密码错误，请重新输入";
constexpr const char* kMsgTooManyAttempts = "尝试次数过多，请稍后再试";
constexpr const char* kMsgSessionExpired = "登录已过期，请重新登录";
constexpr const char* kMsgSessionInvalid = "登录状态无效，请重新登录";
constexpr const char* kMsgBusy = "服务器繁忙，请稍后再试";
constexpr const char* kMsgSmsFailed = "短信发送失败，请稍后再试";

// Per client address: code requests (carriers put many phones behind one address).
constexpr std::int64_t kSmsPerAddressMinute = 50;
// Checked together with the minute limit, so an address that stays under 50 a minute is still
// stopped once 500 requests fall within the last 3600 seconds.
constexpr std::int64_t kSmsPerAddressHour = 500;
// Per phone: code requests in ten minutes.
constexpr std::int64_t kSmsPerPhoneTenMinutes = 5;
// Per client address: logins and code checks in five minutes.
constexpr std::int64_t kChecksPerAddress = 30;
// Login, registration and password reset all draw on this one budget, because each reserves under
// the kind "check".
constexpr std::int64_t kChecksWindow = 300;
// Wrong passwords in a row before each further try waits; the wait grows by a minute per failure.
constexpr std::int64_t kFreeFailures = 4;
constexpr std::int64_t kFailureStep = 60;
// Reached at 19 failures: 60 * (19 - 4) = 900 seconds. Further failures do not lengthen the wait.
constexpr std::int64_t kMaxFailureWait = 15 * 60;
constexpr std::int64_t kFailuresPerHour = 100;

// The length is tested first, so phone[0] is not read from an empty text. Only ASCII digits pass,
// which means a number written with a country prefix or spaces is refused rather than normalised.
bool ValidPhone(const std::string& phone) {
  return phone.size() == 11 && phone[0] == '1' &&
         std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Length in characters of UTF-8 text (continuation bytes are not counted).
std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xc0 leaves 0x80. For "é"
    // (c3 a9) the first byte gives 0xc0 and is counted, the second gives 0x80 and is not: one
    // character.
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

// Accepts lower-case digits only, so "AB" fails where "ab" passes. Tokens and password digests
// have to arrive in this form.
bool IsHex(std::string_view text, std::size_t size) {
  if (text.size() != size) return false;
  bool ok = true;
  for (char c : text) ok &= (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  return ok;
}

// The limit of 18 digits keeps the value below 10^18, which fits a signed 64-bit integer, so the
// from_chars call in CheckHeartBeats cannot overflow. An empty text or a sign is refused.
bool IsDecimal(std::string_view text) {
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The data of a refusal is an empty JSON array rather than null.
Reply Fail(int code, const char* message) {
  return Reply{code, message, nlohmann::json::array()};
}

// What a step that threw answers: a database that cannot be reached is "unavailable".
Reply Failed(const std::exception& e) {
  Reply reply{kServerBusy, kMsgBusy, nlohmann::json::array()};
  // The pointer form of dynamic_cast gives null for other exception types instead of throwing. The
  // client sees the same code and text either way; only this flag tells a database failure from
  // another one.
  reply.unavailable = dynamic_cast<const DbError*>(&e) != nullptr;
  return reply;
}

// One key per phone number, used by code requests, registration, reset and login alike, so these
// steps name the same lock when they concern the same account.
std::string PhoneLock(const std::string& phone) {
  return "phone:" + phone;
}

}  // namespace

// The initialiser of hasher_ reads the member options_, as the parameter has been moved from by
// then, so options_ must be declared before hasher_ in the class. Without a configured hasher the
// pointer refers to this object's own inProcess_.
AccountService::AccountService(Database& db, const Clock& clock, SmsSender& sms,
                               AccountOptions options)
    : db_(db),
      clock_(clock),
      sms_(sms),
      options_(std::move(options)),
      hasher_(options_.hasher ? options_.hasher : &inProcess_) {}

// Names the paths whose handling computes or verifies a password hash. A new path whose handler
// uses hasher_ belongs here too.
bool AccountService::Hashes(std::string_view path) {
  return path == wire::kPathUserPhoneRegister || path == wire::kPathUserModifyPwd ||
         path == wire::kPathUserPhoneLogin;
}

// Covers the same five paths that Handle dispatches, so a path added there has to be added here as
// well.
bool AccountService::IsAccountPath(std::string_view path) {
  return Hashes(path) || path == wire::kPathGetPhoneSmsCode || path == wire::kPathHeartBeat;
}

// The Offload for callers that want to block: it runs the slow part and then the closing part on
// the calling thread. The null argument means the work was not dropped.
void AccountService::Inline(Slow slow, std::function<void()> then) {
  slow(nullptr);
  then();
}

Reply AccountService::Handle(std::string_view path, std::span<const std::uint8_t> body,
                             std::uint8_t mask, const std::string& address, bool* known) {
  // Capturing out by reference works because Inline finishes both parts before returning, so Done
  // has run by the time out is read. With an offload that returns early the reference would
  // dangle.
  Reply out;
  Handle(
      path, body, mask, address, Inline, [&](Reply r) { out = std::move(r); }, known);
  return out;
}

void AccountService::Handle(std::string_view path, std::span<const std::uint8_t> body,
                            std::uint8_t mask, const std::string& address, const Offload& offload,
                            Done done, bool* known, HeartBeatBatch* beats) {
  // Set before the body is decoded, so a malformed request to an existing path still counts as
  // known; only a path that matches none of the branches resets it. The pointer may be null.
  if (known) *known = true;
  if (path == wire::kPathGetPhoneSmsCode) {
    auto r = wire::DecodeGetVerificationCode(body, mask);
    if (!r) return done(Fail(kMalformed, kMsgMalformed));
    return RequestCode(*r, address, offload, std::move(done));
  }
  if (path == wire::kPathUserPhoneRegister) {
    auto r = wire::DecodeSignUp(body, mask);
    if (!r) return done(Fail(kMalformed, kMsgMalformed));
    return Register(*r, address, offload, std::move(done));
  }
  if (path == wire::kPathUserModifyPwd) {
    auto r = wire::DecodeRetrievePsw(body, mask);
    if (!r) return done(Fail(kMalformed, kMsgMalformed));
    return ResetPassword(*r, address, offload, std::move(done));
  }
  if (path == wire::kPathUserPhoneLogin) {
    auto r = wire::DecodeUserPhoneLogin(body, mask);
    if (!r) return done(Fail(kMalformed, kMsgMalformed));
    return Login(*r, address, offload, std::move(done));
  }
  if (path == wire::kPathHeartBeat) {
    auto r = wire::DecodePingPong(body, mask);
    if (!r) return done(Fail(kMalformed, kMsgMalformed));
    // With a batch the reply comes later, when the batch is flushed. Without one the heartbeat is
    // looked up and answered before this call returns.
    if (beats) return beats->Add(*r, std::move(done));
    return done(HeartBeat(*r));
  }
  if (known) *known = false;
  done(Fail(kMalformed, kMsgMalformed));
}

// Runs one step of a request and turns an exception into the reply. When it returns false, done
// has already been called, so the caller must return at once or the request would be answered
// twice.
bool AccountService::Step(const char* what, const Done& done, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(what) + " failed: " + e.what());
    done(Failed(e));
    return false;
  }
}

// The counterpart of Step for work that produces its own reply: the failure is returned as a value
// instead of being sent through a Done.
Reply AccountService::Guarded(const char* what, const std::function<Reply()>& work) {
  try {
    return work();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(what) + " failed: " + e.what());
    return Failed(e);
  }
}

// Binds a code to its phone and purpose, with input such as "<phone>|1|<code>". The same digits
// issued for purpose 2 give a different value, so a registration code does not pass for a reset.
// Changing codeSecret makes every outstanding code fail its comparison.
std::string AccountService::CodeMac(const std::string& phone, int purpose,
                                    const std::string& code) const {
  return crypto::HmacSha256Hex(options_.codeSecret,
                               phone + "|" + std::to_string(purpose) + "|" + code);
}

// Counts the earlier events of this kind and subject in each window and records a new one only if
// every limit leaves room. A refused call adds no event, so repeated refusals do not prolong the
// block. With a limit of 30 in 300 seconds, 30 events younger than 300 seconds refuse the next
// one; an event exactly 300 seconds old no longer counts.
bool AccountService::ReserveAddress(
    DbTransaction& tx, const std::string& kind, const std::string& subject, std::int64_t now,
    std::initializer_list<std::pair<std::int64_t, std::int64_t>> limits) {
  // Taken before counting, because two requests that counted at the same time could both see the
  // last free place and both take it.
  tx.Lock(kind + ":" + subject);
  for (const auto& [window, limit] : limits) {
    auto rows =
        tx.Query("SELECT COUNT(*) FROM rate_events WHERE kind = ? AND subject = ? AND at > ?",
                 {kind, subject, now - window});
    if (AsInt(rows[0][0]) >= limit) return false;
  }
  tx.Exec("INSERT INTO rate_events (kind, subject, at) VALUES (?, ?, ?)", {kind, subject, now});
  return true;
}

// Judges a code against the newest row for the phone and purpose. State 0 is usable, 1 is spent,
// and 2 is retired, either by a newer code or by too many wrong tries. With spend false a right
// code stays usable, which WithCode relies on for its first check.
AccountService::CodeCheck AccountService::CheckCode(DbTransaction& tx, const std::string& phone,
                                                    int purpose, const std::string& code,
                                                    std::int64_t now, bool spend) {
  auto rows = tx.Query(
      "SELECT id, code_mac, expires_at, tries, state FROM sms_codes WHERE phone = ? AND purpose = "
      "? ORDER BY created_at DESC, id DESC LIMIT 1",
      {phone, std::int64_t{purpose}});
  if (rows.empty()) return CodeCheck::Expired;
  const std::int64_t id = AsInt(rows[0][0]);
  const std::int64_t tries = AsInt(rows[0][3]);
  const std::int64_t state = AsInt(rows[0][4]);
  // Tested before the general state check, since a code exhausted by wrong tries also has state 2
  // and would otherwise be reported as expired. A code replaced before reaching kCodeTries falls
  // through to Expired.
  if (state == 2 && tries >= kCodeTries) return CodeCheck::TriesUsed;
  // The expiry moment itself is already too late: with expires_at equal to now the code is
  // refused.
  if (state != 0 || AsInt(rows[0][2]) <= now) return CodeCheck::Expired;
  if (!crypto::ConstantTimeEqual(AsText(rows[0][1]), CodeMac(phone, purpose, code))) {
    // Counting the try and retiring the code happen in one statement. The try that brings the
    // count to kCodeTries is still answered as Wrong; TriesUsed is reported from the next one on.
    tx.Exec(
        "UPDATE sms_codes SET tries = tries + 1, state = CASE WHEN tries + 1 >= ? THEN 2 ELSE "
        "state END WHERE id = ?",
        {std::int64_t{kCodeTries}, id});
    return CodeCheck::Wrong;
  }
  if (spend) tx.Exec("UPDATE sms_codes SET state = 1 WHERE id = ?", {id});
  return CodeCheck::Ok;
}

Reply AccountService::RequestCode(const wire::GetVerificationCodeSend& r,
                                  const std::string& address) {
  Reply out;
  RequestCode(r, address, Inline, [&](Reply reply) { out = std::move(reply); });
  return out;
}

// Issues a code in one transaction and sends the SMS after it has ended, so the phone's lock is
// not held while the sender works. If sending fails, a second transaction removes the row again.
void AccountService::RequestCode(const wire::GetVerificationCodeSend& r, const std::string& address,
                                 const Offload& offload, Done done) {
  if (!ValidPhone(r.手机号)) return done(Fail(kBadPhone, kMsgBadPhone));
  if (r.验证码类型 != 1 && r.验证码类型 != 2) return done(Fail(kBadPurpose, kMsgBadPurpose));
  {
    const std::int64_t now = clock_.Now();
    const int purpose = r.验证码类型;
    std::string code;
    Reply refusal;
    bool refused = false;
    if (!Step("code request", done, [&] {
          db_.Transact(PhoneLock(r.手机号), [&](DbTransaction& tx) {
            // Refusing only notes the reply and leaves the lambda normally. Throwing instead would
            // make Step answer with the busy message, and the reservation made for the address
            // would be abandoned with the transaction.
            auto refuse = [&](int c, const char* m) {
              refusal = Fail(c, m);
              refused = true;
            };
            // Stands before the account lookup, so requests refused for a registered or unknown
            // phone use up the address budget as well.
            if (!ReserveAddress(tx, "sms", address, now,
                                {{60, kSmsPerAddressMinute}, {3600, kSmsPerAddressHour}})) {
              return refuse(kCodeTooOften, kMsgCodeTooOften);
            }
            bool registered =
                !tx.Query("SELECT id FROM accounts WHERE phone = ?", {r.手机号}).empty();
            // Purpose 1 is registration and needs a free number; purpose 2 is password reset and
            // needs an existing account. Other values were refused at the top.
            if (purpose == 1 && registered) return refuse(kPhoneRegistered, kMsgPhoneRegistered);
            if (purpose == 2 && !registered) return refuse(kPhoneUnknown, kMsgPhoneUnknown);
            // The resend gap is counted per purpose, so a reset code may follow a registration
            // code at once. The ten-minute limit below counts both purposes together. Neither
            // looks at the state, so spent and replaced codes count too.
            auto recent = tx.Query(
                "SELECT COUNT(*) FROM sms_codes WHERE phone = ? AND purpose = ? AND created_at > ?",
                {r.手机号, std::int64_t{purpose}, now - kCodeResendGap});
            if (AsInt(recent[0][0]) > 0) return refuse(kCodeTooOften, kMsgCodeTooOften);
            auto burst =
                tx.Query("SELECT COUNT(*) FROM sms_codes WHERE phone = ? AND created_at > ?",
                         {r.手机号, now - 600});
            if (AsInt(burst[0][0]) >= kSmsPerPhoneTenMinutes) {
              return refuse(kCodeTooOften, kMsgCodeTooOften);
            }
            code = crypto::RandomDigits(6);
            // Retires the older unspent codes before the new row is inserted, which leaves at most
            // one usable code per phone and purpose. In the reverse order this update would retire
            // the new code as well.
            tx.Exec("UPDATE sms_codes SET state = 2 WHERE phone = ? AND purpose = ? AND state = 0",
                    {r.手机号, std::int64_t{purpose}});
            tx.Exec(
                "INSERT INTO sms_codes (phone, purpose, code_mac, created_at, expires_at) VALUES "
                "(?, ?, "
                "?, ?, ?)",
                {r.手机号, std::int64_t{purpose}, CodeMac(r.手机号, purpose, code), now,
                 now + kCodeLifetime});
          });
        })) {
      return;
    }
    if (refused) return done(refusal);
    // Shared by both closures, since the sending part writes it and the closing part reads it,
    // possibly after this function has returned. An empty text stands for success, which is why an
    // exception without a message is given one below.
    auto failure = std::make_shared<std::string>();
    offload(
        [this, failure, now, phone = r.手机号, purpose, code](const char* dropped) {
          if (dropped) {
            *failure = dropped;
            return;
          }
          try {
            sms_.Send(now, phone, purpose, code);
          } catch (const std::exception& e) {
            *failure = e.what();
            if (failure->empty()) *failure = "unknown error";
          }
        },
        [this, failure, phone = r.手机号, purpose, done = std::move(done)] {
          if (failure->empty()) {
            engine::Log::Info("SMS code sent (purpose " + std::to_string(purpose) + ")");
            return done(Reply{kOk, "验证码已发送", nlohmann::json::array()});
          }
          engine::Log::Error("SMS code could not be sent: " + *failure);
          // A code that never reached the phone must not block the next request for a minute.
          if (!Step("code request", done, [&] {
                db_.Transact(PhoneLock(phone), [&](DbTransaction& tx) {
                  // The resend check counts rows whatever their state, so the row has to go and
                  // not merely be retired. The older codes stay retired: a code from before this
                  // request is then found as the newest row and reported as expired.
                  tx.Exec("DELETE FROM sms_codes WHERE phone = ? AND purpose = ? AND state = 0",
                          {phone, std::int64_t{purpose}});
                });
              })) {
            return;
          }
          done(Fail(kServerBusy, kMsgSmsFailed));
        });
  }
}

// The token is 32 random bytes written as 64 hex characters, the form CheckHeartBeats demands.
// Only its SHA-256 is stored, so the returned text is the sole copy and cannot be recovered from
// the table. The device id is cut to 128 bytes.
std::string AccountService::NewSession(DbTransaction& tx, std::int64_t userId,
                                       const std::string& deviceId, std::int64_t now) {
  std::string token = crypto::Hex(crypto::RandomBytes(32));
  tx.Exec(
      "INSERT INTO sessions (token_hash, user_id, device_id, created_at, last_seen) VALUES (?, ?, "
      "?, ?, ?)",
      {crypto::Sha256Hex(token), userId, deviceId.substr(0, 128), now, now});
  return token;
}

nlohmann::json AccountService::LoginData(DbTransaction& tx, std::int64_t userId,
                                         const std::string& token, std::int64_t now) {
  auto rows = tx.Query(
      "SELECT name, gender, birth, school, class_name, contact, teacher_name, teacher_contact, "
      "child_lock FROM accounts WHERE id = ?",
      {userId});
  // Throwing makes the enclosing transaction fail, so the caller hands out no token for an account
  // that is gone. As a DbError it is answered as unavailable.
  if (rows.empty()) throw DbError("account vanished while signing in");
  const auto& a = rows[0];
  wire::LoginCallBack r;
  r.用户id = std::to_string(userId);
  r.用户令牌 = token;
  r.令牌有效期 = now + kSessionLifetime;
  r.当前服务器时间 = now;
  r.用户名称 = AsText(a[0]);
  r.用户性别 = static_cast<std::int32_t>(AsInt(a[1]));
  r.用户出生年月日时间戳 = AsInt(a[2]);
  r.用户学校 = AsText(a[3]);
  r.用户班级 = AsText(a[4]);
  r.用户联系方式 = AsText(a[5]);
  r.教师名字 = AsText(a[6]);
  r.教师联系方式 = AsText(a[7]);
  r.儿童锁 = static_cast<std::int32_t>(AsInt(a[8]));
  return wire::LoginData(r);
}

namespace {

// What a request keeps between its database steps and its hashing.
struct PasswordWork {
  std::int64_t now = 0;
  std::int64_t userId = 0;
  // Login keeps the stored hash here for verification, while WithCode keeps the newly computed
  // one.
  std::string hash;
  // Filled only when a right password was stored with hash settings that call for a new hash;
  // empty means the stored one stays.
  std::string upgraded;
  bool good = false;
  std::string error;
};

}  // namespace

// Translates a check into a reply code and text. It returns false for Ok and leaves both outputs
// untouched, so callers read them only after true.
bool AccountService::CodeRefusal(CodeCheck check, int& code, const char*& message) {
  switch (check) {
    case CodeCheck::Ok:
      return false;
    case CodeCheck::Wrong:
      code = kWrongCode, message = kMsgWrongCode;
      return true;
    case CodeCheck::Expired:
      code = kCodeExpired, message = kMsgCodeExpired;
      return true;
    case CodeCheck::TriesUsed:
      code = kCodeTriesUsed, message = kMsgCodeTriesUsed;
      return true;
  }
  return false;
}

// The frame shared by registration and password reset: check the code, hash the new password
// outside any transaction, then check the code again, spend it and run step in a second
// transaction. The caller supplies only the change itself as step.
void AccountService::WithCode(const CodeRequest& request, const std::string& address,
                              const Offload& offload, Done done, AccountStep step) {
  if (!ValidPhone(request.phone)) return done(Fail(kBadPhone, kMsgBadPhone));
  // Counts characters, not bytes: "密码" takes 6 bytes but has 2 characters and is refused.
  if (Characters(request.password) < 6) return done(Fail(kBadPassword, kMsgBadPassword));
  auto work = std::make_shared<PasswordWork>();
  work->now = clock_.Now();
  const std::int64_t now = work->now;
  const bool registering = request.purpose == 1;
  Reply refusal;
  bool refused = false;
  // The code is checked (a wrong one counts against it) but not spent: a request that dies
  // while its password is hashed leaves the code for the next try.
  if (!Step(request.what, done, [&] {
        db_.Transact(PhoneLock(request.phone), [&](DbTransaction& tx) {
          auto refuse = [&](int c, const char* m) {
            refusal = Fail(c, m);
            refused = true;
          };
          if (!ReserveAddress(tx, "check", address, now, {{kChecksWindow, kChecksPerAddress}})) {
            return refuse(kTooManyAttempts, kMsgTooManyAttempts);
          }
          const bool registered =
              !tx.Query("SELECT id FROM accounts WHERE phone = ?", {request.phone}).empty();
          if (registering && registered) return refuse(kPhoneRegistered, kMsgPhoneRegistered);
          if (!registering && !registered) return refuse(kPhoneUnknown, kMsgPhoneUnknown);
          int code = 0;
          const char* message = nullptr;
          if (CodeRefusal(CheckCode(tx, request.phone, request.purpose, request.code, now, false),
                          code, message)) {
            return refuse(code, message);
          }
        });
      })) {
    return;
  }
  if (refused) return done(refusal);
  offload(
      [this, work, password = request.password](const char* dropped) {
        if (dropped) {
          work->error = dropped;
          return;
        }
        try {
          // The hash is taken over the MD5 hex of the password because a login sends that digest
          // and not the password. Hashing the plain text here would make every later login fail.
          work->hash = hasher_->Hash(crypto::Md5Hex(password), options_.hashLimits);
        } catch (const std::exception& e) {
          work->error = e.what();
        }
      },
      [this, work, request, step = std::move(step), done = std::move(done)] {
        if (!work->error.empty()) {
          engine::Log::Error(std::string(request.what) + " failed: " + work->error);
          return done(Fail(kServerBusy, kMsgBusy));
        }
        Reply reply;
        if (!Step(request.what, done, [&] {
              db_.Transact(PhoneLock(request.phone), [&](DbTransaction& tx) {
                // Spent in the transaction that makes the change, so either both happen or
                // neither; a request that raced this one with the same code finds it used.
                int code = 0;
                // The second check uses work->now, the time at which the request began, so a code
                // that was valid at the first check does not expire merely because hashing took
                // long.
                const char* message = nullptr;
                if (CodeRefusal(CheckCode(tx, request.phone, request.purpose, request.code,
                                          work->now, true),
                                code, message)) {
                  reply = Fail(code, message);
                  return;
                }
                reply = step(tx, work->hash, work->now);
              });
            })) {
          return;
        }
        done(std::move(reply));
      });
}

void AccountService::Register(const wire::SignUpSend& r, const std::string& address,
                              const Offload& offload, Done done) {
  WithCode({"registration", r.手机号, 1, r.验证码, r.密码}, address, offload, std::move(done),
           [this, phone = r.手机号, device = r.设备id](DbTransaction& tx, const std::string& hash,
                                                       std::int64_t now) {
             auto rows = tx.Query(
                 "INSERT INTO accounts (phone, password_hash, created_at) VALUES (?, ?, ?) ON "
                 "CONFLICT (phone) DO NOTHING RETURNING id",
                 {phone, hash, now});
             // The conflict clause turns a number that is already taken into an empty result
             // instead of an exception, so the client is told that it is registered rather than
             // that the server is busy.
             if (rows.empty()) return Fail(kPhoneRegistered, kMsgPhoneRegistered);
             std::int64_t userId = AsInt(rows[0][0]);
             std::string token = NewSession(tx, userId, device, now);
             engine::Log::Info("account registered");
             return Reply{kOk, "注册成功", LoginData(tx, userId, token, now)};
           });
}

void AccountService::ResetPassword(const wire::RetrievePswSend& r, const std::string& address,
                                   const Offload& offload, Done done) {
  WithCode({"password reset", r.手机号, 2, r.验证码, r.密码}, address, offload, std::move(done),
           [phone = r.手机号](DbTransaction& tx, const std::string& hash, std::int64_t) {
             // Clearing the failure count lets the user log in at once with the new password,
             // without sitting out a wait earned by wrong ones.
             tx.Exec(
                 "UPDATE accounts SET password_hash = ?, failed_logins = 0, last_failed_at = 0 "
                 "WHERE phone = ?",
                 {hash, phone});
             // A new password ends every session of the account, on every device.
             tx.Exec(
                 "DELETE FROM sessions WHERE user_id IN (SELECT id FROM accounts WHERE phone = ?)",
                 {phone});
             engine::Log::Info("password reset");
             return Reply{kOk, "密码已重置，请重新登录", nlohmann::json::array()};
           });
}

Reply AccountService::Login(const wire::UserPhoneLoginSend& r, const std::string& address) {
  Reply out;
  Login(r, address, Inline, [&](Reply reply) { out = std::move(reply); });
  return out;
}

// The first transaction applies the limits and books the attempt as a failure, the hash is
// verified outside it, and the last transaction clears the failures and opens a session. A wrong
// password needs no further write, as its failure is already booked.
void AccountService::Login(const wire::UserPhoneLoginSend& r, const std::string& address,
                           const Offload& offload, Done done) {
  if (!ValidPhone(r.手机号)) return done(Fail(kBadPhone, kMsgBadPhone));
  auto work = std::make_shared<PasswordWork>();
  work->now = clock_.Now();
  const std::int64_t now = work->now;
  Reply refusal;
  bool refused = false;
  if (!Step("login", done, [&] {
        db_.Transact(PhoneLock(r.手机号), [&](DbTransaction& tx) {
          auto refuse = [&](int c, const char* m) {
            refusal = Fail(c, m);
            refused = true;
          };
          if (!ReserveAddress(tx, "check", address, now, {{kChecksWindow, kChecksPerAddress}})) {
            return refuse(kTooManyAttempts, kMsgTooManyAttempts);
          }
          auto rows = tx.Query(
              "SELECT id, password_hash, failed_logins, last_failed_at FROM accounts WHERE phone "
              "= ?",
              {r.手机号});
          if (rows.empty()) return refuse(kPhoneUnknown, kMsgPhoneUnknown);
          work->userId = AsInt(rows[0][0]);
          work->hash = AsText(rows[0][1]);
          const std::int64_t failures = AsInt(rows[0][2]);
          // The first wait applies once five failures are stored: 60 * (5 - 4) = 60 seconds, then
          // 120 for six, up to the maximum. A try made during the wait is refused before it is
          // booked, so it neither raises the count nor restarts the wait.
          if (failures > kFreeFailures) {
            std::int64_t wait =
                std::min(kFailureStep * (failures - kFreeFailures), kMaxFailureWait);
            if (now < AsInt(rows[0][3]) + wait) {
              return refuse(kTooManyAttempts, kMsgTooManyAttempts);
            }
          }
          // An hourly limit per phone, independent of the address. It comes after the wait check
          // so that tries refused for waiting do not use it up.
          if (!ReserveAddress(tx, "loginfail", r.手机号, now, {{3600, kFailuresPerHour}})) {
            return refuse(kTooManyAttempts, kMsgTooManyAttempts);
          }
          // The attempt counts as a failure before its hash is computed, so attempts that run at
          // the same time are limited exactly as attempts one after another; a right password
          // clears the count again.
          tx.Exec(
              "UPDATE accounts SET failed_logins = failed_logins + 1, last_failed_at = ? WHERE "
              "id = ?",
              {now, work->userId});
        });
      })) {
    return;
  }
  if (refused) return done(refusal);
  offload(
      [this, work, digest = r.密码](const char* dropped) {
        if (dropped) {
          work->error = dropped;
          return;
        }
        try {
          // A login sends the MD5 hex of the password; anything else cannot match.
          work->good = IsHex(digest, 32) && hasher_->Verify(work->hash, digest);
          // The digest is at hand only during a login, so this is the moment to move an account to
          // the current hash limits. It runs only after a match; otherwise a wrong password would
          // replace the right one.
          if (work->good && crypto::NeedsRehash(work->hash, options_.hashLimits)) {
            work->upgraded = hasher_->Hash(digest, options_.hashLimits);
          }
        } catch (const std::exception& e) {
          work->error = e.what();
        }
      },
      [this, work, phone = r.手机号, device = r.设备id, done = std::move(done)] {
        if (!work->error.empty()) {
          engine::Log::Error("login failed: " + work->error);
          // The server could not check the password: the attempt is not held against the user.
          Step(
              "login", [](Reply) {},
              [&] {
                // Done is empty for this step because the reply is sent after it; passing the real
                // one would answer twice if the update failed. The condition failed_logins > 0
                // keeps the count from going negative when a login or reset has cleared it
                // meanwhile.
                db_.Transact(PhoneLock(phone), [&](DbTransaction& tx) {
                  tx.Exec(
                      "UPDATE accounts SET failed_logins = failed_logins - 1 WHERE id = ? AND "
                      "failed_logins > 0",
                      {work->userId});
                });
              });
          return done(Fail(kServerBusy, kMsgBusy));
        }
        if (!work->good) return done(Fail(kWrongPassword, kMsgWrongPassword));
        Reply reply;
        if (!Step("login", done, [&] {
              db_.Transact(PhoneLock(phone), [&](DbTransaction& tx) {
                if (work->upgraded.empty()) {
                  tx.Exec("UPDATE accounts SET failed_logins = 0 WHERE id = ?", {work->userId});
                } else {
                  tx.Exec("UPDATE accounts SET failed_logins = 0, password_hash = ? WHERE id = ?",
                          {work->upgraded, work->userId});
                }
                // A right password also frees the hourly allowance, so regular logins do not add
                // up to the limit of 100.
                tx.Exec("DELETE FROM rate_events WHERE kind = 'loginfail' AND subject = ?",
                        {phone});
                std::string token = NewSession(tx, work->userId, device, work->now);
                reply = Reply{kOk, "登录成功", LoginData(tx, work->userId, token, work->now)};
              });
            })) {
          return;
        }
        done(std::move(reply));
      });
}

Reply AccountService::HeartBeat(const wire::PingPongSend& r) {
  // A batch of one: HeartBeats returns one reply per beat, so front() exists.
  return HeartBeats(std::span(&r, 1)).front();
}

// Unmasks the body into scratch and points userId and token into it. Both views hold only until
// scratch is changed, so the caller must keep it untouched until the check is done.
bool AccountService::DecodeHeartBeat(std::span<const std::uint8_t> body, std::uint8_t mask,
                                     std::string& scratch, std::string_view& userId,
                                     std::string_view& token) {
  scratch.resize(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    scratch[i] = static_cast<char>(body[i] ^ mask);
  }
  // Two elements, each nil (an empty text) or a text of at most 4,096 bytes, and nothing after
  // them: what the general decoder accepts for this record.
  std::size_t at = 0;
  // char may be signed, in which case 0xd9 would read as a negative number and match none of the
  // length markers.
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(scratch[i]); };
  auto text = [&](std::string_view& out) {
    if (at >= scratch.size()) return false;
    const std::uint8_t head = byte(at++);
    std::size_t size = 0, lengthBytes = 0;
    if (head == 0xc0) {
      out = {};
      return true;
    }
    if ((head & 0xe0) == 0xa0) {
      // The short form keeps the length in the low five bits: 0xa5 announces 5 bytes. The longer
      // forms carry it in 1, 2 or 4 big-endian bytes, so da 01 00 means 256.
      size = head & 0x1f;
    } else if (head == 0xd9) {
      lengthBytes = 1;
    } else if (head == 0xda) {
      lengthBytes = 2;
    } else if (head == 0xdb) {
      lengthBytes = 4;
    } else {
      return false;
    }
    // Compares against what is left instead of adding to at. As at never passes the end, the
    // subtraction cannot wrap, and a huge announced length cannot overflow a sum.
    if (scratch.size() - at < lengthBytes) return false;
    for (std::size_t i = 0; i < lengthBytes; ++i) size = size << 8 | byte(at++);
    if (size > 4096 || scratch.size() - at < size) return false;
    out = std::string_view(scratch).substr(at, size);
    at += size;
    return true;
  };
  return text(userId) && text(token) && at == scratch.size();
}

void AccountService::LookUpTogether(
    std::span<HeartBeatCheck> beats,
    const std::function<void(HeartBeatCheck&, bool, const std::int64_t*)>& judge) {
  // Up to 32 sessions in one statement, its list padded to a power of two so that a few
  // statements (each prepared once per connection) cover every batch.
  std::vector<HeartBeatCheck*> pending;
  // Beats refused for their form have no token hash to look up. At least one beat remains, because
  // CheckHeartBeats returns earlier when nothing needs a lookup.
  for (auto& beat : beats) {
    if (!beat.refusal) pending.push_back(&beat);
  }
  db_.Read([&](DbTransaction& tx) {
    for (std::size_t start = 0; start < pending.size(); start += 32) {
      const std::size_t count = std::min<std::size_t>(32, pending.size() - start);
      std::size_t slots = 1;
      while (slots < count) slots *= 2;
      std::string sql =
          "SELECT token_hash, user_id, created_at, last_seen FROM sessions WHERE token_hash IN (";
      std::vector<DbValue> params;
      for (std::size_t i = 0; i < slots; ++i) {
        sql += i ? ", ?" : "?";
        // Slots beyond the last beat repeat its hash, which adds no rows to an IN list. Five beats
        // give 8 slots, the last three filled with the fifth hash; 33 beats give one statement
        // with 32 slots and one with a single slot.
        const HeartBeatCheck& beat = *pending[start + std::min(i, count - 1)];
        params.emplace_back(std::string(beat.tokenHash, sizeof beat.tokenHash));
      }
      sql += ")";
      const auto rows = tx.Query(sql, params);
      for (std::size_t i = 0; i < count; ++i) {
        HeartBeatCheck& beat = *pending[start + i];
        const std::string_view hash(beat.tokenHash, sizeof beat.tokenHash);
        const DbRow* match = nullptr;
        // The rows come back in no promised order, and hashes without a session are absent, so
        // each beat searches for its own. Two beats with the same token both find the same row.
        for (const auto& row : rows) {
          if (AsText(row[0]) == hash) match = &row;
        }
        std::int64_t values[3] = {};
        if (match) {
          // Skips the hash column, which leaves user, created and last seen in the order judge
          // expects.
          for (std::size_t c = 0; c < 3; ++c) values[c] = AsInt((*match)[c + 1]);
        }
        judge(beat, match != nullptr, values);
      }
    }
  });
}

Reply AccountService::Busy() {
  return Fail(kServerBusy, kMsgBusy);
}

// The only data of a good heartbeat is the server's time.
Reply AccountService::HeartBeatOk(std::int64_t now) {
  return Reply{kOk, "成功", nlohmann::json::array({now})};
}

std::vector<Reply> AccountService::HeartBeats(std::span<const wire::PingPongSend> beats) {
  std::vector<HeartBeatCheck> checks(beats.size());
  for (std::size_t i = 0; i < beats.size(); ++i) {
    checks[i].userId = beats[i].用户id;
    checks[i].token = beats[i].用户令牌;
  }
  const std::int64_t now = CheckHeartBeats(checks);
  std::vector<Reply> replies;
  replies.reserve(checks.size());
  for (auto& c : checks) replies.push_back(c.refusal ? std::move(*c.refusal) : HeartBeatOk(now));
  return replies;
}

// Works in three passes: check the form and hash the tokens, judge every session inside one read,
// then write the few changes. Each beat ends with a refusal or, when it is good, with none. The
// returned time is the one all were judged by, and callers put it in the reply.
std::int64_t AccountService::CheckHeartBeats(std::span<HeartBeatCheck> beats) {
  using Next = HeartBeatCheck::Next;
  const std::int64_t now = clock_.Now();
  bool anyLookup = false;
  for (auto& beat : beats) {
    // Results left from earlier use are cleared first, since the passes below treat a set refusal
    // as already decided.
    beat.refusal.reset();
    beat.next = Next::Reply;
    beat.user = 0;
    if (!IsDecimal(beat.userId) || !IsHex(beat.token, 64)) {
      beat.refusal = Fail(kSessionInvalid, kMsgSessionInvalid);
      continue;
    }
    std::from_chars(beat.userId.data(), beat.userId.data() + beat.userId.size(), beat.user);
    crypto::Sha256HexTo(beat.token, beat.tokenHash);
    anyLookup = true;
  }
  if (!anyLookup) return now;
  // Judges a session found as (user, created, last seen); `found` is false for none.
  auto judge = [&](HeartBeatCheck& beat, bool found, const std::int64_t* row) {
    // A token must belong to the user id sent with it; a mismatch is answered like an unknown
    // token. Testing found first matters because row holds nothing meaningful when no session was
    // found.
    if (!found || row[0] != beat.user) {
      beat.refusal = Fail(kSessionInvalid, kMsgSessionInvalid);
      return;
    }
    const std::int64_t lastSeen = row[2];
    // Reaching either limit exactly already expires the session: too long without a heartbeat, or
    // too old since login however active it is. The comparisons match those in Purge.
    if (now - lastSeen >= kSessionIdle || now - row[1] >= kSessionLifetime) {
      beat.refusal = Fail(kSessionExpired, kMsgSessionExpired);
      beat.next = Next::Expire;
    } else if (now - lastSeen >= kSessionRefreshStep) {
      // last_seen is written only after kSessionRefreshStep has passed, so most frequent
      // heartbeats cost a read and no write.
      beat.next = Next::Refresh;
    }
  };
  // One snapshot for every lookup; the writes a few of them need follow on their own.
  try {
    if (db_.StatementsAreRoundTrips()) {
      // Where each statement is a trip to the database, many sessions go into one query; otherwise
      // a simple query per beat is used. Both ways end in the same judge.
      LookUpTogether(beats, judge);
    } else {
      db_.Read([&](DbTransaction& tx) {
        std::int64_t row[3];
        for (auto& beat : beats) {
          if (beat.refusal) continue;
          const std::string_view hash(beat.tokenHash, sizeof beat.tokenHash);
          judge(beat,
                tx.QueryInts(
                    "SELECT user_id, created_at, last_seen FROM sessions WHERE token_hash = ?",
                    {hash}, row),
                row);
        }
      });
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("heartbeat failed: ") + e.what());
    // A failed read leaves some beats judged and others not, so all get the failure as their
    // answer, and returning here skips the writes planned so far.
    for (auto& beat : beats) beat.refusal = Failed(e);
    return now;
  }
  for (auto& beat : beats) {
    if (beat.next == Next::Reply) continue;
    const std::string hash(beat.tokenHash, sizeof beat.tokenHash);
    // The answer is fixed before the write but returned only after it. If the write throws,
    // Guarded gives the failure instead, so even a valid session is then answered as busy.
    Reply answer = beat.refusal ? *beat.refusal : HeartBeatOk(now);
    Reply outcome = Guarded("heartbeat", [&]() -> Reply {
      db_.Run([&](DbTransaction& tx) {
        if (beat.next == Next::Expire) {
          tx.Exec("DELETE FROM sessions WHERE token_hash = ?", {hash});
        } else {
          // Another process may refresh the same session at the same moment: the later time
          // wins.
          tx.Exec("UPDATE sessions SET last_seen = ? WHERE token_hash = ? AND last_seen < ?",
                  {now, hash, now});
        }
      });
      return answer;
    });
    if (outcome.code == kOk) {
      beat.refusal.reset();
    } else {
      beat.refusal = std::move(outcome);
    }
  }
  return now;
}

HeartBeatBatch::HeartBeatBatch(AccountService& accounts, Schedule schedule)
    : accounts_(accounts), schedule_(std::move(schedule)) {}

void HeartBeatBatch::Add(std::string_view userId, std::string_view token,
                         std::shared_ptr<Waiter> waiter) {
  HeartBeatCheck& check = checks_.emplace_back();
  check.userId = userId;
  check.token = token;
  waiters_.push_back(std::move(waiter));
  // Only the first beat of a batch schedules a flush; later ones join it. The call comes last so
  // that a schedule which runs at once finds the check and its waiter both in place. The callback
  // holds this, so the batch must outlive it.
  if (checks_.size() == 1) schedule_([this] { Flush(); });
}

void HeartBeatBatch::Add(const wire::PingPongSend& beat, AccountService::Done done) {
  auto owned = std::make_shared<Owned>();
  owned->beat = beat;
  owned->done = std::move(done);
  // Both views point into owned->beat, whose strings stay where they are when the shared pointer
  // is moved. The waiter list then keeps them alive until the beat is answered.
  const std::string_view userId = owned->beat.用户id, token = owned->beat.用户令牌;
  Add(userId, token, std::move(owned));
}

void HeartBeatBatch::Flush() {
  // Swapping first leaves empty lists behind, so a beat added while answers go out starts a new
  // batch and schedules its own flush. The two pairs of vectors take turns, which reuses their
  // storage.
  checking_.swap(checks_);
  answering_.swap(waiters_);
  if (!checking_.empty()) {
    const std::int64_t now = accounts_.CheckHeartBeats(checking_);
    for (std::size_t i = 0; i < answering_.size(); ++i) {
      const auto& refusal = checking_[i].refusal;
      // checking_ and answering_ share their indexes, so both must be filled and cleared together.
      // The refusal pointer is good only during this call, as the checks are cleared after the
      // loop.
      answering_[i]->HeartBeatAnswered(refusal ? &*refusal : nullptr, now);
    }
  }
  checking_.clear();
  answering_.clear();
}

void AccountService::Purge() {
  const std::int64_t now = clock_.Now();
  try {
    db_.Transact("", [&](DbTransaction& tx) {
      // An hour is the longest window that ReserveAddress is asked for here, and events exactly
      // that old no longer count, so nothing still needed is removed. Purging sooner would loosen
      // the hourly limits.
      tx.Exec("DELETE FROM rate_events WHERE at <= ?", {now - 3600});
      tx.Exec("DELETE FROM sms_codes WHERE created_at <= ?", {now - 3600});
      tx.Exec("DELETE FROM sessions WHERE last_seen <= ? OR created_at <= ?",
              {now - kSessionIdle, now - kSessionLifetime});
    });
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("purge failed: ") + e.what());
  }
}

// Returns an empty text when all is well, otherwise the first problem found. Hashing is asked
// first, so a database fault does not show while hashing has one.
std::string AccountService::Health() {
  std::string hashing = hasher_->Problem();
  if (!hashing.empty()) return "password hashing: " + hashing;
  try {
    db_.Run([](DbTransaction& tx) { tx.Query("SELECT 1", {}); });
  } catch (const std::exception& e) {
    return std::string("database: ") + e.what();
  }
  return {};
}

void OutboxSender::Send(std::int64_t now, const std::string& phone, int purpose,
                        const std::string& code) {
  // Keeps lines from concurrent sends apart, since each call opens the file for itself and appends
  // to it.
  std::lock_guard lock(mutex_);
  std::ofstream out(path_, std::ios::app);
  out << now << ' ' << phone << ' ' << purpose << ' ' << code << '\n';
  // Pushes the buffered line out before the stream is tested, so a write error shows up here. The
  // exception then makes RequestCode withdraw the code.
  out.flush();
  if (!out) throw std::runtime_error("cannot write " + path_);
}

}  // namespace server
