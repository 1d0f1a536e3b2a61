/*
 * Writes each share record as a JSON object. ordered_json keeps keys in the order they are first
 * assigned, so the order of the lines is the order in the text sent to the host, and moving a line
 * changes that text.
 */
#include "bridge/WxShare.h"

namespace bridge {

nlohmann::ordered_json WxShareImg::ToJson() const {
  nlohmann::ordered_json j;
  j["ShareCode"] = ShareCode;
  j["EventCode"] = EventCode;
  j["type"] = type;
  j["sendScene"] = sendScene;
  j["ImgUrl"] = ImgUrl;
  j["width"] = width;
  j["height"] = height;
  return j;
}

nlohmann::ordered_json WxShareText::ToJson() const {
  nlohmann::ordered_json j;
  j["ShareCode"] = ShareCode;
  j["EventCode"] = EventCode;
  j["type"] = type;
  j["sendScene"] = sendScene;
  j["title"] = title;
  return j;
}

nlohmann::ordered_json WxShareUrl::ToJson() const {
  nlohmann::ordered_json j;
  j["ShareCode"] = ShareCode;
  j["EventCode"] = EventCode;
  j["type"] = type;
  j["sendScene"] = sendScene;
  j["ImgUrl"] = ImgUrl;
  j["url"] = url;
  j["title"] = title;
  j["description"] = description;
  j["width"] = width;
  j["height"] = height;
  return j;
}

}  // namespace bridge
