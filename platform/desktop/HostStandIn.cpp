/*
 * Handles the application's JSON requests on a desktop. ExecuteEvent parses the text, reads its
 * numeric code and runs the matching case, which may post a JSON answer under the same code, copy
 * text or pass a file URL to be opened. Opening a folder or the settings and copying text post no
 * answer, so their outcome shows in the log. The window's facts are fetched through a hook for
 * each request that needs them, while the list of copied texts is the state that builds up between
 * requests.
 */
#include "desktop/HostStandIn.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/Application.h"
#include "engine/Log.h"

namespace desktop {

namespace {

// The codes the application sends (the bridge's event codes).
constexpr int kInitGame = 100;
constexpr int kLocalVideo = 101;
constexpr int kDeviceDpi = 102;
constexpr int kShare = 103;
constexpr int kOpenFolder = 104;
constexpr int kOpenSetting = 105;
constexpr int kOpenApp = 106;
constexpr int kKeyCode = 107;
constexpr int kCopy = 108;

// The request's code, given as a JSON integer or as decimal text.
std::optional<int> RequestCode(const nlohmann::ordered_json& request) {
  auto it = request.find("EventCode");
  if (it == request.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_string()) {
    const std::string text = it->get<std::string>();
    int value = 0;
    std::size_t used = 0;
    try {
      // stoi stops at the first character that is not part of the number, so `used` tells whether
      // the whole text was one: "104x" yields 104 with 3 of 4 characters used and is refused
      // below.
      value = std::stoi(text, &used);
    } catch (const std::exception&) {
      // stoi throws both for text without digits and for a number too large for an int; either
      // counts as no code.
      return std::nullopt;
    }
    if (used == text.size()) return value;
  }
  return std::nullopt;
}

// A missing key and a value that is not a string both read as "", so get is not called on a type
// it would throw for.
std::string Text(const nlohmann::ordered_json& request, const char* key) {
  auto it = request.find(key);
  return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

HostStandIn::HostStandIn(Hooks hooks) : hooks_(std::move(hooks)) {}

nlohmann::ordered_json HostStandIn::ScreenAnswer(const ScreenFacts& facts) {
  // A horizontal density of zero or less falls back to the vertical one.
  const double xdpi = facts.xdpi > 0 ? facts.xdpi : facts.dpi;
  const double ydpi = facts.dpi;
  // The tests keep an unknown density from dividing by zero. The default facts, 1920 x 1080 at 96,
  // give 20 by 11.25 inches and a diagonal of about 22.95.
  const double inchesX = xdpi > 0 ? facts.width / xdpi : 0;
  const double inchesY = ydpi > 0 ? facts.height / ydpi : 0;
  return {{"EventCode", kDeviceDpi},
          {"screenWidth", facts.width},
          {"screenHight", facts.height},
          {"xdpi", xdpi},
          {"ydpi", ydpi},
          {"screenInchesX", inchesX},
          {"screenInchesY", inchesY},
          {"screenInches", std::hypot(inchesX, inchesY)}};
}

std::string HostStandIn::FileUrl(const std::string& path) {
  // The empty result is how callers learn that the path cannot be opened; an empty settings file
  // name ends here too.
  if (path.empty() || path[0] != '/') return "";
  std::string url = "file://";
  // Bytes are taken as unsigned so that those above 0x7F print as two digits: a space becomes %20,
  // and é in UTF-8 becomes %C3%A9.
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      url.push_back(static_cast<char>(c));
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

void HostStandIn::Answer(nlohmann::ordered_json answer) {
  // Queued, not handed over: the application's receiver takes it at the start of a later frame.
  PostAnswer(answer.dump());
}

void HostStandIn::Copy(const std::string& text, const char* why) {
  // Recorded before the system clipboard is tried, so the text is kept even when the hook is unset
  // or returns false.
  clipboard_.push_back(text);
  const bool onSystem = hooks_.setClipboard && hooks_.setClipboard(text);
  engine::Log::Info(std::string("host: ") + why +
                    (onSystem ? " copied to the clipboard: " : " kept (no system clipboard): ") +
                    text);
}

void HostStandIn::ExecuteEvent(const std::string& json) {
  // With exceptions off, malformed JSON becomes a discarded value. That is not an object, so it
  // takes the same error path as a request without a code.
  nlohmann::ordered_json request =
      nlohmann::ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
  const std::optional<int> code = request.is_object() ? RequestCode(request) : std::optional<int>();
  if (!code) {
    engine::Log::Error("host: a request without a decimal \"EventCode\" is ignored: " + json);
    return;
  }
  switch (*code) {
    case kInitGame: {
      // Without a facts hook the defaults of ScreenFacts are reported, here channel 3000.
      const ScreenFacts facts = hooks_.facts ? hooks_.facts() : ScreenFacts{};
      Answer({{"EventCode", kInitGame}, {"channel", facts.channel}});
      break;
    }
    case kLocalVideo:
      // A desktop has no phone video library to list.
      Answer({{"EventCode", kLocalVideo}, {"mVideoInfos", nlohmann::ordered_json::array()}});
      break;
    case kDeviceDpi:
      Answer(ScreenAnswer(hooks_.facts ? hooks_.facts() : ScreenFacts{}));
      break;
    case kShare: {
      // No messaging app to hand the share to: what it would carry goes to the clipboard, so
      // the user can paste it wherever they like.
      std::string link = Text(request, "url");
      // The first text that is not empty wins, in the order url, title, ImgUrl.
      if (link.empty()) link = Text(request, "title");
      if (link.empty()) link = Text(request, "ImgUrl");
      if (link.empty()) {
        engine::Log::Warning("host: a share with nothing to share: " + json);
        Answer({{"EventCode", kShare}, {"errCode", -1}, {"errStr", "nothing to share"}});
        break;
      }
      Copy(link, "share");
      Answer({{"EventCode", kShare}, {"errCode", 0}});
      break;
    }
    case kOpenFolder: {
      const std::string path = Text(request, "path");
      const std::string url = FileUrl(path);
      if (url.empty()) {
        engine::Log::Error("host: cannot open the folder \"" + path + "\": not an absolute path");
      } else {
        engine::Log::Info("host: open folder " + url);
        engine::Application::OpenURL(url);
      }
      break;
    }
    case kOpenSetting: {
      const std::string url = FileUrl(hooks_.settingsFile);
      if (url.empty()) {
        engine::Log::Warning("host: there is no settings file to open");
      } else {
        engine::Log::Info("host: open settings " + url);
        engine::Application::OpenURL(url);
      }
      break;
    }
    case kOpenApp: {
      // Phone apps are named by their package; a desktop has none of them to start.
      const std::string appName = Text(request, "appName");
      engine::Log::Warning("host: cannot open the app \"" + appName + "\" on a desktop");
      Answer({{"EventCode", kOpenApp}, {"ErrorMsg", "无法打开应用" + appName}});
      break;
    }
    case kCopy:
      // Checked here and not through Text, which returns "" for a missing key as well: an empty
      // "str" is a valid copy, a missing one is an error.
      if (!request.contains("str") || !request["str"].is_string()) {
        engine::Log::Error("host: a copy without a \"str\" text: " + json);
        break;
      }
      Copy(Text(request, "str"), "text");
      break;
    case kKeyCode:
      engine::Log::Warning("host: key events go from the host to the application, not back");
      break;
    default:
      engine::Log::Warning("host: unknown event code " + std::to_string(*code) + ": " + json);
      break;
  }
}

}  // namespace desktop
