// A scripted account server for the transport and request tests: a fresh runtime, the transport
// with test settings, captured log lines and toasts, and helpers that build masked replies.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/AccountSettings.h"
#include "account/MessagePack.h"
#include "account/WWW.h"
#include "account/wire/Wire.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "ui/ToastSink.h"

namespace accounttest {

constexpr std::uint8_t kMask = 0xA7;  // not the default, so a hard-wired mask shows

inline Http2::AccountSettings TestSettings() {
  Http2::AccountSettings s;
  s.serverHost = "accounts.test";
  s.serverPort = 9494;
  s.caFile = "/etc/ovisel-test/ca.pem";
  s.wireMask = kMask;
  s.storageAccessKey = std::string(40, 'K');
  s.storageSecretKey = "0123456789abcdefghijABCDEFGHIJ0123456789";
  s.webSite = "http://pages.test:9480";
  return s;
}

// A masked reply body for [code, message, data].
inline std::vector<std::uint8_t> Reply(int code, const std::string& message,
                                       const nlohmann::json& data = nlohmann::json::array()) {
  return wire::EncodeReply(code, message, data, kMask);
}

// Any JSON value as a masked MessagePack body.
inline std::vector<std::uint8_t> MaskedValue(const nlohmann::json& value) {
  auto body = nlohmann::json::to_msgpack(value);
  wire::Mask(body, kMask);
  return body;
}

inline engine::WebResponse Ok(std::vector<std::uint8_t> body) {
  engine::WebResponse r;
  r.result = engine::WebResult::Success;
  r.responseCode = 200;
  r.body = std::move(body);
  return r;
}

inline engine::WebResponse Status(long code) {
  engine::WebResponse r;
  r.result = code >= 400 ? engine::WebResult::ProtocolError : engine::WebResult::Success;
  r.responseCode = code;
  return r;
}

inline engine::WebResponse NoConnection() {
  engine::WebResponse r;
  r.result = engine::WebResult::ConnectionError;
  r.responseCode = 0;
  r.error = "connection refused";
  return r;
}

// A full 13-element login data array.
inline nlohmann::json LoginData(const std::string& userId = "10001",
                                const std::string& token = "tok-5f1e") {
  wire::LoginCallBack r;
  r.用户id = userId;
  r.用户令牌 = token;
  r.令牌有效期 = 1'700'086'400;
  r.当前服务器时间 = 1'700'000'000;
  r.用户名称 = "小明";
  r.用户性别 = 1;
  r.用户出生年月日时间戳 = 1'400'000'000;
  r.用户学校 = "实验小学";
  r.用户班级 = "三(2)班";
  r.用户联系方式 = "13800000000";
  r.教师名字 = "王老师";
  r.教师联系方式 = "13900000000";
  r.儿童锁 = 0;
  return wire::LoginData(r);
}

class AccountTest : public ::testing::Test {
 protected:
  // Answers requests until a test sets another handler; by default everything stays unanswered
  // (held) and the test replies with transport->Reply().
  std::function<bool(const engine::WebRequest&, engine::WebResponse&)> handler;

  void SetUp() override {
    toasts.clear();
    toastTimes.clear();
    handler = nullptr;
    engine::Runtime::Reset();
    transport = std::make_shared<engine::ScriptedWebTransport>(
        [this](const engine::WebRequest& request, engine::WebResponse& response) {
          return handler ? handler(request, response) : false;
        });
    engine::WebRequest::SetTransport(transport);
    Http2::AccountSettings::Use(TestSettings());
    Http2::RegisterFormatters();
    www = std::make_unique<Http2::WWW>();
    engine::Log::SetQuiet(true);
    engine::Log::StartCapture();
    engine::Log::ClearCapture();
    ui::ToastSink::Install([this](const std::string& msg, std::int32_t ms) {
      toasts.push_back(msg);
      toastTimes.push_back(ms);
    });
  }

  void TearDown() override {
    ui::ToastSink::Install({});
    engine::Log::StopCapture();
    www.reset();
    engine::Runtime::Reset();
    engine::WebRequest::SetTransport(nullptr);
    Http2::AccountSettings::Use({});
  }

  // Runs frames of 1/30 s.
  void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) engine::Runtime::Get().Step(1.0 / 30);
  }

  int LogCount(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : engine::Log::Captured())
      if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  std::vector<std::uint8_t> SentBody(std::size_t i) const {
    const auto& b = transport->sent().at(i).body;
    return std::vector<std::uint8_t>(b.begin(), b.end());
  }

  std::shared_ptr<engine::ScriptedWebTransport> transport;
  std::unique_ptr<Http2::WWW> www;
  std::vector<std::string> toasts;
  std::vector<std::int32_t> toastTimes;
};

}  // namespace accounttest
