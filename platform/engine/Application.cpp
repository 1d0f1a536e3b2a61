#include "engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.h"

extern char** environ;

namespace engine {
namespace {

struct AppState {
  bool recordOnly = false;
  bool quit = false;
  std::string opener = "xdg-open";
  std::vector<std::string> opened;
  std::vector<pid_t> openers;  // started and not yet reaped
};

AppState& State() {
  static AppState state;
  return state;
}

bool Openable(const std::string& url) {
  static const char* schemes[] = {"http://", "https://", "file://", "mailto:"};
  bool known = false;
  for (const char* s : schemes)
    if (url.rfind(s, 0) == 0 && url.size() > std::strlen(s)) known = true;
  if (!known) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

bool Application::OpenURL(const std::string& url) {
  auto& s = State();
  if (!Openable(url)) {
    Log::Warning("Application: not opening \"" + url + "\": not a web, file or mail address");
    return false;
  }
  s.opened.push_back(url);
  if (s.recordOnly) return true;

  // argv only: the URL reaches the opener as one argument, never through a shell.
  std::string program = s.opener;
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Error("Application: cannot start " + program + ": " + std::strerror(rc));
    return false;
  }
  // The opener hands the URL to the browser and exits; reap only our own openers (never
  // another part's children) so no zombie remains. One still running is reaped by a later call.
  s.openers.push_back(pid);
  std::erase_if(s.openers, [](pid_t p) {
    int status = 0;
    return waitpid(p, &status, WNOHANG) != 0;
  });
  return true;
}

void Application::SetRecordOnly(bool recordOnly) {
  State().recordOnly = recordOnly;
}
bool Application::IsRecordOnly() {
  return State().recordOnly;
}
const std::vector<std::string>& Application::OpenedUrls() {
  return State().opened;
}
void Application::ClearOpenedUrls() {
  State().opened.clear();
}
void Application::SetOpener(std::string program) {
  State().opener = std::move(program);
}
void Application::Quit() {
  State().quit = true;
}
bool Application::IsQuitRequested() {
  return State().quit;
}
void Application::ClearQuit() {
  State().quit = false;
}

}  // namespace engine
