/*
 * Parses, creates and updates the TOML settings file. A table of rules ties each section and key
 * to a reader that checks the value and stores it in a Settings; parsing goes through the document
 * in line order and stops at the first fault. Loading writes the default text when the file is
 * missing, or narrows the permissions of an existing one, and then parses what is on disk. Saving
 * a display density edits the text line by line, so that the user's comments survive, and parses
 * it before and after the edit. New text goes to a neighbouring file that is then renamed into
 * place.
 */
#include "desktop/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace desktop {

namespace {

// LoadOrCreateSettings writes this text and parses it straight away, so each key here needs a rule
// in Rules() and a value within its range.
const char* kDefaultText =
    R"([server]                     # the account server
host = "127.0.0.1"
port = 9494
ca_file = ""                 # PEM file that verifies the server; "" = the system's store
wire_mask = 90               # the one-byte wire mask, 0-255, shared with the server
[storage]                    # the cloud storage that holds training videos
access_key = ""
secret_key = ""
[web]
site = "http://127.0.0.1:9480"   # where the agreement, privacy and download pages live
[service]
wechat_id = ""
qq = ""
[device]
channel = 3000               # what the host answers to event 100
ydpi = 0                     # 0 = as the display reports; otherwise the calibrated value
xdpi = 0                     # the calibrated horizontal value; 0 = the same as ydpi
)";

// Reads one key's node into the settings; returns "" or the reason the value is refused.
using Reader = std::function<std::string(const toml::node&, Settings&)>;

// One permitted key: a pair with no rule is reported as unknown.
struct KeyRule {
  const char* section;
  const char* key;
  Reader read;
};

Reader String(std::string Settings::*field) {
  return [field](const toml::node& node, Settings& s) -> std::string {
    // value_exact does not convert, so a bare number is refused here and must be quoted.
    auto v = node.value_exact<std::string>();
    if (!v) return "expected a string";
    s.*field = *v;
    return "";
  };
}

// Shared by fields of different integer widths. The value is read as 64 bits and checked against
// the limits before the cast, so limits that fit the field keep the cast from losing anything:
// port = 70000 is refused, not wrapped.
template <typename Int>
Reader Integer(Int Settings::*field, int64_t low, int64_t high) {
  return [field, low, high](const toml::node& node, Settings& s) -> std::string {
    auto v = node.value_exact<int64_t>();
    if (!v || *v < low || *v > high) {
      return "expected an integer from " + std::to_string(low) + " to " + std::to_string(high);
    }
    s.*field = static_cast<Int>(*v);
    return "";
  };
}

Reader NonNegativeNumber(double Settings::*field) {
  return [field](const toml::node& node, Settings& s) -> std::string {
    std::optional<double> v;
    // TOML keeps integers and floats apart, so both 160 and 160.0 have to be tried.
    if (auto i = node.value_exact<int64_t>()) v = static_cast<double>(*i);
    if (auto d = node.value_exact<double>()) v = *d;
    // TOML also allows nan and inf. The negated comparison catches nan, for which every ordering
    // test is false, and the upper limit catches inf.
    if (!v || !(*v >= 0) || *v > 100000) return "expected a number from 0 to 100000";
    s.*field = *v;
    return "";
  };
}

const std::vector<KeyRule>& Rules() {
  // Built once and kept for the life of the program, so the pointers FindRule returns stay valid.
  static const std::vector<KeyRule> rules = {
      {"server", "host", String(&Settings::serverHost)},
      {"server", "port", Integer(&Settings::serverPort, 1, 65535)},
      {"server", "ca_file", String(&Settings::caFile)},
      {"server", "wire_mask", Integer(&Settings::wireMask, 0, 255)},
      {"storage", "access_key", String(&Settings::storageAccessKey)},
      {"storage", "secret_key", String(&Settings::storageSecretKey)},
      {"web", "site", String(&Settings::webSite)},
      {"service", "wechat_id", String(&Settings::wechatId)},
      {"service", "qq", String(&Settings::qq)},
      {"device", "channel", Integer(&Settings::channel, INT32_MIN, INT32_MAX)},
      {"device", "ydpi", NonNegativeNumber(&Settings::ydpi)},
      {"device", "xdpi", NonNegativeNumber(&Settings::xdpi)},
  };
  return rules;
}

