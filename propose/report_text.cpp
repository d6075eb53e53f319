/*
 * Judges what kind of text a report holds and lays its lines out in display columns. ExamineText
 * works on the raw bytes to choose a code page, with a reason and a confidence, and counts the
 * lines that need tab or form feed handling. LineCells then takes a code page and gives a line as
 * one byte a column, so that column positions can be compared whatever the encoding.
 */
#include "propose/report_text.h"

#include <utf8proc.h>

#include <cstdio>

namespace colsift::propose {
namespace {

// A broken sequence is forgiven only within the last three bytes, and only after at least one
// whole character beyond ASCII was read; a lone high byte is no proof of UTF-8.
bool ValidUtf8(const std::string& bytes, size_t& beyond_ascii) {
  beyond_ascii = 0;
  const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    if (data[i] < 0x80) {
      ++i;
      continue;
    }
    utf8proc_int32_t code_point;
    const utf8proc_ssize_t read = utf8proc_iterate(
        data + i, static_cast<utf8proc_ssize_t>(bytes.size() - i), &code_point);
    if (read <= 0) {
      // A character cut at the end of a sampled stretch is not a fault of the text.
      return bytes.size() - i < 4 && beyond_ascii > 0;
    }
    ++beyond_ascii;
    i += static_cast<size_t>(read);
  }
  return true;
}

// The cell for a character beyond ASCII: letters and digits read as text, the rest as a
// symbol that separates columns as a bar does.
char CellOf(utf8proc_int32_t code_point) {
  // Combining marks fall under the default too, but LineCells repeats this cell by the character's
  // width, so a mark of width 0 adds nothing.
  switch (utf8proc_category(code_point)) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
      return 'a';
    default:
      return '|';
  }
}

std::string Percent(size_t part, size_t whole) {
  char text[16];
  std::snprintf(text, sizeof text, "%zu", whole == 0 ? 0 : part * 100 / whole);
  return text;
}

}  // namespace

TextFindings ExamineText(const std::string& bytes, const std::vector<std::string>& lines) {
  TextFindings found;
  size_t control = 0;
  size_t beyond = 0;
  size_t box = 0;
  for (const unsigned char c : bytes) {
    if (c == 0 || (c < 32 && c != '\t' && c != '\r' && c != '\n' && c != '\f')) ++control;
    if (c >= 0x80) ++beyond;
    // Code page 437's single and double box lines and shades.
    if (c >= 0xB0 && c <= 0xDF) ++box;
  }
  // A printed report holds no zero bytes and almost no other control characters.
  found.binary = bytes.empty() ? false : control * 100 > bytes.size();
  for (const std::string& line : lines) {
    if (line.find('\t') != std::string::npos) ++found.lines_with_tabs;
    if (!line.empty() && line[0] == '\f') ++found.lines_with_form_feeds;
  }
  // Pure ASCII gives no evidence for a code page, so those fields keep their defaults.
  if (beyond == 0) return found;
  size_t characters = 0;
  // UTF-8 has to be tried before the box count, because many of its lead and continuation bytes
  // also lie between 0xB0 and 0xDF.
  if (ValidUtf8(bytes, characters)) {
    found.code_page = CodePage::kUnicode;
    found.code_page_reason = "valid UTF-8 with " + std::to_string(characters) +
                             " characters beyond ASCII";
    found.code_page_confidence = 95;
  } else if (box * 2 >= beyond) {
    found.code_page = CodePage::kCp437;
    found.code_page_reason = std::to_string(box) + " of " + std::to_string(beyond) +
                             " bytes beyond ASCII are box drawing in code page 437";
    // Box bytes make up at least half here, so the result runs from 72 to 95: 60 of 80 gives 50 +
    // 33 = 83.
    found.code_page_confidence = static_cast<int>(50 + box * 45 / beyond);
  } else {
    found.code_page = CodePage::kCp1252;
    found.code_page_reason = std::to_string(beyond) + " bytes beyond ASCII, not UTF-8 (" +
                             Percent(beyond - box, beyond) + "% of them letters in Windows-1252)";
    found.code_page_confidence = 60;
  }
  return found;
}

std::string LineCells(const std::string& line, CodePage code_page, bool expand_tabs,
                      std::vector<size_t>* offsets) {
  std::string cells;
  size_t i = 0;
  while (i < line.size() && line[i] == '\f') ++i;
  const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
  // The resize calls below fill only the entries that are new, so the vector must start out empty.
  if (offsets) offsets->clear();
  while (i < line.size()) {
    const unsigned char c = data[i];
    const size_t char_start = i;
    if (c == '\t' && expand_tabs) {
      // Fills up to the next multiple of 8 cells: 5 blanks after 3 cells, a full 8 after 8.
      // Without `expand_tabs` the tab is kept as one cell by the next branch.
      cells.append(8 - cells.size() % 8, ' ');
      ++i;
    } else if (c < 0x80) {
      cells += static_cast<char>(c);
      ++i;
    } else if (code_page == CodePage::kUnicode) {
      utf8proc_int32_t code_point;
      const utf8proc_ssize_t read = utf8proc_iterate(
          data + i, static_cast<utf8proc_ssize_t>(line.size() - i), &code_point);
      if (read <= 0) {
        // A byte that can't be decoded takes one separator cell and is stepped over singly, so the
        // loop moves on and decoding resumes at the next byte.
        cells += '|';
        ++i;
        if (offsets) offsets->resize(cells.size(), char_start);
        continue;
      }
      i += static_cast<size_t>(read);
      // Wide characters fill two cells and combining marks none; a negative width counts as one
      // cell.
      const int width = utf8proc_charwidth(code_point);
      cells.append(static_cast<size_t>(width < 0 ? 1 : width), CellOf(code_point));
    } else {
      const bool box = code_page == CodePage::kCp437 && c >= 0xB0 && c <= 0xDF;
      cells += box ? '|' : 'a';
      ++i;
    }
    // Every cell the character adds starts at its first byte.
    if (offsets) offsets->resize(cells.size(), char_start);
  }
  while (!cells.empty() && cells.back() == ' ') cells.pop_back();
  if (offsets) {
    // The closing entry is where the first trimmed cell began, or the line's end if nothing was
    // trimmed. For "AB  " the cells are "AB" and the offsets 0, 1, 2.
    const size_t end = cells.size() < offsets->size() ? (*offsets)[cells.size()] : line.size();
    offsets->resize(cells.size());
    offsets->push_back(end);
  }
  return cells;
}

}  // namespace colsift::propose
