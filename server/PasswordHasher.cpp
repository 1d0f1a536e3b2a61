#include "server/PasswordHasher.h"

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "engine/Log.h"

namespace server {
namespace {

// Frames: request = op(1) ops(8) mem(8) len(4) a len(4) b; reply = status(1) len(4) text.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteText(int fd, std::string_view text) {
  auto size = static_cast<std::uint32_t>(text.size());
  return WriteAll(fd, &size, sizeof size) && WriteAll(fd, text.data(), text.size());
}

bool ReadText(int fd, std::string& text, std::uint32_t limit) {
  std::uint32_t size = 0;
  if (!ReadAll(fd, &size, sizeof size) || size > limit) return false;
  text.resize(size);
  return ReadAll(fd, text.data(), size);
}

constexpr std::uint32_t kMaxText = 1 << 16;

void Serve(int fd) {
  for (;;) {
    char op = 0;
    std::uint64_t ops = 0, mem = 0;
    std::string a, b;
    if (!ReadAll(fd, &op, 1) || !ReadAll(fd, &ops, 8) || !ReadAll(fd, &mem, 8) ||
        !ReadText(fd, a, kMaxText) || !ReadText(fd, b, kMaxText)) {
      return;
    }
    char status = 0;
    std::string out;
    try {
      if (op == 'H') {
        out = crypto::HashPassword(a, {ops, static_cast<std::size_t>(mem)});
      } else {
        out.assign(1, crypto::VerifyPassword(a, b) ? '1' : '0');
      }
    } catch (const std::exception& e) {
      status = 1;
      out = e.what();
    }
    for (auto& c : a) c = 0;
    for (auto& c : b) c = 0;
    if (!WriteAll(fd, &status, 1) || !WriteText(fd, out)) return;
  }
}

}  // namespace

std::unique_ptr<HashProcess> HashProcess::Start(int channels, bool whenIdle) {
  std::unique_ptr<HashProcess> process(new HashProcess(std::max(1, channels), whenIdle));
  std::lock_guard lock(process->mutex_);
  process->Spawn();
  return process;
}

void HashProcess::Spawn() {
  std::vector<int> parentEnds, childEnds;
  auto closeAll = [&] {
    for (int fd : parentEnds) close(fd);
    for (int fd : childEnds) close(fd);
  };
  for (int i = 0; i < channels_; ++i) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      const int error = errno;
      closeAll();
      throw std::runtime_error(std::string("socketpair: ") + std::strerror(error));
    }
    parentEnds.push_back(pair[0]);
    childEnds.push_back(pair[1]);
  }
  pid_t pid = fork();
  if (pid < 0) {
    const int error = errno;
    closeAll();
    throw std::runtime_error(std::string("fork: ") + std::strerror(error));
  }
  if (pid == 0) {
    // The channels move to 3, 4, ...; every other descriptor of the server (listeners, database
    // files, connections) is closed, so a replacement child holds none of them.
    for (std::size_t i = 0; i < childEnds.size(); ++i) {
      const int target = static_cast<int>(3 + childEnds.size() + i);
      if (dup2(childEnds[i], target) < 0) _exit(1);
    }
    for (std::size_t i = 0; i < childEnds.size(); ++i) {
      if (dup2(static_cast<int>(3 + childEnds.size() + i), static_cast<int>(3 + i)) < 0) _exit(1);
    }
    syscall(SYS_close_range, 3 + childEnds.size(), ~0U, 0);
    signal(SIGTERM, SIG_IGN);  // the parent ends it by closing the channels
    signal(SIGINT, SIG_IGN);
    // Hashing yields the processor to the network threads of the parent. At nice 10 a network
    // thread that has used more than its share (under load it nearly always has) can still
    // wait out a hash's time slice when it wakes; under SCHED_IDLE it takes the core at once,
    // but then hashes get only the time nothing else on the machine wants.
    sched_param idle{};
    if (!whenIdle_ || sched_setscheduler(0, SCHED_IDLE, &idle) != 0) {
      setpriority(PRIO_PROCESS, 0, 10);
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < childEnds.size(); ++i) {
      threads.emplace_back([fd = static_cast<int>(3 + i)] { Serve(fd); });
    }
    for (auto& t : threads) t.join();
    _exit(0);
  }
  for (int fd : childEnds) close(fd);
  child_ = pid;
  ++generation_;
  all_ = parentEnds;
  free_ = parentEnds;
  problem_.clear();
}

