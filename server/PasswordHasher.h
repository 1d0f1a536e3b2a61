// Where passwords are hashed and verified. In-process for tests and tools; in the server a child
// process does it, so the 64 MiB mapping that each argon2id hash makes and drops never contends
// with the network threads for the address-space lock (with many logins at once that contention
// stalled every other connection).
#pragma once

#include <condition_variable>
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
// call takes a free channel and blocks until its answer. Start it before any thread is started.
class HashProcess : public PasswordHasher {
 public:
  static std::unique_ptr<HashProcess> Start(int channels);
  ~HashProcess() override;

  std::string Hash(std::string_view secret, const crypto::HashLimits& limits) override;
  bool Verify(const std::string& hash, std::string_view secret) override;

 private:
  HashProcess() = default;
  std::string Call(char op, const crypto::HashLimits& limits, std::string_view a,
                   std::string_view b);

  int child_ = -1;
  std::vector<int> free_;
  std::vector<int> all_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace server
