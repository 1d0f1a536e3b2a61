/*
 * Turns the catalogue's JSON text into VideoInfo items and rejects the first fault with a
 * CatalogueError that names the item. ParseCatalogue and ParseEyesVideo each parse the text,
 * create one Reader and add their own rules after Reader::Item has checked the fields. Item calls
 * itself for children, and the Reader's key set is shared by these calls, which makes a repeated
 * key visible across the whole resource.
 */
#include "video/VideoInfo.h"

#include <limits>
#include <set>

#include <nlohmann/json.hpp>

namespace video {
namespace {

using Json = nlohmann::json;

// Title returns a reference, so the empty result needs an object that outlives the call.
const std::string kEmpty;

// Holds the state of one parse: the name used in errors and the playable keys seen so far. A new
// Reader is needed for each resource, or keys of one would clash with those of another. `resource`
// is only a view, so its text must outlive the Reader.
struct Reader {
  std::string_view resource;
  std::set<std::int32_t> keys;

  [[noreturn]] void Fail(const std::string& item, const std::string& fault) const {
    throw CatalogueError(std::string(resource), item, fault);
  }

  std::string Text(const Json& object, const char* field, const std::string& item) const {
    auto it = object.find(field);
    // A field that is absent reads as empty, but one that is present with another type, null
    // included, is an error.
    if (it == object.end()) return {};
    if (!it->is_string()) Fail(item, std::string("\"") + field + "\" is not a text");
    return it->get<std::string>();
  }

  // `range` is the key range of the entry the item is reached from; none for the eyes video,
  // whose key is checked by the caller.
  VideoInfo Item(const Json& object, const std::string& item, std::optional<std::int32_t> entry) {
    if (!object.is_object()) Fail(item, "the item is not a JSON object");
    static const std::set<std::string> known = {"title", "img",  "type", "videoIndex",
                                                "url",   "path", "child"};
    // Refusing unknown fields makes a misspelt optional name such as "ulr" an error instead of a
    // silently empty value.
    for (const auto& [key, value] : object.items()) {
      if (!known.count(key)) Fail(item, "unknown field \"" + key + "\"");
    }
    // Checked before the at() calls below, which would otherwise throw the JSON library's own
    // exception without naming the item.
    for (const char* required : {"title", "img", "type", "videoIndex"}) {
      if (!object.contains(required)) Fail(item, std::string("\"") + required + "\" is missing");
    }
    VideoInfo info;
    const Json& title = object.at("title");
    if (!title.is_array() || title.size() != 2)
      Fail(item, "\"title\" must hold two texts: the title and a second line");
    for (const Json& line : title) {
      if (!line.is_string())
        Fail(item, "\"title\" must hold two texts: the title and a second line");
      info.title.push_back(line.get<std::string>());
    }
    if (info.title[0].empty()) Fail(item, "the title is empty");

    info.img = Text(object, "img", item);
    if (info.img.rfind("ui://", 0) != 0 || info.img.size() <= 5)
      Fail(item, "\"img\" is not a UI package item address (ui://...)");

    const Json& type = object.at("type");
    std::optional<VideoEnum> kind;
    // A type written as 2.0 or "2" is no JSON integer; `kind` stays empty and the item fails just
    // as for a number outside the enum.
    if (type.is_number_integer()) kind = VideoEnumFrom(type.get<std::int64_t>());
    if (!kind) Fail(item, "unknown type " + type.dump());
    info.type = *kind;

    const Json& key = object.at("videoIndex");
    if (!key.is_number_integer()) Fail(item, "\"videoIndex\" is not an integer");
    // Read as 64 bits so that the range is tested before narrowing: 3000000000 is reported rather
    // than wrapped to a negative key.
    const std::int64_t k = key.get<std::int64_t>();
    if (k < 0 || k > std::numeric_limits<std::int32_t>::max())
      Fail(item, "\"videoIndex\" " + key.dump() + " is out of range");
    info.videoIndex = static_cast<std::int32_t>(k);
    // Entry 0 allows keys 100..199 and entry 1 allows 200..299, so EntryOfKey leads from a key
    // back to its entry.
    if (entry) {
      const std::int32_t first = FirstKeyOf(*entry);
      if (info.videoIndex < first || info.videoIndex > first + 99)
        Fail(item, "\"videoIndex\" " + std::to_string(info.videoIndex) + " is outside " +
                       std::to_string(first) + ".." + std::to_string(first + 99) +
                       ", the keys of entry " + std::to_string(*entry));
    }
    // Items of type Child and NotYetOpen still need a key in range, but they do not claim it, so
    // it may equal another item's key.
    const bool playable = info.type != VideoEnum::Child && info.type != VideoEnum::NotYetOpen;
    if (playable && !keys.insert(info.videoIndex).second)
      Fail(item, "\"videoIndex\" " + std::to_string(info.videoIndex) +
                     " is already the key of another item");

    info.url = Text(object, "url", item);
    if (!info.url.empty() && info.url.rfind("http://", 0) != 0 &&
        info.url.rfind("https://", 0) != 0)
      Fail(item, "\"url\" is neither an http:// nor an https:// address");
    info.path = Text(object, "path", item);
    if (!info.path.empty()) {
      // The size test refuses a name that is nothing but ".mp4".
      const bool mp4 = info.path.size() > 4 && info.path.ends_with(".mp4");
      // Absolute paths, backslashes and any ".." are refused, even a ".." within a name such as
      // "a..b.mp4".
      if (!mp4 || info.path.front() == '/' || info.path.find("..") != std::string::npos ||
          info.path.find('\\') != std::string::npos)
        Fail(item, "\"path\" must be an .mp4 file inside the asset folder");
    }
    if ((info.type == VideoEnum::D2 || info.type == VideoEnum::D3) && !info.HasUrl() &&
        !info.HasPath())
      Fail(item, "a video item needs a \"url\" or a \"path\"");

    // "child" is optional even for type Child, whose list then stays empty.
    if (auto it = object.find("child"); it != object.end()) {
      if (info.type != VideoEnum::Child) Fail(item, "only an item of type Child (2) has \"child\"");
      if (!it->is_array()) Fail(item, "\"child\" is not a JSON array");
      // The same `entry` is passed down, so items at every depth share the key range of their
      // top-level entry. The name grows with the depth, as in "[1].child[3]".
      for (std::size_t i = 0; i < it->size(); ++i)
        info.child.push_back(Item((*it)[i], item + ".child[" + std::to_string(i) + "]", entry));
    }
    return info;
  }
};

// Converts the library's syntax error into a CatalogueError, with an empty item because the fault
// concerns the whole text.
Json Parse(std::string_view text, std::string_view resource) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw CatalogueError(std::string(resource), "", std::string("not valid JSON: ") + e.what());
  }
}

}  // namespace

