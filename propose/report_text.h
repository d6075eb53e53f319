#pragma once

#include <string>
#include <vector>

#include "text/code_page.h"

namespace colsift::propose {

// What the bytes of a sample say about its text.
struct TextFindings {
  CodePage code_page = CodePage::kBytes;
  std::string code_page_reason;  // empty when the report is plain ASCII
  int code_page_confidence = 0;  // percent
  bool binary = false;           // zero bytes or control characters: not a printed report
  size_t lines_with_tabs = 0;
  size_t lines_with_form_feeds = 0;  // form feeds at the start of a line
};

// The code page the bytes are in: valid UTF-8 holding characters beyond ASCII is U; bytes of
// code page 437's box drawing among the others make it CP437; any other bytes beyond ASCII
// are read as Windows-1252. Also counts tabs and form feeds, and tells binary data apart.
TextFindings ExamineText(const std::string& bytes, const std::vector<std::string>& lines);

// A line as the proposal reads its columns: one byte a display column, with leading form
// feeds dropped, tabs expanded to stops of 8 and trailing blanks cut. ASCII stays as it is;
// a character beyond it is 'a' when it is a letter or digit (two for a wide one) and '|' when
// it is a symbol such as a box line.
// With `offsets`, the byte of `line` where each cell's character starts, and one more entry
// for the end of the line.
std::string LineCells(const std::string& line, CodePage code_page, bool expand_tabs,
                      std::vector<size_t>* offsets = nullptr);

}  // namespace colsift::propose