bool IsSection(std::string_view name) {
  for (const auto& r : Rules()) {
    if (name == r.section) return true;
  }
  return false;
}

const KeyRule* FindRule(std::string_view section, std::string_view key) {
  for (const auto& r : Rules()) {
    if (section == r.section && key == r.key) return &r;
  }
  return nullptr;
}

// Errors are promised as a single line, so line breaks in the parser's description become spaces.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  // Carriage returns count as trailing space, so text split at "\n" from a file with CRLF endings
  // still gives clean keys and section names.
  size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// The key a syntax error sits on, read from the raw line: the text before "=", or the table
// header's name. Errors must name a key even when the parser could not get that far.
std::string KeyOnLine(const std::string& text, size_t line) {
  // The parser counts lines from 1, and so does this loop. "port = abc" gives "port", and an
  // unclosed "[server" gives "server".
  std::istringstream in(text);
  std::string current;
  for (size_t n = 1; std::getline(in, current); ++n) {
    if (n != line) continue;
    std::string t = Trim(current);
    if (t.empty()) return "(empty line)";
    if (t.front() == '[') {
      size_t close = t.find(']');
      return Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    }
    size_t eq = t.find('=');
    std::string key = Trim(t.substr(0, eq));
    // Without "=" the whole line was taken as the key, so a trailing comment is cut off: "port #
    // main" gives "port". A line that is only a comment ends up as "(no key)".
    size_t hash = key.find('#');
    if (hash != std::string::npos) key = Trim(key.substr(0, hash));
    return key.empty() ? "(no key)" : key;
  }
  return "(end of file)";
}

std::string Where(const std::string& file, const toml::node& node) {
  return file + ":" + std::to_string(node.source().begin.line);
}

}  // namespace

const std::string& DefaultSettingsText() {
  static const std::string text = kDefaultText;
  return text;
}

std::string Settings::Describe() const {
  std::ostringstream out;
  out << "settings: server " << serverHost << ":" << serverPort
      << " ca_file=" << (caFile.empty() ? "(system store)" : caFile) << " wire_mask=" << wireMask
      << " web " << webSite << " storage access_key "
      << (storageAccessKey.empty() ? "empty" : "set") << " secret_key "
      << (storageSecretKey.empty() ? "empty" : "set") << " channel " << channel << " ydpi " << ydpi
      << " xdpi " << xdpi;
  return out.str();
}

// result.settings is filled only when the whole text is accepted; on any fault it stays empty and
// `error` is set, so callers can test either one.
SettingsResult ParseSettings(const std::string& text, const std::string& fileName) {
  SettingsResult result;
  toml::table doc;
  try {
    doc = toml::parse(text, fileName);
  } catch (const toml::parse_error& e) {
    size_t line = e.source().begin.line;
    result.error = fileName + ":" + std::to_string(line) + ": " + KeyOnLine(text, line) + ": " +
                   OneLine(std::string(e.description()));
    return result;
  }

  // Starts from the struct's defaults, so a key or section absent from the file keeps its default.
  Settings settings;
  // Walk in file order so the first fault reported is the first one in the file.
  std::vector<std::pair<std::string, const toml::node*>> top;
  // toml::table iterates by key name, not by position, hence the sort by source line. The pointers
  // refer into `doc`, which lives until the function returns.
  for (const auto& [key, node] : doc) top.emplace_back(std::string(key.str()), &node);
  std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) {
    return a.second->source().begin.line < b.second->source().begin.line;
  });
  for (const auto& [section, node] : top) {
    if (!IsSection(section)) {
      result.error = Where(fileName, *node) + ": " + section + ": unknown key";
      return result;
    }
    // A known section name can still be given as a plain value, as in "server = 5".
    const toml::table* table = node->as_table();
    if (!table) {
      result.error =
          Where(fileName, *node) + ": " + section + ": expected a [" + section + "] section";
      return result;
    }
    std::vector<std::pair<std::string, const toml::node*>> keys;
    for (const auto& [key, value] : *table) keys.emplace_back(std::string(key.str()), &value);
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
      return a.second->source().begin.line < b.second->source().begin.line;
    });
    for (const auto& [key, value] : keys) {
      std::string name = section + "." + key;
      const KeyRule* rule = FindRule(section, key);
      if (!rule) {
        result.error = Where(fileName, *value) + ": " + name + ": unknown key";
        return result;
      }
      // Writes into the local copy, so values read before a fault never reach the caller.
      std::string why = rule->read(*value, settings);
      if (!why.empty()) {
        result.error = Where(fileName, *value) + ": " + name + ": " + why;
        return result;
      }
    }
  }
  result.settings = settings;
  return result;
}

