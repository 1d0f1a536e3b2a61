#include "server/PasswordHasher.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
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
constexpr int kKeepAreaMs = 2000;

// The signal of the timers that make a hashing thread give up its core.
int YieldSignal() {
  return SIGRTMIN;
}

std::int64_t ThreadCpuNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t WallNanos() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The hashing thread's processor time when it last gave up its core, its slice, and when its
// hash started (wall and processor time).
thread_local std::int64_t yieldedAt = 0;
thread_local std::int64_t sliceNanos = 0;
thread_local std::int64_t startedWall = 0;
thread_local std::int64_t startedCpu = 0;

// A hash that has had less than a twentieth of a core for longer than this stops giving its
// core up: other busy work on its cores would take every turn it gave up, and logins would wait
// ever longer. It then takes the turns its priority gets it, as any thread at nice 10 does.
constexpr std::int64_t kStarvedAfterNanos = 1'000'000'000;

// Gives the core up once the thread has run half a slice or more since it last did. A signal
// that finds it has run less (it was waiting for the core) changes nothing: yielding then would
// only push the hash further back each time it got the core, until it starved behind any busy
// thread.
void YieldCore(int) {
  const int saved = errno;
  const std::int64_t now = ThreadCpuNanos();
  const std::int64_t waited = WallNanos() - startedWall;
  const bool starved = waited > kStarvedAfterNanos && (now - startedCpu) * 20 < waited;
  if (!starved && now - yieldedAt >= sliceNanos / 2) {
    sched_yield();
    yieldedAt = ThreadCpuNanos();
  }
  errno = saved;
}

// While it hashes, a thread gives up its core about every `slice` if anything else wants it: a
// hash is one long computation that the kernel would otherwise take the core from only at its
// clock tick (4 ms at 250 Hz), so a network thread that became runnable meanwhile would wait
// that long. A timer signals the thread once a slice while it hashes (unarmed between hashes);
// each signal costs a few microseconds on a bare machine and tens in a virtual one, hence no
// shorter default. The thread also asks the kernel for a slice that long (EEVDF, Linux 6.12
// and later; older kernels refuse, which changes nothing), so that a yield moves its turn back
// by about the time it ran. A hash still gets its share of a busy core, though less than
// without yielding, since the turn it gives up is taken by whatever runs next until the tick.
class SliceTimer {
 public:
  explicit SliceTimer(std::chrono::microseconds slice) : slice_(slice) {
    if (slice_.count() <= 0) return;
    sliceNanos = static_cast<std::int64_t>(slice_.count()) * 1000;
    AskForSlice(static_cast<std::uint64_t>(sliceNanos));
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = YieldSignal();
    event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
    if (timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0) armed_ = true;
  }
  ~SliceTimer() {
    if (armed_) timer_delete(timer_);
  }
  void Start() {
    yieldedAt = startedCpu = ThreadCpuNanos();
    startedWall = WallNanos();
    Set(slice_);
  }
  void Stop() { Set(std::chrono::microseconds(0)); }

 private:
  static void AskForSlice(std::uint64_t nanos) {
    struct {
      std::uint32_t size;
      std::uint32_t policy;
      std::uint64_t flags;
      std::int32_t nice;
      std::uint32_t priority;
      std::uint64_t runtime;
      std::uint64_t deadline;
      std::uint64_t period;
    } attr{};
    if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0u) != 0) return;
    attr.size = sizeof attr;
    attr.flags = 0;
    attr.runtime = std::clamp<std::uint64_t>(nanos, 100'000, 100'000'000);
    syscall(SYS_sched_setattr, 0, &attr, 0u);
  }
  void Set(std::chrono::microseconds period) {
    if (!armed_) return;
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(period.count() / 1'000'000);
    spec.it_value.tv_nsec = static_cast<long>(period.count() % 1'000'000 * 1000);
    spec.it_interval = spec.it_value;
    timer_settime(timer_, 0, &spec, nullptr);
  }
  std::chrono::microseconds slice_;
  timer_t timer_{};
  bool armed_ = false;
};

void Serve(int fd, std::chrono::microseconds slice) {
  SliceTimer timer(slice);
  for (;;) {
    // The hashing area is kept while hashes follow one another and given back once none has
    // come for a while.
    pollfd next{fd, POLLIN, 0};
    if (poll(&next, 1, kKeepAreaMs) == 0) crypto::ReleaseKeptArea();
    char op = 0;
    std::uint64_t ops = 0, mem = 0;
    std::string a, b;
    if (!ReadAll(fd, &op, 1) || !ReadAll(fd, &ops, 8) || !ReadAll(fd, &mem, 8) ||
        !ReadText(fd, a, kMaxText) || !ReadText(fd, b, kMaxText)) {
      return;
    }
    char status = 0;
    std::string out;
    timer.Start();
    try {
      if (op == 'H') {
        out = crypto::HashPasswordInKeptArea(a, {ops, static_cast<std::size_t>(mem)});
      } else {
        out.assign(1, crypto::VerifyPasswordInKeptArea(a, b) ? '1' : '0');
      }
    } catch (const std::exception& e) {
      status = 1;
      out = e.what();
    }
    timer.Stop();
    for (auto& c : a) c = 0;
    for (auto& c : b) c = 0;
    if (!WriteAll(fd, &status, 1) || !WriteText(fd, out)) return;
  }
}

}  // namespace

std::unique_ptr<HashProcess> HashProcess::Start(int channels, bool whenIdle,
                                                std::chrono::microseconds slice) {
  std::unique_ptr<HashProcess> process(new HashProcess(std::max(1, channels), whenIdle, slice));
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
    // Hashing yields the processor to the network threads of the parent: at nice 10 it gets a
    // tenth of a core that a network thread also wants, and it gives the core up every slice
    // (see SliceTimer), so a network thread waits at most that long behind a hash. Under
    // SCHED_IDLE a network thread takes the core at once, but then hashes get only the time
    // nothing else on the machine wants, which other busy work can make none.
    sched_param idle{};
    if (!whenIdle_ || sched_setscheduler(0, SCHED_IDLE, &idle) != 0) {
      setpriority(PRIO_PROCESS, 0, 10);
    }
    struct sigaction action {};
    action.sa_handler = YieldCore;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(YieldSignal(), &action, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < childEnds.size(); ++i) {
      threads.emplace_back([fd = static_cast<int>(3 + i), slice = slice_] { Serve(fd, slice); });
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
