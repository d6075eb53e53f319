#pragma once

#include <cstdint>

#include "settings/conversion_settings.h"

// The type codes as a table shows them, for short tables of conversion cases.
namespace colsift::testing {

inline constexpr int16_t C = kTypeCharacter;
inline constexpr int16_t N = kTypeNumeric;
inline constexpr int16_t kPlain = kTypeNone;

}  // namespace colsift::testing
