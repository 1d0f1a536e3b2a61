#include "server/PasswordHasher.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>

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

std::unique_ptr<HashProcess> HashProcess::Start(int channels) {
  channels = std::max(1, channels);
  std::unique_ptr<HashProcess> process(new HashProcess());
  std::vector<int> childEnds;
  for (int i = 0; i < channels; ++i) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
    }
    process->all_.push_back(pair[0]);
    childEnds.push_back(pair[1]);
  }
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    for (int fd : process->all_) close(fd);
    signal(SIGTERM, SIG_IGN);  // the parent ends it by closing the channels
    signal(SIGINT, SIG_IGN);
    // Hashing yields the processor to the network threads of the parent.
    setpriority(PRIO_PROCESS, 0, 10);
    std::vector<std::thread> threads;
    for (int fd : childEnds) threads.emplace_back([fd] { Serve(fd); });
    for (auto& t : threads) t.join();
    _exit(0);
  }
  for (int fd : childEnds) close(fd);
  process->child_ = pid;
  process->free_ = process->all_;
  return process;
}

HashProcess::~HashProcess() {
  for (int fd : all_) close(fd);
  if (child_ > 0) waitpid(child_, nullptr, 0);
}

std::string HashProcess::Call(char op, const crypto::HashLimits& limits, std::string_view a,
                              std::string_view b) {
  int fd = -1;
  {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !free_.empty(); });
    fd = free_.back();
    free_.pop_back();
  }
  std::uint64_t ops = limits.opsLimit, mem = limits.memLimit;
  char status = 1;
  std::string out;
  bool ok = WriteAll(fd, &op, 1) && WriteAll(fd, &ops, 8) && WriteAll(fd, &mem, 8) &&
            WriteText(fd, a) && WriteText(fd, b) && ReadAll(fd, &status, 1) &&
            ReadText(fd, out, kMaxText);
  {
    std::lock_guard lock(mutex_);
    free_.push_back(fd);
  }
  freed_.notify_one();
  if (!ok) throw std::runtime_error("the password hashing process is gone");
  if (status != 0) throw std::runtime_error(out);
  return out;
}

std::string HashProcess::Hash(std::string_view secret, const crypto::HashLimits& limits) {
  return Call('H', limits, secret, {});
}

bool HashProcess::Verify(const std::string& hash, std::string_view secret) {
  return Call('V', {0, 0}, hash, secret) == "1";
}

}  // namespace server
