/*
 * Keeps one child process alive across many commands, joined to it by two pipes. Send writes a
 * line and reads until a full reply line is in buffer_; Must wraps Send with a test expectation.
 * Finish ends the dialogue and collects the exit code, while the destructor kills and reaps a
 * child that was never finished. Standard error goes to a file, which Errors can read until the
 * destructor removes it.
 */
#include "ProgramSession.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace e2e {

ProgramSession::ProgramSession(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment) {
  errPath_ = "/tmp/ovisel-e2e-session-" + std::to_string(::getpid()) + "-XXXXXX";
  const int errFd = ::mkstemp(errPath_.data());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& extra : environment) {
    const std::string key = extra.substr(0, extra.find('='));
    std::erase_if(env, [&](const std::string& v) { return v.rfind(key + "=", 0) == 0; });
    env.push_back(extra);
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  int toChild[2], fromChild[2];
  // Returning here leaves pid_ and in_ at -1, so Send answers with an error and Finish returns -1.
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    // A file takes any amount of error output, so the child cannot block on it while the test
    // reads only replies.
    if (errFd >= 0) ::dup2(errFd, 2);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    ::execve(program.c_str(), argv.data(), envp.data());
    std::_Exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  if (errFd >= 0) ::close(errFd);
  in_ = toChild[1];
  out_ = fromChild[0];
  ::signal(SIGPIPE, SIG_IGN);
}

ProgramSession::~ProgramSession() {
  if (!finished_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
  std::remove(errPath_.c_str());
}

nlohmann::json ProgramSession::Send(const std::string& command) {
  const std::string line = command + "\n";
  // The constructor ignores SIGPIPE, so writing to an ended child fails here instead of killing
  // the test process.
  if (in_ < 0 || ::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    return {{"ok", false}, {"error", "the program takes no more input"}};
  }
  for (;;) {
    // A read may bring half a line or more than one; whatever follows the newline stays in buffer_
    // for the next call.
    const auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      const std::string reply = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      if (!nlohmann::json::accept(reply)) return {{"ok", false}, {"error", "not JSON: " + reply}};
      return nlohmann::json::parse(reply);
    }
    pollfd p{out_, POLLIN, 0};
    // The 60 seconds apply to each wait, so every chunk received starts them afresh.
    if (::poll(&p, 1, 60000) <= 0) return {{"ok", false}, {"error", "no reply to " + command}};
    char chunk[65536];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return {{"ok", false}, {"error", "the program ended before answering " + command}};
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

nlohmann::json ProgramSession::Must(const std::string& command) {
  nlohmann::json reply = Send(command);
  // EXPECT_EQ records the failure but does not stop the test; the caller then goes on, with a null
  // value if the reply has no "result".
  EXPECT_EQ(reply.value("ok", false), true) << command << ": " << reply.dump();
  return reply.contains("result") ? reply["result"] : nlohmann::json();
}

int ProgramSession::Finish() {
  if (finished_) return exitCode_;
  Send("quit");
  ::close(in_);
  // Marks the pipe as closed, so the destructor does not close it again and a later Send gets an
  // error reply.
  in_ = -1;
  int status = 0;
  if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) {
    exitCode_ = WEXITSTATUS(status);
  }
  finished_ = true;
  return exitCode_;
}

std::string ProgramSession::Errors() const {
  std::ifstream in(errPath_, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace e2e
