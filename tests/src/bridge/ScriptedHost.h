// A host activity for tests: records every request and answers by rule, on the next frame, some
// frames later, or never.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/HostActivity.h"

namespace testing_support {

class ScriptedHost : public engine::HostActivity {
 public:
  using Responder = std::function<nlohmann::ordered_json(const nlohmann::ordered_json& request)>;

  // Answers every request of `code` with what `responder` makes, delivered on the
  // (laterFrames + 1)-th Frame() after the request.
  void AnswerWith(int code, Responder responder, int laterFrames = 0) {
    rules[code] = {std::move(responder), laterFrames};
  }
  void AnswerWith(int code, nlohmann::ordered_json answer, int laterFrames = 0) {
    AnswerWith(
        code, [answer](const nlohmann::ordered_json&) { return answer; }, laterFrames);
  }
  // Requests of `code` get no answer.
  void NeverAnswer(int code) { rules.erase(code); }

  void ExecuteEvent(const std::string& json) override {
    raw.push_back(json);
    auto request = nlohmann::ordered_json::parse(json);
    requests.push_back(request);
    auto it = rules.find(request.value("EventCode", -1));
    if (it != rules.end()) scheduled.push_back({it->second.laterFrames, it->second.make(request)});
  }

  // One frame on the host's side: answers that are due are delivered to the receiver.
  void Frame() {
    std::vector<Scheduled> waiting;
    for (auto& s : scheduled) {
      if (s.framesLeft-- <= 0) {
        PostAnswer(s.answer.dump());
      } else {
        waiting.push_back(std::move(s));
      }
    }
    scheduled = std::move(waiting);
    DeliverAnswers();
  }

  std::vector<std::string> raw;
  std::vector<nlohmann::ordered_json> requests;

 private:
  struct Rule {
    Responder make;
    int laterFrames = 0;
  };
  struct Scheduled {
    int framesLeft;
    nlohmann::ordered_json answer;
  };
  std::map<int, Rule> rules;
  std::vector<Scheduled> scheduled;
};

}  // namespace testing_support
