// Reading and writing the largest stored value, the user list: 4 users with 1,000 acuity tests
// each (about 0.5 MB of JSON). Every read decrypts and decodes afresh, as the screens do.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/SaveData.h"
#include "data/UserInfoMod.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace {

// Every field is computed from the user and test indexes, so each run stores identical data and
// timings stay comparable.
data::UserInfoLst MakeFamily() {
  data::UserInfoLst family;
  family.index = 1;
  for (int u = 0; u < 4; ++u) {
    data::UserInfo user;
    user.name = "用户" + std::to_string(u);
    user.gender = u % 2 ? "女" : "男";
    // Birthdays lie 400 days apart, in seconds; the last user's, 1365926400, still fits a 32-bit
    // int.
    user.birthday = 1262246400 + u * 86400 * 400;
    user.height = 120 + u;
    user.bodyWeight = 30 + u;
    user.school = "实验小学";
    for (int t = 0; t < 1000; ++t) {
      data::UserTest test;
      test.glasses = t % 3 == 0;
      test.time = 1700000000 + t * 3600;
      test.distance = "1m";
      test.left = t % 14;
      test.right = (t + 3) % 14;
      // Integer division rounds down: t = 7 gives 7 and 10, so eyes is 8 and gets the first tip; t
      // = 12 gives 12 and 1, so 6 and the second.
      test.eyes = (test.left + test.right) / 2;
      test.tips = test.eyes >= 8 ? "视力良好，请继续保持" : "建议到医院进一步检查";
      user.list.push_back(test);
    }
    family.users.push_back(user);
  }
  return family;
}

// The in-memory store must be in place before the list is written, so the write lands there.
void Install() {
  engine::PlayerPrefs::Use(std::make_shared<engine::MemoryPlayerPrefs>());
  data::UserInfoMod::userInfoList(MakeFamily());
}

void BM_ReadUserInfoList(benchmark::State& state) {
  Install();
  // Needs the value Install() stored, since the result is dereferenced; taken before the loop, so
  // it is untimed.
  const auto size = data::SaveData::ReadText(data::UserInfoMod::keyUserInfoLst)->size();
  for (auto _ : state) {
    auto list = data::UserInfoMod::userInfoList();
    benchmark::DoNotOptimize(list);
  }
  state.counters["json_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ReadUserInfoList)->Unit(benchmark::kMillisecond);

void BM_WriteUserInfoList(benchmark::State& state) {
  Install();
  // Fetched once outside the loop, leaving only the storing overload timed.
  const auto family = data::UserInfoMod::userInfoList();
  for (auto _ : state) data::UserInfoMod::userInfoList(family);
}
BENCHMARK(BM_WriteUserInfoList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
