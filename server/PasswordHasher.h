// Where passwords are hashed and verified. In-process for tests and tools; in the server a child
// process does it, so the 64 MiB mapping that each argon2id hash makes and drops never contends
// with the network threads for the address-space lock (with many logins at once that contention
// stalled every other connection).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/Crypto.h"

namespace server {

class PasswordHasher {
 public:
  virtual ~PasswordHasher() = default;
  // Both throw std::runtime_error when the hash cannot be computed.
  virtual std::string Hash(std::string_view secret, const crypto::HashLimits& limits) = 0;
  virtual bool Verify(const std::string& hash, std::string_view secret) = 0;
  // "" while hashes can be computed, otherwise why not.
  virtual std::string Problem() { return {}; }
};

class InProcessHasher : public PasswordHasher {
 public:
  std::string Hash(std::string_view secret, const crypto::HashLimits& limits) override {
    return crypto::HashPassword(secret, limits);
  }
  bool Verify(const std::string& hash, std::string_view secret) override {
    return crypto::VerifyPassword(hash, secret);
  }
};

// A child process with `channels` hashing threads, each answering on its own socket pair; a
// call takes a free channel and blocks until its answer. Each thread hashes in an area it keeps
// while hashes follow one another (crypto::HashPasswordInKeptArea) and gives back after two
// idle seconds. Start it before any thread is started.
// A child that dies (an out-of-memory kill is the likely cause) is reaped and replaced, and the
// call that was in flight is tried once more on the new child.
class HashProcess : public PasswordHasher {
 public:
  // `whenIdle`: the child hashes only on processor time nothing else wants (SCHED_IDLE), rather
  // than at nice 10.
  // `slice`: while hashing, a thread gives up its core this often to anything else that wants
  // it (0: only when the kernel takes it, at its clock tick).
  static std::unique_ptr<HashProcess> Start(int channels, bool whenIdle = false,
                                            std::chrono::microseconds slice = kDefaultSlice);
  static constexpr std::chrono::microseconds kDefaultSlice{500};
  ~HashProcess() override;

  std::string Hash(std::string_view secret, const crypto::HashLimits& limits) override;
  bool Verify(const std::string& hash, std::string_view secret) override;
  // Reaps a child that has died and starts another; "" when one is running afterwards.
  std::string Problem() override;
  int ChildPid();

 private:
  HashProcess(int channels, bool whenIdle, std::chrono::microseconds slice)
      : channels_(channels), whenIdle_(whenIdle), slice_(slice) {}
  std::string Call(char op, const crypto::HashLimits& limits, std::string_view a,
                   std::string_view b);
  // Starts a child with fresh channels (mutex_ held, no child running).
  void Spawn();
  // Ends the child of `generation` if it is still the current one, reaps it and starts another.
  void Replace(std::uint64_t generation, const char* why);

  const int channels_;
  const bool whenIdle_;
  const std::chrono::microseconds slice_;
  int child_ = -1;
  std::uint64_t generation_ = 0;
  std::string problem_;
  bool reaped_ = false;  // the child was reaped by Problem() with this status
  int reapedStatus_ = 0;
  std::vector<int> free_;
  std::vector<int> all_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace server
