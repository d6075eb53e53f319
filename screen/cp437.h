#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace colsift {

// The Unicode glyph a PC text screen shows for a code page 437 byte. Codes 1-31 are their PC
// picture glyphs (16 is the marker, 24-27 the arrows); code 0 shows as a blank cell.
char32_t Cp437Glyph(uint8_t code);

// The code page 437 byte whose glyph a character is (128-255, then 1-31), or -1.
int Cp437FromGlyph(char32_t glyph);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t code_point);

// Code page 437 bytes as UTF-8 glyphs, one glyph a byte.
std::string Cp437ToUtf8(std::string_view cp437);

// UTF-8 text as code page 437 bytes: ASCII as itself, any other character as the byte of its
// glyph; nothing when a character has no glyph there or the text is not UTF-8.
std::optional<std::string> Cp437FromUtf8(std::string_view utf8);

}  // namespace colsift
