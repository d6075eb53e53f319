// A whole page (the exclusion page, or either table page) on the virtual console, with any
// settings and driven by any key sequence: it never crashes or writes outside the screen, it
// keeps the cursor, the colours and every stored text and number within their limits, and
// when it returns it has ended on PgUp, PgDn or Esc with its caller's step number in force.
#include <set>
#include <string>

#include "editors/pages.h"
#include "editors/stored_text.h"
#include "fuzz/console_checks.h"
#include "platform/run_error.h"
#include "core/step_number.h"
#include "screen/colour_map.h"
#include "screen/keys.h"

namespace colsift::fuzz {
namespace {

constexpr int kExtendedKeys[] = {kF1,   kF2,   kF10, kHome, kUp,  kPgUp, kLeft,
                                 kRight, kEnd, kDown, kPgDn, kIns, kDel};

// Characters beyond code page 437 as the terminal sends them: a letter, a wide character, a
// combining mark, the euro sign, a capital longer in UTF-8 than its letter, an emoji.
constexpr const char* kUtf8Keys[] = {"\xC4\x90", "\xE6\x9D\xB1", "\xCC\x81", "\xE2\x82\xAC",
                                     "\xC9\x90", "\xF0\x9F\x98\x80", "\xC3\xBF", "\xC5\x93"};

// A paste as the terminal hands it over: 1 to 64 characters, printable ASCII with now and
// then a character beyond code page 437 (line ends and controls never reach a field).
std::string PasteFrom(FuzzBytes& in) {
  std::string text;
  const int length = in.Below(64) + 1;
  for (int i = 0; i < length; ++i) {
    const uint8_t b = in.Byte();
    if (b >= 0xF8) {
      text += kUtf8Keys[b % std::size(kUtf8Keys)];
    } else {
      text += static_cast<char>(' ' + b % 95);
    }
  }
  return PastedKey(text);
}

// One key a byte: 0xCF a paste of the bytes after it, 0xD0 to 0xDF a character beyond code
// page 437, 0xE0 to 0xEF an extended key of the keyboard, 0xF0 to 0xFF the extended key whose
// scan code is the next byte, anything else that byte as a character key.
void QueueKeys(VirtualConsole& console, FuzzBytes& in) {
  while (in.Left() > 0) {
    const uint8_t b = in.Byte();
    if (b == 0xCF) {
      console.QueueKey(PasteFrom(in));
    } else if (b >= 0xF0) {
      console.QueueKey(ExtendedKey(in.Byte()));
    } else if (b >= 0xD0 && b < 0xE0) {
      console.QueueKey(kUtf8Keys[(b - 0xD0) % std::size(kUtf8Keys)]);
    } else if (b >= 0xE0) {
      console.QueueKey(ExtendedKey(kExtendedKeys[(b - 0xE0) % std::size(kExtendedKeys)]));
    } else {
      console.QueueKey(std::string(1, static_cast<char>(b)));
    }
  }
}

// The values a number can hold after editing: what some row held before (rows move on insert
// and delete), 0 (a cleared row), or what a three-character cell can hold.
bool NumberAllowed(int16_t value, const std::set<int16_t>& before) {
  return before.count(value) > 0 || (value >= -99 && value <= 999);
}

// A text the page stored is one the code page can hold: with Unicode, UTF-8. A text that a
// change of code page (F3) could not store again keeps its bytes, so only a run that kept its
// code page is held to it.
bool HeldByCodePage(const std::string& text, CodePage page) {
  return page != CodePage::kUnicode || TextInCodePage(text, page).has_value();
}

void CheckSettings(const ConversionSettings& after, const ConversionSettings& before) {
  const CodePage page = after.options.code_page == before.options.code_page
                            ? after.options.code_page
                            : CodePage::kBytes;  // any bytes may stand
  for (size_t k = 0; k < after.exclusions.phrases.size(); ++k) {
    const std::string& phrase = after.exclusions.phrases[k];
    COLSIFT_FUZZ_CHECK(phrase.size() <= static_cast<size_t>(kPhraseWidth));
    COLSIFT_FUZZ_CHECK(phrase == before.exclusions.phrases[k] || HeldByCodePage(phrase, page));
  }
  std::set<int16_t> numbers_before;
  std::set<std::string> texts_before;  // rows move on insert and delete, their texts with them
  for (const ExtractTable& table : before.tables) {
    for (const TableRow& row : table.rows) {
      numbers_before.insert({row.start, row.length, row.type});
      texts_before.insert(row.text);
    }
  }
  for (size_t t = 0; t < 2; ++t) {
    for (int n = 1; n <= kTableSlots; ++n) {
      const TableRow& row = after.tables[t].Row(n);
      if (n > kRowsInUse[t]) {
        COLSIFT_FUZZ_CHECK(row == before.tables[t].Row(n));  // never shown, never moved
        continue;
      }
      COLSIFT_FUZZ_CHECK(row.text.size() <= static_cast<size_t>(kTextWidth[t]) ||
                         row.text == before.tables[t].Row(n).text);
      COLSIFT_FUZZ_CHECK(texts_before.count(row.text) > 0 || HeldByCodePage(row.text, page));
      COLSIFT_FUZZ_CHECK(NumberAllowed(row.start, numbers_before));
      COLSIFT_FUZZ_CHECK(NumberAllowed(row.length, numbers_before));
      COLSIFT_FUZZ_CHECK(numbers_before.count(row.type) > 0 || row.type == kTypeNone ||
                         row.type == kTypeCharacter || row.type == kTypeNumeric);
    }
  }
  COLSIFT_FUZZ_CHECK(after.input_file_name == before.input_file_name);
  COLSIFT_FUZZ_CHECK(after.output_file_name == before.output_file_name);
}

}  // namespace
}  // namespace colsift::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace colsift;
  using namespace colsift::fuzz;
  static const int once = BuildColorMap(1);
  (void)once;
  FuzzBytes in(data, size);
  const uint8_t first = in.Byte();
  const int page = first % 3;  // 0 exclusions, 1 group id table, 2 field table
  // Settings from the bytes up to a 0xFF 0xFF marker (or none), then the keys.
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size > 0 ? size - 1 : 0);
  size_t marker = rest.find("\xFF\xFF");
  if (marker == std::string_view::npos || marker > kRecordSize) marker = 0;
  ConversionSettings settings = SettingsFromRecordBytes(rest.substr(0, marker));
  // The preview (F2) reads the report the settings name: no name, so no file is ever opened.
  settings.input_file_name.clear();
  settings.output_file_name.clear();
  settings.options.code_page = kCodePages[(first / 3) % std::size(kCodePages)];
  const ConversionSettings before = settings;
  FuzzBytes keys(data + (marker == 0 ? 1 : marker + 3), marker == 0 ? rest.size()
                                                                    : rest.size() - marker - 2);

  VirtualConsole console;
  console.SetTextWindow(9, 24);
  console.SetColors(7, 1);
  console.ClearWindow();
  QueueKeys(console, keys);
  SetStep(60);
  try {
    KeyResult result = 0;
    if (page == 0) {
      ShowExclusions(console, settings);
      result = EditExclusions(console, settings);
    } else {
      DrawTable(console, settings, page - 1);
      result = EditTable(console, settings, page - 1);
    }
    COLSIFT_FUZZ_CHECK(result == kPgUp || result == kPgDn || result == kEsc);
    COLSIFT_FUZZ_CHECK(CurrentStep() == 60);
  } catch (const ScriptExhausted&) {
    // The keys ran out while the page still waited: a user who stopped typing.
  } catch (const RunError&) {
    __builtin_trap();  // a page refuses bad input with a beep, it never fails
  }
  CheckConsole(console);
  CheckSettings(settings, before);
  return 0;
}
