/*
 * Decodes screen facts from JSON and checks the values, the defaults that fill gaps, the
 * conversion of millimetres to pixels and the log text. Both tests start and clear log capture
 * before the call under test, so that Contains sees only that test's messages, and stop it at the
 * end. The second also empties the shared Screen::inst on both sides, since a static record would
 * outlast the test.
 */
#include "ui/Tools/Screen.h"

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

using ui::Tools::Screen;

TEST(ScreenTest, DecodesByFieldNameKeepingDefaultsForMissingOrBadFields) {
  engine::Log::StartCapture();
  engine::Log::ClearCapture();
  const auto answer = nlohmann::ordered_json::parse(R"({
      "screenWidth": 2400, "screenHight": "1080", "ydpi": 401.5,
      "xdpi": "wide", "screenInches": 6.5, "unknown": 1 })");
  const Screen screen = Screen::FromJson(answer);
  EXPECT_FLOAT_EQ(screen.screenWidth, 2400);
  EXPECT_FLOAT_EQ(screen.screenHight, 1080);  // decimal text is accepted
  EXPECT_FLOAT_EQ(screen.ydpi, 401.5f);
  EXPECT_FLOAT_EQ(screen.xdpi, 480);  // not a number: default kept, error logged
  EXPECT_TRUE(engine::Log::Contains("\"xdpi\" is not a number"));
  EXPECT_DOUBLE_EQ(screen.screenInches, 6.5);
  EXPECT_DOUBLE_EQ(screen.screenInchesX, 2.25);  // missing: default
  EXPECT_DOUBLE_EQ(screen.screenInchesY, 2.25);

  // An array has no field names to look up; decoding still returns a record with the default 480.
  const Screen fromNonObject = Screen::FromJson(nlohmann::ordered_json::array({1, 2}));
  EXPECT_FLOAT_EQ(fromNonObject.ydpi, 480);
  engine::Log::StopCapture();
}

TEST(ScreenTest, HostFactsReplaceTheRecordAndAreLoggedInFieldOrder) {
  engine::Log::StartCapture();
  engine::Log::ClearCapture();
  Screen::inst.reset();
  Screen::OnHostFacts(nlohmann::ordered_json::parse(R"({"ydpi": 254})"));
  ASSERT_TRUE(Screen::inst);
  EXPECT_FLOAT_EQ(Screen::inst->GetMMY(10), 100);  // 254 px per inch = 10 px per mm
  EXPECT_FLOAT_EQ(Screen::inst->GetMMY(0), 0);
  auto first = Screen::inst;
  Screen::OnHostFacts(nlohmann::ordered_json::parse(R"({"ydpi": 508})"));
  // The copy in first keeps the old record alive, so a new address proves a new record and not an
  // edit in place.
  EXPECT_NE(Screen::inst, first);
  EXPECT_FLOAT_EQ(Screen::inst->GetMMY(1), 20);
  EXPECT_TRUE(engine::Log::Contains(
      R"({"screenWidth":1920.0,"screenHight":1080.0,"xdpi":480.0,"ydpi":508.0,)"
      R"("screenInchesX":2.25,"screenInchesY":2.25,"screenInches":4.589389801025391})"));
  Screen::inst.reset();
  engine::Log::StopCapture();
}

}  // namespace
