/*
 * Decides whether the web site offers a newer version. Read turns the version file into a
 * LatestVersion or nothing, and Judge compares that with the program's own version through
 * Compare. Read and Compare both rely on Parts to split the dotted text.
 */
#include "menus/VersionCheck.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

#ifndef OVISEL_VERSION
#error "OVISEL_VERSION is set by the build from the project's version"
#endif

namespace menus {
namespace {

// Splits "0.10" into 0 and 10. Each part must be a whole, non-negative number that fits a long, so
// "1..2", "1.", "v1", "1.2b" and an empty text all give nothing.
std::optional<std::vector<long>> Parts(std::string_view text) {
  std::vector<long> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const auto part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    long value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) {
      return std::nullopt;
    }
    parts.push_back(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

std::string VersionCheck::Own() {
  return OVISEL_VERSION;
}

std::optional<LatestVersion> VersionCheck::Read(std::string_view json) {
  // The false argument makes malformed JSON come back as a discarded value instead of an
  // exception, and the object test below rejects it.
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object() || !doc.contains("version") || !doc["version"].is_string()) {
    return std::nullopt;
  }
  LatestVersion latest;
  latest.version = doc["version"].get<std::string>();
  if (!Parts(latest.version)) return std::nullopt;
  latest.page = doc.value("page", std::string("/download/"));
  // An empty path or one without a leading slash becomes the default page.
  if (latest.page.empty() || latest.page.front() != '/') latest.page = "/download/";
  return latest;
}

int VersionCheck::Compare(std::string_view a, std::string_view b) {
  // A text that Parts rejects becomes an empty list and so counts as all zeros: equal to "0.0" and
  // older than "0.1".
  const auto pa = Parts(a).value_or(std::vector<long>{});
  const auto pb = Parts(b).value_or(std::vector<long>{});
  for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const long x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

UpdateVerdict VersionCheck::Judge(const std::optional<LatestVersion>& latest,
                                  std::string_view own) {
  if (!latest) return UpdateVerdict::CheckFailed;
  return Compare(latest->version, own) > 0 ? UpdateVerdict::NewerAvailable
                                           : UpdateVerdict::UpToDate;
}

}  // namespace menus
