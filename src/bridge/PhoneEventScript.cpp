/*
 * Builds each request as JSON text and passes it to Call, which gives it to the host activity held
 * since construction. Where an answer is wanted, the callback is registered with EventDelegate
 * first, so it is already waiting when the host gets the request. The answer comes back through
 * EventDelegate and not as a return value.
 */
#include "bridge/PhoneEventScript.h"

#include <utility>

#include "bridge/EventCode.h"
#include "bridge/EventObject.h"
#include "engine/HostActivity.h"
#include "engine/Log.h"

namespace bridge {

PhoneEventScript* PhoneEventScript::inst = nullptr;
std::string PhoneEventScript::siteAddress = "http://127.0.0.1:9480";

PhoneEventScript::PhoneEventScript() {
  inst = this;
  // Looked up once and kept: a host activity that becomes current later is not picked up by this
  // object.
  androidInstance = engine::HostActivity::Current();
  if (!androidInstance) {
    engine::Log::Error(std::string("初始化错误:") + "no host activity " + jc);
  }
}

PhoneEventScript::~PhoneEventScript() {
  if (inst == this) inst = nullptr;
}

// Without a host nothing is sent, yet a callback already registered for the request stays in the
// waiting list.
bool PhoneEventScript::Call(const std::string& param) {
  if (!androidInstance) return false;
  androidInstance->ExecuteEvent(param);
  return true;
}

void PhoneEventScript::Init(EventCallback action) {
  Call(EventObject(EventCode::EVENT_INIT_GAME, std::move(action)).ToJson());
}

void PhoneEventScript::LocalVideoList(EventCallback action) {
  Call(EventObject(EventCode::EVENT_GET_LOCAL_VIDEO, std::move(action)).ToJson());
}

void PhoneEventScript::GetScreenSize(EventCallback action) {
  Call(EventObject(EventCode::EVENT_GET_DEVICE_DPI, std::move(action)).ToJson());
}

// Inside the class the bare name WxShareImg means this method, hence bridge:: on the record type.
// SetReturnAction returns the code it was given, so one statement registers the callback and fills
// in the record.
void PhoneEventScript::WxShareImg(bridge::WxShareImg info, EventCallback action) {
  info.EventCode = EventObject::SetReturnAction(EventCode::EVENT_WX_SHARE, std::move(action));
  Call(info.ToJson().dump());
}

void PhoneEventScript::WxShareText(bridge::WxShareText info, EventCallback action) {
  info.EventCode = EventObject::SetReturnAction(EventCode::EVENT_WX_SHARE, std::move(action));
  Call(info.ToJson().dump());
}

void PhoneEventScript::WxShareUrl(bridge::WxShareUrl info, EventCallback action) {
  info.EventCode = EventObject::SetReturnAction(EventCode::EVENT_WX_SHARE, std::move(action));
  Call(info.ToJson().dump());
}

bridge::WxShareUrl PhoneEventScript::FixedShare() {
  bridge::WxShareUrl share;
  share.sendScene = WXScene::WXSceneSession;
  share.ImgUrl = "icon.png";
  // downloadPage begins with a slash, so trailing ones are dropped from the site: one ending in
  // "//" still gets a single slash before "download".
  std::string site = siteAddress;
  while (!site.empty() && site.back() == '/') site.pop_back();
  share.url = site + downloadPage;
  share.title = "Ovisel护眼";
  share.description = "缓解眼疲劳，近视防控计划专家！";
  share.width = 256;
  share.height = 256;
  return share;
}

std::optional<std::int32_t> PhoneEventScript::ReadChannel(const nlohmann::ordered_json& answer) {
  // The host may send 3 or "3"; both give 3.
  auto channel = DecimalEntry(answer, "channel");
  if (!channel) {
    engine::Log::Error("host answer to event 100 without a decimal \"channel\": " + answer.dump());
  }
  return channel;
}

void PhoneEventScript::ShareUrl() {
  WxShareUrl(FixedShare(),
             [](const nlohmann::ordered_json& answer) { engine::Log::Info(answer.dump()); });
}

void PhoneEventScript::OpenFolder(const std::string& fild) {
  EventObject request(EventCode::EVENT_OPEN_FOLDER);
  request.Set("path", fild);
  Call(request.ToJson());
}

void PhoneEventScript::OpenSetting() {
  Call(EventObject(EventCode::EVENT_OPEN_SETTING).ToJson());
}

// No callback is registered here: EventDelegate itself shows the host's "ErrorMsg" as a toast.
void PhoneEventScript::OpenApp(const std::string& appName) {
  EventObject request(EventCode::EVENT_OPEN_APP);
  request.Set("appName", appName);
  Call(request.ToJson());
}

void PhoneEventScript::Copy(const std::string& str) {
  EventObject request(EventCode::EVENT_COPY);
  request.Set("str", str);
  Call(request.ToJson());
}

}  // namespace bridge