std::optional<VideoEnum> VideoEnumFrom(std::int64_t value) {
  if (value < 0 || value >= kVideoEnumCount) return std::nullopt;
  return static_cast<VideoEnum>(value);
}

const std::string& VideoInfo::Title(std::size_t i) const {
  return i < title.size() ? title[i] : kEmpty;
}

CatalogueError::CatalogueError(std::string resource, std::string item, const std::string& fault)
    : std::runtime_error(resource + (item.empty() ? "" : " item " + item) + ": " + fault),
      resource_(std::move(resource)),
      item_(std::move(item)) {}

std::vector<VideoInfo> ParseCatalogue(std::string_view text, std::string_view resource) {
  const Json document = Parse(text, resource);
  Reader reader{resource, {}};
  if (!document.is_array()) reader.Fail("", "the catalogue is not a JSON array of items");
  if (document.size() < 2)
    reader.Fail("", "the catalogue needs at least two entries (the two training menus' lists)");
  std::vector<VideoInfo> config;
  for (std::size_t i = 0; i < document.size(); ++i) {
    const std::string item = "[" + std::to_string(i) + "]";
    // The position in the array is the entry number, so moving an entry also changes the keys its
    // items must carry.
    config.push_back(reader.Item(document[i], item, static_cast<std::int32_t>(i)));
    if (i < 2 && config.back().type != VideoEnum::Child)
      reader.Fail(item, "the first two entries are the training menus' lists: type Child (2)");
  }
  return config;
}

VideoInfo ParseEyesVideo(std::string_view text, std::string_view resource,
                         std::int32_t entryCount) {
  const Json document = Parse(text, resource);
  Reader reader{resource, {}};
  // Without an entry Item skips the key range, and the check on `entry` below takes its place.
  VideoInfo info = reader.Item(document, "(the eyes video)", std::nullopt);
  if (info.type != VideoEnum::D2 && info.type != VideoEnum::D3)
    reader.Fail("(the eyes video)", "the eyes video is of type D2 (0) or D3 (1)");
  const std::int32_t entry = EntryOfKey(info.videoIndex);
  // With five entries key 350 belongs to entry 2 and is refused, while 650 gives 5 and passes.
  // Keys below 100 give -1 and pass too.
  if (entry >= 0 && entry < entryCount)
    reader.Fail("(the eyes video)", "\"videoIndex\" " + std::to_string(info.videoIndex) +
                                        " would count towards catalogue entry " +
                                        std::to_string(entry));
  return info;
}

}  // namespace video
