#pragma once

#include <string>

#include "screen/console.h"
#include "screen/keys.h"

namespace colsift {

enum class Prompt { kParameterFile, kInputFile, kOutputFile, kPrint };

// The longest name any prompt takes.
inline constexpr int kNameMaxLength = 40;

// Draws the prompt's box and lines, writes the marker and runs the name field; `text` gets the
// accepted name. Returns how the field ended.
KeyResult RunPrompt(Console& console, Prompt prompt, std::string& text);

}  // namespace colsift
