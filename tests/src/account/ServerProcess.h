// A development ovisel-server started by a test on a free loopback port with its own data
// folder (settings, certificates, SMS outbox), stopped by its process id when the test ends.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace accounttest {

namespace fs = std::filesystem;

inline int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) close(fd);
    return 0;
  }
  close(fd);
  return ntohs(addr.sin_port);
}

// The server process this test started; stopped by its own pid.
class ServerProcess {
 public:
  bool Start(const std::string& program, const fs::path& dir, int port, std::string& error) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "server.out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string portText = std::to_string(port);
    const std::string dirText = dir.string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>("--dev"),
                               const_cast<char*>("--data"),
                               const_cast<char*>(dirText.c_str()),
                               const_cast<char*>("--port"),
                               const_cast<char*>(portText.c_str()),
                               const_cast<char*>("--threads"),
                               const_cast<char*>("2"),
                               nullptr};
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    err_ = pipeFds[0];
    if (rc != 0) {
      pid_ = -1;
      error = "cannot start " + program;
      return false;
    }
    // Read its log until it listens (or gives up), without sleeping: poll blocks on its output.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{err_, POLLIN, 0};
      if (poll(&p, 1, 1000) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(err_, buffer, sizeof buffer);
      if (n <= 0) break;
      log_.append(buffer, static_cast<std::size_t>(n));
      if (log_.find("listening: accounts") != std::string::npos) return true;
    }
    error = "the server did not start: " + log_;
    return false;
  }

  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (err_ >= 0) close(err_);
  }

  // What the server wrote to its log since it started listening.
  std::string DrainLog() {
    char buffer[4096];
    for (;;) {
      pollfd p{err_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) break;
      const ssize_t n = read(err_, buffer, sizeof buffer);
      if (n <= 0) break;
      log_.append(buffer, static_cast<std::size_t>(n));
    }
    return log_;
  }

 private:
  pid_t pid_ = -1;
  int err_ = -1;
  std::string log_;
};

// The last code the server's outbox holds for a phone and purpose ("" when none).
inline std::string OutboxCode(const fs::path& dir, const std::string& phone, int purpose) {
  std::ifstream in(dir / "sms-outbox.log");
  std::string line, code;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string time, p, kind, c;
    fields >> time >> p >> kind >> c;
    if (p == phone && kind == std::to_string(purpose)) code = c;
  }
  return code;
}

// A fresh data folder with settings that keep the server on loopback, its other listeners on
// free ports, and the given wire mask.
inline fs::path MakeServerFolder(std::uint8_t mask) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("ovisel-account-e2e-" + std::to_string(getpid()) +
                                              "-" + std::to_string(rd() % 100000));
  fs::create_directories(dir);
  std::ofstream(dir / "ovisel-server.toml") << "[listen]\naddress = \"127.0.0.1\"\n"
                                               "storage_port = 0\nweb_port = 0\n"
                                               "[wire]\nmask = "
                                            << int(mask) << "\n";
  return dir;
}

}  // namespace accounttest
