/*
 * Tests the shuffle in Tools::RandomSort and the forwarding of toast messages through
 * ui::ToastSink. The shuffle tests use fixed seeds, so a repeated run draws the same orders; the
 * toast test installs and removes the shared sink itself.
 */
#include "ui/Tools/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "engine/Log.h"
#include "ui/ToastSink.h"

namespace {

using ui::Tools::Tools;

TEST(RandomSortTest, KeepsTheElementsAndLeavesTheInputAlone) {
  std::mt19937 generator(7);
  EXPECT_TRUE(Tools::RandomSort(std::vector<int>{}, generator).empty());
  EXPECT_EQ(Tools::RandomSort(std::vector<std::string>{"x"}, generator),
            std::vector<std::string>{"x"});

  const std::vector<int> input = {1, 2, 3, 4, 5, 6, 7, 8};
  const auto copy = input;
  auto sorted = Tools::RandomSort(input, generator);
  EXPECT_EQ(input, copy);
  // Sorting the result back to the input shows that no element was lost or doubled, whatever order
  // was drawn.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, input);
}

TEST(RandomSortTest, EveryOrderIsEquallyLikely) {
  std::mt19937 generator(12345);
  std::map<std::vector<int>, int> seen;
  const int trials = 6000;
  for (int i = 0; i < trials; ++i) ++seen[Tools::RandomSort(std::vector<int>{1, 2, 3}, generator)];
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) {
    // With 6000 trials over 6 orders one count has a standard deviation of about 29, so 150 either
    // way is about five of them.
    EXPECT_GT(count, 850);  // 1000 expected; a biased insertion lands far outside this band
    EXPECT_LT(count, 1150);
  }
}

TEST(RandomSortTest, TheDefaultUsesTheEngineGenerator) {
  const std::vector<int> input = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  engine::Random::Seed(99);
  const auto first = Tools::RandomSort(input);
  engine::Random::Seed(99);  // a seeded run repeats its orders
  EXPECT_EQ(Tools::RandomSort(input), first);
}

TEST(ToastSinkTest, ForwardsTheTextAndTimeOrLogsWhenNoPanelIsInstalled) {
  engine::Log::StartCapture();
  engine::Log::ClearCapture();
  ui::ToastSink::Install(nullptr);
  EXPECT_FALSE(ui::ToastSink::Toast("请求失败"));
  EXPECT_TRUE(engine::Log::Contains("请求失败"));

  std::vector<std::pair<std::string, int>> shown;
  ui::ToastSink::Install([&](const std::string& msg, std::int32_t ms) {
    shown.push_back({msg, ms});
  });
  EXPECT_TRUE(ui::ToastSink::Toast("信息录入成功"));
  // An empty text is forwarded like any other; without a second argument, as in the call above,
  // the time is 3500 ms.
  EXPECT_TRUE(ui::ToastSink::Toast("", ui::ToastEnum::LENGTH_SHORT));
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{{"信息录入成功", 3500}, {"", 2000}}));
  // The installed lambda refers to the local shown, so it has to go before the test returns.
  ui::ToastSink::Install(nullptr);
  engine::Log::StopCapture();
}

}  // namespace
