#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace colsift {

// Mode "E": the letter of a type code ("C" for 1, "N" for 2, " " otherwise).
// Any other mode is read as a letter, the code ignored: "C" gives "1", "N" gives "2",
// anything else " ". Letters are compared exactly.
std::string TypeLetter(int16_t code, std::string_view mode);

}  // namespace colsift
