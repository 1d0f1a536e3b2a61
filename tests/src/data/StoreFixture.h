// A fresh in-memory preference store, a fixed clock and a captured log for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "data/DataClock.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace data::testing {

// 2023-11-14 06:13:20 local, seconds since the time base.
inline constexpr std::int64_t kFixedNow = 1700000000;

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = std::make_shared<engine::MemoryPlayerPrefs>();
    engine::PlayerPrefs::Use(prefs);
    DataClock::Use([this] { return now; });
    engine::Log::SetQuiet(true);
    engine::Log::StartCapture();
  }
  void TearDown() override {
    engine::Log::StopCapture();
    DataClock::Use(nullptr);
    engine::PlayerPrefs::Use(nullptr);
  }

  bool LoggedError(std::string_view fragment) const {
    for (const auto& line : engine::Log::Captured()) {
      if (line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  std::shared_ptr<engine::MemoryPlayerPrefs> prefs;
  std::int64_t now = kFixedNow;
};

}  // namespace data::testing
