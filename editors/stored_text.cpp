#include "editors/stored_text.h"

#include <iconv.h>
#include <utf8proc.h>

#include <utility>

#include "text/text_case.h"
#include "text/text_decoder.h"
#include "editors/pattern_check.h"
#include "editors/table_cells.h"
#include "screen/cp437.h"
#include "screen/display_cells.h"

namespace colsift {
namespace {

// The name glibc's iconv knows a single-byte code page by.
const char* IconvName(CodePage page) {
  switch (page) {
    case CodePage::kCp437: return "CP437";
    case CodePage::kCp850: return "CP850";
    case CodePage::kCp1252: return "CP1252";
    default: return "ISO-8859-1";
  }
}

// An iconv descriptor that closes itself.
class Converter {
 public:
  Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {}
  ~Converter() {
    if (Open()) iconv_close(descriptor_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Open() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  // The whole of `text` converted, or nothing when a character has no form in the target.
  std::optional<std::string> Convert(std::string_view text) {
    std::string in(text);
    std::string out(text.size() * 4 + 4, '\0');
    char* in_at = in.data();
    size_t in_left = in.size();
    char* out_at = out.data();
    size_t out_left = out.size();
    if (iconv(descriptor_, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    out.resize(out.size() - out_left);
    return out;
  }

 private:
  iconv_t descriptor_;
};

}  // namespace

std::string StoredTextAsUtf8(std::string_view stored, CodePage page) {
  TextDecoder decoder(page);
  decoder.StartInsideReport();  // a text never starts with a byte-order mark
  std::string utf8;
  decoder.Decode(stored, utf8);
  decoder.Flush(utf8);
  return utf8;
}

std::string StoredTextShown(std::string_view stored, CodePage page) {
  return page == CodePage::kBytes ? Cp437ToUtf8(stored) : StoredTextAsUtf8(stored, page);
}

std::optional<std::string> TextInCodePage(std::string_view text, CodePage page) {
  // Decoding the text again tells whether it was UTF-8: the decoder replaces what is not.
  if (StoredTextAsUtf8(text, CodePage::kUnicode) != text) return std::nullopt;
  if (page == CodePage::kUnicode) return std::string(text);
  Converter converter(IconvName(page), "UTF-8");
  if (!converter.Open()) return std::nullopt;
  return converter.Convert(text);
}

StoredSize StoredSizeIn(CodePage page) {
  return [page](std::string_view text) -> std::optional<size_t> {
    const std::optional<std::string> stored = TextInCodePage(text, page);
    if (!stored) return std::nullopt;
    return stored->size();
  };
}

void EditText(Console& console, CodePage page, int row, int column, int width,
              std::string& typed, KeyResult& result) {
  if (page == CodePage::kBytes) {
    EditLine(console, row, column, width, typed, result);
  } else {
    EditCharacters(console, row, column, static_cast<size_t>(width), StoredSizeIn(page), typed,
                   result);
  }
}

std::string TypedTextToStore(std::string_view typed, CodePage page) {
  if (page == CodePage::kBytes) return std::string(typed);
  // EditCharacters and UpperCasedTyped take only what the page stores.
  return TextInCodePage(typed, page).value_or(std::string());
}

std::string UpperCasedTyped(std::string_view typed, CodePage page, size_t width, bool pattern) {
  if (page == CodePage::kBytes) return pattern ? UpperCasePattern(typed) : UpperCase(typed);
  std::string upper;
  bool escaped = false;  // the character before was a backslash
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(typed.data());
  for (size_t i = 0; i < typed.size();) {
    utf8proc_int32_t point = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(typed.size() - i), &point);
    const size_t end = i + (length > 0 ? static_cast<size_t>(length) : 1);
    const std::string_view character = typed.substr(i, end - i);
    const bool keep_case = pattern && escaped;
    escaped = pattern && !escaped && character == "\\";
    std::string capital = keep_case ? std::string(character) : UnicodeUpperCase(character);
    // The capital is taken only where the page has it and the whole text still fits.
    const std::optional<std::string> stored =
        TextInCodePage(upper + capital + std::string(typed.substr(end)), page);
    upper += stored && stored->size() <= width ? capital : std::string(character);
    i = end;
  }
  return upper;
}

void RecodeTexts(ConversionSettings& settings, CodePage from) {
  const CodePage to = settings.options.code_page;
  if (to == from) return;
  // The pages show bytes as they are as code page 437, ASCII control codes as themselves.
  const CodePage read_as = from == CodePage::kBytes ? CodePage::kCp437 : from;
  const CodePage write_as = to == CodePage::kBytes ? CodePage::kCp437 : to;
  const auto recode = [read_as, write_as](std::string& text, size_t width) {
    const std::string characters = StoredTextAsUtf8(text, read_as);
    // Bytes the old page leaves undefined would be lost to U+FFFD.
    if (TextInCodePage(characters, read_as) != text) return;
    std::optional<std::string> recoded = TextInCodePage(characters, write_as);
    if (!recoded) return;
    while (recoded->size() > width && recoded->back() == ' ') recoded->pop_back();
    if (recoded->size() <= width) text = std::move(*recoded);
  };
  for (std::string& phrase : settings.exclusions.phrases) recode(phrase, kPhraseWidth);
  // Only the rows the pages show: the record's rows past them are kept as they are.
  for (size_t table = 0; table < settings.tables.size(); ++table) {
    for (int n = 1; n <= kRowsInUse.at(table); ++n) {
      TableRow& row = settings.tables[table].Row(n);
      recode(row.text, static_cast<size_t>(kTextWidth.at(table)));
      // A row's delimiter, pattern and ends-at character are texts of the report as well.
      recode(row.format.cut_text, kCutTextWidth);
      recode(row.format.ends_at, kEndsAtWidth);
      recode(row.format.join_text, kJoinTextWidth);
    }
  }
  // So are the texts that say how records lie over lines.
  recode(settings.records.start_text, kRecordTextWidth);
  recode(settings.records.continuation_text, kRecordTextWidth);
  recode(settings.records.wrap_mark, kWrapMarkWidth);
}

void WriteStoredText(Console& console, std::string_view stored, int width, CodePage page) {
  const auto columns = static_cast<size_t>(width);
  if (page == CodePage::kBytes) {
    std::string fitted(stored.substr(0, columns));
    fitted.resize(columns, ' ');
    console.WriteText(fitted);
    return;
  }
  console.WriteCells(DisplayCellsFitted(StoredTextAsUtf8(stored, page), columns));
}

}  // namespace colsift
