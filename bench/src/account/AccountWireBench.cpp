// The cost of one login round on the client side: serializing and masking the login record, then
// unmasking, decoding and reading a 13-element login reply.
#include <benchmark/benchmark.h>

#include "account/AccountRequests.h"
#include "account/MessagePack.h"
#include "account/ReplyReading.h"
#include "account/WWW.h"
#include "account/wire/Wire.h"
#include "data/MD5.h"

namespace {

using namespace Http2;

// Builds the reply as the server would send it. The mask must be the one later given to
// DecodeReply.
wire::Bytes LoginReply(std::uint8_t mask) {
  wire::LoginCallBack r;
  r.用户id = "1000234";
  r.用户令牌 = std::string(64, 'f');
  // The token expires 86,400 seconds, one day, after the server time set on the next line.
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
  return wire::EncodeReply(200, "登录成功", wire::LoginData(r), mask);
}

void BM_LoginEncodeAndReplyDecode(benchmark::State& state) {
  // The settings are put in place before the request body is built, since BodyFromSerialized is
  // given no mask of its own.
  AccountSettings settings;
  settings.wireMask = 90;
  AccountSettings::Use(settings);
  RegisterFormatters();
  WWW www;
  const UserPhoneLoginRequestScript::Send record{
      "13800000000", data::MD5::EncryptString("a-password"),
      "3f2a9c0e5b7d41e8a6c2f0b9d8e7a6c5b4a39281706f5e4d3c2b1a0998877665"};
  // Encoded once outside the loop, so the server's share of the work is not timed.
  const wire::Bytes reply = LoginReply(settings.wireMask);
  for (auto _ : state) {
    wire::Bytes body = www.BodyFromSerialized(MessagePackSerializer::Serialize(record));
    benchmark::DoNotOptimize(body.data());
    auto decoded = wire::DecodeReply(reply, settings.wireMask);
    std::string problem;
    // Index 2 picks the login data, which EncodeReply was given third, after the code and the
    // message.
    auto data = ReadLoginData((*decoded)[2], problem);
    benchmark::DoNotOptimize(data);
  }
}
// Five repetitions are run and only their aggregates, such as mean and standard deviation, are
// printed.
BENCHMARK(BM_LoginEncodeAndReplyDecode)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
