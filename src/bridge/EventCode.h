// The event codes of the host-activity bridge and the constants its records use.
#pragma once

#include <cstdint>

namespace bridge {

struct EventCode {
  static constexpr std::int32_t EVENT_INIT_GAME = 100;        // answered with "channel"
  static constexpr std::int32_t EVENT_GET_LOCAL_VIDEO = 101;  // answered with "mVideoInfos"
  static constexpr std::int32_t EVENT_GET_DEVICE_DPI = 102;   // answered with the screen facts
  static constexpr std::int32_t EVENT_WX_SHARE = 103;         // answered; the answer is logged
  static constexpr std::int32_t EVENT_OPEN_FOLDER = 104;      // "path"
  static constexpr std::int32_t EVENT_OPEN_SETTING = 105;
  static constexpr std::int32_t EVENT_OPEN_APP = 106;  // "appName"; host answers "ErrorMsg"
  static constexpr std::int32_t EVENT_KEY_CODE = 107;  // host to application: "keyCode"
  static constexpr std::int32_t EVENT_COPY = 108;      // "str"
};

// Where a share goes.
struct WXScene {
  static constexpr std::int32_t WXSceneSession = 0;  // a chat
  static constexpr std::int32_t WXSceneTimeline = 1;
  static constexpr std::int32_t WXSceneFavorite = 2;
  static constexpr std::int32_t WXSceneSpecifiedContact = 3;
};

// The kinds of share.
struct WXSentType {
  static constexpr std::int32_t img = 0;
  static constexpr std::int32_t text = 1;
  static constexpr std::int32_t url = 2;
};

// Keys of one entry of the host's local video list ("mVideoInfos").
struct GetPhoneVideoInfo {
  static constexpr const char* id = "id";
  static constexpr const char* data = "data";
  static constexpr const char* size = "size";
  static constexpr const char* displayName = "displayName";
  static constexpr const char* title = "title";
  static constexpr const char* dateAdded = "dateAdded";
  static constexpr const char* dateModified = "dateModified";
  static constexpr const char* mimeType = "mimeType";
  static constexpr const char* duration = "duration";
  static constexpr const char* artist = "artist";
  static constexpr const char* album = "album";
  static constexpr const char* resolution = "resolution";
  static constexpr const char* description = "description";
  static constexpr const char* isPrivate = "isPrivate";
  static constexpr const char* tags = "tags";
  static constexpr const char* category = "category";
  static constexpr const char* latitude = "latitude";
  static constexpr const char* longitude = "longitude";
  static constexpr const char* dateTaken = "dateTaken";
  static constexpr const char* miniThumbMagic = "miniThumbMagic";
  static constexpr const char* bucketId = "bucketId";
  static constexpr const char* bucketDisplayName = "bucketDisplayName";
  static constexpr const char* bookmark = "bookmark";
  static constexpr const char* thumbnailData = "thumbnailData";
  static constexpr const char* kind = "kind";
  static constexpr const char* width = "width";
  static constexpr const char* height = "height";
};

}  // namespace bridge
