// The logical keys of every value the application keeps. They decide both where a value is filed
// and how it is encrypted, so they never change once an installation has written them.
#pragma once

#include <array>
#include <string_view>

namespace data::keys {

inline constexpr std::string_view kAudioSwitch = "ovisel.setting.audio";
inline constexpr std::string_view kMusicSwitch = "ovisel.setting.music";
inline constexpr std::string_view kVibrateSwitch = "ovisel.setting.vibrate";
inline constexpr std::string_view kQualitySettings = "ovisel.setting.quality";
inline constexpr std::string_view kPrivateSwitch = "ovisel.private.show";
inline constexpr std::string_view kUserTestInfo = "ovisel.user.trainingRecords";
inline constexpr std::string_view kUserInfoLst = "ovisel.user.list";

// Best results of the games' result screens.
inline constexpr std::string_view kColorLevel = "ovisel.best.color.level";
inline constexpr std::string_view kDistinguishLevel = "ovisel.best.distinguish.level";
inline constexpr std::string_view kGaborLevel = "ovisel.best.gabor.level";
inline constexpr std::string_view kShuttleLevel = "ovisel.best.shuttle.level";
inline constexpr std::string_view kTrainingFraction = "ovisel.best.training.fraction";
// One per postpone game type 0, 1, 2.
inline constexpr std::array<std::string_view, 3> kPostponeFractionLst = {
    "ovisel.best.postpone.fraction.0", "ovisel.best.postpone.fraction.1",
    "ovisel.best.postpone.fraction.2"};

// The remembered login (phone number only).
inline constexpr std::string_view kRememberedLogin = "ovisel.login.remembered";

}  // namespace data::keys