void HashProcess::Replace(std::uint64_t generation, const char* why) {
  std::unique_lock lock(mutex_);
  if (generation != generation_) return;  // another call replaced it already
  int status = reapedStatus_;
  if (child_ > 0 && !reaped_) {
    if (waitpid(child_, &status, WNOHANG) == 0) {
      kill(child_, SIGKILL);
      waitpid(child_, &status, 0);
    }
  }
  std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                        : "exit " + std::to_string(WEXITSTATUS(status));
  engine::Log::Error(std::string("password hashing process ") + std::to_string(child_) +
                     " ended (" + why + ", " + how + "); starting another");
  child_ = -1;
  reaped_ = false;
  // Channels in use are closed by their callers when they find the generation changed.
  for (int fd : free_) close(fd);
  free_.clear();
  all_.clear();
  try {
    Spawn();
  } catch (const std::exception& e) {
    problem_ = e.what();
    engine::Log::Error(std::string("password hashing process not started: ") + e.what());
  }
  lock.unlock();
  freed_.notify_all();
}

std::string HashProcess::Problem() {
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (child_ > 0) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == 0) return {};
      reapedStatus_ = status;
      reaped_ = true;
    }
    generation = generation_;
  }
  Replace(generation, "found by the health check");
  std::lock_guard lock(mutex_);
  return child_ > 0 ? std::string() : (problem_.empty() ? "no hashing process" : problem_);
}

int HashProcess::ChildPid() {
  std::lock_guard lock(mutex_);
  return child_;
}

HashProcess::~HashProcess() {
  std::lock_guard lock(mutex_);
  for (int fd : all_) close(fd);
  if (child_ > 0) waitpid(child_, nullptr, 0);
}

std::string HashProcess::Call(char op, const crypto::HashLimits& limits, std::string_view a,
                              std::string_view b) {
  for (int attempt = 0;; ++attempt) {
    int fd = -1;
    std::uint64_t generation = 0;
    {
      std::unique_lock lock(mutex_);
      freed_.wait(lock, [&] { return !free_.empty() || child_ <= 0; });
      if (child_ <= 0) throw std::runtime_error("no password hashing process: " + problem_);
      fd = free_.back();
      free_.pop_back();
      generation = generation_;
    }
    std::uint64_t ops = limits.opsLimit, mem = limits.memLimit;
    char status = 1;
    std::string out;
    bool ok = WriteAll(fd, &op, 1) && WriteAll(fd, &ops, 8) && WriteAll(fd, &mem, 8) &&
              WriteText(fd, a) && WriteText(fd, b) && ReadAll(fd, &status, 1) &&
              ReadText(fd, out, kMaxText);
    bool current = false;
    {
      std::lock_guard lock(mutex_);
      current = generation == generation_;
      if (current && ok) free_.push_back(fd);
    }
    if (!current || !ok) {
      if (!current) close(fd);
    } else {
      freed_.notify_one();
    }
    if (ok) {
      if (status != 0) throw std::runtime_error(out);
      return out;
    }
    // The child is gone (or this channel broke): replace it and try once more.
    if (current) {
      {
        std::lock_guard lock(mutex_);
        // The broken channel is closed with the rest of this generation.
        if (std::find(all_.begin(), all_.end(), fd) != all_.end()) free_.push_back(fd);
      }
      Replace(generation, "a channel closed");
    }
    if (attempt >= 1) throw std::runtime_error("the password hashing process is gone");
  }
}
std::string HashProcess::Hash(std::string_view secret, const crypto::HashLimits& limits) {
  return Call('H', limits, secret, {});
}

bool HashProcess::Verify(const std::string& hash, std::string_view secret) {
  return Call('V', {0, 0}, hash, secret) == "1";
}

}  // namespace server
