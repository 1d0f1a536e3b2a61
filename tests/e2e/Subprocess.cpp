/*
 * Runs one child to completion with fork and execve. The input is written to a temporary file
 * before the fork, the child's three standard streams are opened on such files, and the parent
 * reads the two outputs back only after waitpid, then removes all three.
 */
#include "Subprocess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace e2e {

namespace {

std::string TempFile(const char* tag) {
  std::string path = "/tmp/ovisel-e2e-" + std::to_string(::getpid()) + "-" + tag + "-XXXXXX";
  // mkstemp fills in the X's in place and creates the file, so the returned path names an existing
  // file that the child can open without O_CREAT.
  int fd = ::mkstemp(path.data());
  if (fd >= 0) ::close(fd);
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Output goes to files rather than pipes so that a chatty program can never block on a full pipe
// while the test waits for it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input, const std::vector<std::string>& environment) {
  std::string inPath = TempFile("in"), outPath = TempFile("out"), errPath = TempFile("err");
  std::ofstream(inPath, std::ios::binary) << input;

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& extra : environment) {
    // "LANG=C" gives the key "LANG"; matching on "LANG=" drops the inherited entry but keeps
    // "LANGUAGE=...".
    std::string key = extra.substr(0, extra.find('='));
    std::erase_if(env, [&](const std::string& v) { return v.rfind(key + "=", 0) == 0; });
    env.push_back(extra);
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // These pointers reach into env's strings, so env must stay unchanged until execve.
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  ProgramRun run;
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open(inPath.c_str(), O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_TRUNC);
    int err = ::open(errPath.c_str(), O_WRONLY | O_TRUNC);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(program.c_str(), argv.data(), envp.data());
    // Reached only when execve fails; _Exit skips the exit handlers and stdio flushing inherited
    // from the parent.
    std::_Exit(127);
  }
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  run.out = ReadAll(outPath);
  run.err = ReadAll(errPath);
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

}  // namespace e2e