namespace {

std::string Octal(unsigned mode) {
  // The mask leaves at most three octal digits, which fit with room for the terminator.
  char text[8];
  std::snprintf(text, sizeof text, "%o", mode & 0777u);
  return text;
}

// Removes group and other access from `path`; the log line when it changed anything.
std::string Tighten(const std::string& path, unsigned wanted) {
  struct stat st {};
  // A path that cannot be examined yields no notice, the same answer as when nothing had to
  // change.
  if (::stat(path.c_str(), &st) != 0) return {};
  const unsigned mode = st.st_mode & 0777u;
  // Only the group and other bits decide: 0644 & 077 is 044, so the mode is replaced and the
  // notice reads "permissions 644 tightened to 600", while 0400 is left as it is. A failed chmod
  // gives no notice, so the log never claims a change that did not happen.
  if ((mode & 077u) == 0 || ::chmod(path.c_str(), wanted) != 0) return {};
  return path + ": permissions " + Octal(mode) + " tightened to " + Octal(wanted);
}

// Writes `text` to a new file readable by its owner only; 0, or the error (and nothing left).
int WritePrivate(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int error = 0;
  // write may take only part of the data, so `done` advances by what was accepted and the rest is
  // offered again; an interrupted call is simply repeated.
  for (std::size_t done = 0; error == 0 && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that accepts nothing sets no errno. Treating it as a full disk gives the caller a
      // reason and ends the loop.
      error = n < 0 ? errno : ENOSPC;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // Flushed before the callers rename the file, so the new name does not come to stand for data
  // that has not reached the disk.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // close can report a write error too, but an earlier error is the one kept.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(path.c_str());
  return error;
}

}  // namespace

std::string PrepareDataFolder(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) {
    // create_directories uses the default mode, so the chmod after it is what makes the folder
    // private. It covers only the last folder, not parents created on the way. No notice is
    // returned, as nothing existing was changed.
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    return {};
  }
  return Tighten(dir, 0700);
}

SettingsResult LoadOrCreateSettings(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  bool created = false;
  std::vector<std::string> notices;
  if (!fs::exists(path, ec)) {
    fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent part; the current directory is then left alone.
    if (!parent.empty()) {
      std::string notice = PrepareDataFolder(parent.string());
      if (!notice.empty()) notices.push_back(notice);
    }
    // Write beside and rename, so a crash never leaves a half-written settings file; a write
    // that fails (a full disk) leaves neither file.
    std::string temp = path + ".new";
    if (const int error = WritePrivate(temp, DefaultSettingsText()); error != 0) {
      SettingsResult r;
      r.error = path + ":0: (file): cannot be created: " + std::strerror(error);
      return r;
    }
    // Both names are in the same folder, so the rename replaces the target in one step.
    fs::rename(temp, path, ec);
    if (ec) {
      SettingsResult r;
      r.error = path + ":0: (file): cannot be created: " + ec.message();
      // Reuses `ec`, so the message has to be taken before this call.
      fs::remove(temp, ec);
      return r;
    }
    created = true;
  } else {
    // Only the permissions of an existing file are touched, never its contents.
    std::string notice = Tighten(path, 0600);
    if (!notice.empty()) notices.push_back(notice);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SettingsResult r;
    r.error = path + ":0: (file): cannot be read";
    return r;
  }
  std::ostringstream text;
  text << in.rdbuf();
  SettingsResult r = ParseSettings(text.str(), path);
  // Set whether or not the text parsed, so the caller can still log what was changed on disk.
  r.created = created;
  r.notices = std::move(notices);
  return r;
}

