// The share records sent with event 103, written with their fields in a fixed order.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/EventCode.h"

namespace bridge {

// ShareCode tells the three records apart: 0 here, 1 for text, 2 for a url. type does not, since
// this record and WxShareUrl both carry 0.
struct WxShareImg {
  static constexpr std::int32_t ShareCode = 0;
  // Stays 0 until the send method in PhoneEventScript fills in the event code. The name hides
  // bridge::EventCode inside the struct.
  std::int32_t EventCode = 0;
  static constexpr std::int32_t type = 0;
  std::int32_t sendScene = WXScene::WXSceneSession;
  std::string ImgUrl;
  std::int32_t width = 0;
  std::int32_t height = 0;
  nlohmann::ordered_json ToJson() const;
};

// Carries its content in title alone, with no image or size keys.
struct WxShareText {
  static constexpr std::int32_t ShareCode = 1;
  std::int32_t EventCode = 0;
  static constexpr std::int32_t type = 1;
  std::int32_t sendScene = WXScene::WXSceneSession;
  std::string title;
  nlohmann::ordered_json ToJson() const;
};

struct WxShareUrl {
  static constexpr std::int32_t ShareCode = 2;
  std::int32_t EventCode = 0;
  static constexpr std::int32_t type = 0;
  std::int32_t sendScene = WXScene::WXSceneSession;
  std::string ImgUrl;
  std::string url;
  std::string title;
  std::string description;
  std::int32_t width = 0;
  std::int32_t height = 0;
  nlohmann::ordered_json ToJson() const;
};

}  // namespace bridge
