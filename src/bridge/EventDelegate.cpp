/*
 * Turns the host's JSON answers into callback runs. Each frame the pump asks the host to deliver
 * what it has queued; the receiver set in the constructor passes each text to onEventDelegate,
 * which reads the code, runs the callbacks waiting for it and takes them off a static list.
 * Registering must come before the answer, since an answer that finds no callback is not kept for
 * later.
 */
#include "bridge/EventDelegate.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "bridge/EventCode.h"
#include "engine/Behaviour.h"
#include "engine/HostActivity.h"
#include "engine/Log.h"
#include "ui/ToastSink.h"

namespace bridge {
namespace {

std::uint64_t nextSerial = 0;

// Brings the host's queued answers in at the start of every frame, as the host's posts to the
// application's message loop would.
class AnswerPump : public engine::Behaviour {
 public:
  void Update() override {
    if (auto host = engine::HostActivity::Current()) host->DeliverAnswers();
  }
};

}  // namespace

// The characters are checked by hand because strtoll alone would read "12abc" as 12. " -7 " is
// trimmed to "-7" and gives -7; a blank text, a lone sign and "1.5" give none.
std::optional<std::int32_t> ParseDecimal(std::string text) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  if (text.empty()) return std::nullopt;
  std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (start == text.size()) return std::nullopt;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number. 2147483648 fits a long long and is caught by the INT32_MAX test instead.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> DecimalEntry(const nlohmann::ordered_json& answer, const char* key) {
  if (!answer.is_object()) return std::nullopt;
  auto it = answer.find(key);
  if (it == answer.end()) return std::nullopt;
  if (it->is_string()) return ParseDecimal(it->get<std::string>());
  // Going through the text puts numbers under the same range check as strings; 103.0 is held as a
  // float and gives none.
  if (it->is_number_integer()) return ParseDecimal(it->dump());
  return std::nullopt;
}

EventDelegate* EventDelegate::inst = nullptr;
std::vector<EventAction> EventDelegate::EventActionList;

EventDelegate::EventDelegate() {
  inst = this;
  auto* pump = engine::Runtime::Get().Create<AnswerPump>();
  pump_ = pump;
  pumpAlive_ = pump->Lifetime();
  if (auto host = engine::HostActivity::Current()) {
    // Reads inst instead of capturing this, so an answer that comes after the receiver has ended
    // is dropped.
    host->SetReceiver([](const std::string& json) {
      if (inst) inst->onEventDelegate(json);
    });
  }
}

EventDelegate::~EventDelegate() {
  // If a newer receiver has taken over inst, it keeps it.
  if (inst == this) inst = nullptr;
  // The runtime may have been reset (and the pump freed) before this receiver ends.
  if (!pumpAlive_.expired()) pump_->Destroy();
}

std::int32_t EventDelegate::SetReturnAction(std::int32_t code, EventCallback action) {
  EventActionList.push_back({code, std::move(action), ++nextSerial});
  return code;
}

void EventDelegate::onEventDelegate(const std::string& param) {
  engine::Log::Info("# onEventDelegate:" + param);
  nlohmann::ordered_json answer =
      nlohmann::ordered_json::parse(param, nullptr, /*allow_exceptions=*/false);
  if (answer.is_discarded()) {
    engine::Log::Error("host answer is not JSON, nothing dispatched: " + param);
    return;
  }
  const std::optional<std::int32_t> id = DecimalEntry(answer, "EventCode");
  if (!id) {
    engine::Log::Error("host answer without a decimal \"EventCode\", nothing dispatched: " + param);
    return;
  }
  engine::Log::Info("# Event ID:" + std::to_string(*id));

  // The walk uses the list as it was when the answer arrived: a callback that asks again for the
  // same code waits for the next answer.
  const std::vector<EventAction> waiting = EventActionList;
  for (const EventAction& entry : waiting) {
    if (entry.code != *id) continue;
    if (entry.action) entry.action(answer);
    // Removes by serial, not by code: with serials 4 and 5 waiting for 102, a callback that
    // registers serial 6 for 102 finds 6 still listed after both have gone.
    std::erase_if(EventActionList, [&](const EventAction& a) { return a.serial == entry.serial; });
  }

  // An id was read, so the answer is known to be an object and can be searched by key.
  if (*id == EventCode::EVENT_KEY_CODE) {
    auto key = answer.find("keyCode");
    if (key == answer.end() || !key->is_number_integer()) {
      engine::Log::Warning("host key event without an integer \"keyCode\"");
    }
  } else if (*id == EventCode::EVENT_OPEN_APP) {
    auto message = answer.find("ErrorMsg");
    if (message != answer.end() && message->is_string()) {
      ui::ToastSink::Toast(message->get<std::string>(), ui::ToastEnum::LENGTH_LONG);
    } else {
      engine::Log::Error("host error answer without an \"ErrorMsg\" text: " + param);
    }
  }
}

}  // namespace bridge