namespace {

// The key of a `key = value` line, "" for any other line.
std::string KeyOf(const std::string& line) {
  std::string t = Trim(line);
  // A commented-out "# xdpi = 0" counts as no key, so it is kept and a live line is added instead.
  if (t.empty() || t.front() == '#' || t.front() == '[') return "";
  size_t eq = t.find('=');
  return eq == std::string::npos ? "" : Trim(t.substr(0, eq));
}

bool IsHeader(const std::string& line) {
  std::string t = Trim(line);
  return !t.empty() && t.front() == '[';
}

std::string DensityLine(const char* key, double value) {
  char text[96];
  // The fixed decimals make the value a TOML float: 160.5 becomes "xdpi = 160.5000", which
  // NonNegativeNumber reads back.
  std::snprintf(text, sizeof text, "%s = %.4f        # measured with the card outline", key, value);
  return text;
}

}  // namespace

std::string WithDisplayDensity(const std::string& text, double xdpi, double ydpi) {
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    // getline drops the "\n" and the loop at the end puts one after each line, so the result ends
    // in a newline even if the input did not.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  // One past the last index stands for "no [device] header found".
  size_t header = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string t = Trim(lines[i]);
    // Compares only the start of the line, so a header followed by a comment is found too.
    if (t.rfind("[device]", 0) == 0) {
      header = i;
      break;
    }
  }
  if (header == lines.size()) {
    lines.push_back("[device]");
    header = lines.size() - 1;
  }
  // Becomes the index just past the section: the next header, or the end of the text.
  size_t end = header + 1;
  while (end < lines.size() && !IsHeader(lines[end])) ++end;
  bool xDone = false, yDone = false;
  for (size_t i = header + 1; i < end; ++i) {
    const std::string key = KeyOf(lines[i]);
    if (key == "xdpi") {
      lines[i] = DensityLine("xdpi", xdpi);
      xDone = true;
    } else if (key == "ydpi") {
      lines[i] = DensityLine("ydpi", ydpi);
      yDone = true;
    }
  }
  std::vector<std::string> added;
  if (!yDone) added.push_back(DensityLine("ydpi", ydpi));
  if (!xDone) added.push_back(DensityLine("xdpi", xdpi));
  // Inserting at `end` keeps the new keys inside [device]. With "[device]", "channel = 3000",
  // "[web]" the header is 0 and `end` is 2, so ydpi and xdpi land at 2 and 3 and "[web]" moves to
  // 4.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), added.begin(), added.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::string SaveDisplayDensity(const std::string& path, double xdpi, double ydpi) {
  namespace fs = std::filesystem;
  // Phrased as a negated range so that nan is refused too. Zero is refused although the file
  // format allows it, because there it means that no calibrated value is set.
  if (!(xdpi > 0 && xdpi <= 100000 && ydpi > 0 && ydpi <= 100000))
    return path + ": a display density must be above 0 and at most 100000";
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ":0: (file): cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  // A file that does not parse is the user's to mend: it is never rewritten.
  SettingsResult before = ParseSettings(text.str(), path);
  if (!before.settings) return before.error + " (the file is left as it is)";
  const std::string updated = WithDisplayDensity(text.str(), xdpi, ydpi);
  // Checks the edited text before anything is written. If the file gives device as an inline
  // table, for instance, the edit appends a second [device], which the parser rejects, and the
  // file stays untouched.
  SettingsResult after = ParseSettings(updated, path);
  if (!after.settings) return after.error + " (the file is left as it is)";
  // Beside and renamed: a crash or a full disk never leaves a half-written settings file.
  const std::string temp = path + ".new";
  // WritePrivate removes its own partial file, so there is nothing to clean up on this path.
  if (const int error = WritePrivate(temp, updated); error != 0)
    return path + ":0: (file): cannot be written: " + std::strerror(error);
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return path + ":0: (file): cannot be written: " + ec.message();
  }
  return "";
}

}  // namespace desktop
