// A row's value as its format cuts and writes it from one line.
#include "formats/row_values.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "convert/line_builder.h"
#include "convert/output_buffer.h"
#include "tests/convert/settings_builder.h"
#include "text/ascii_text.h"
#include "text/line_columns.h"

namespace colsift {
namespace {

using testing::Settings;

// A field row 1 of `type` from Start to Length with `format`, under `options`.
ConversionSettings FieldSettings(int16_t start, int16_t length, int16_t type, RowFormat format,
                                 ConversionOptions options = {}) {
  ConversionSettings settings = Settings().WithOptions(options).Field(start, length, type);
  // Rows are counted from 1, and row 1 exists only once Field() has added it, so its format has to
  // be set after the chain.
  settings.FieldTable().Row(1).format = std::move(format);
  return settings;
}

// Start then names the first piece, counted from 1, and Length the number of pieces: 3 and 1 on
// kBai2 give 60000. Without `ends_at` the piece is kept to its end, so "ACH Credit/" keeps its
// slash.
RowFormat Delimited(std::string delimiter, std::string ends_at = {}) {
  RowFormat format;
  format.cut = CutMethod::kDelimited;
  format.cut_text = std::move(delimiter);
  format.ends_at = std::move(ends_at);
  return format;
}

// The value comes from the pattern's capture group, not from the whole match: (\d+)/ on "22/tcp"
// gives 22 without the slash. Start 1 with Length 999 takes the capture whole.
RowFormat Pattern(std::string pattern, std::string ends_at = {}) {
  RowFormat format;
  format.cut = CutMethod::kPattern;
  format.cut_text = std::move(pattern);
  format.ends_at = std::move(ends_at);
  return format;
}

struct CutCase {
  const char* line;
  RowFormat format;
  // Start and Length count columns, pieces or words, as the format cuts; a pattern row counts them
  // within its capture.
  int16_t start;
  int16_t length;
  // The text after unquoting and trimming, so it need not equal the bytes that lie at `offset`.
  const char* cut;
  FormatFault fault;
  size_t offset;  // where the value lies in the line
  // The quotes around a piece count here: "Smith, John" is 11 characters in `cut` but 13 in the
  // line. A quoted piece keeps its full span even when `ends_at` shortens the value, so "a/b" cut
  // to a still has 5, while an unquoted 22/tcp cut to 22 has 2.
  size_t length_in_line;
};

// GoogleTest finds this overload through the namespace of CutCase and uses it to show the
// parameter when a test fails. It has to stay in the same namespace as the struct, or the raw
// bytes are printed instead.
void PrintTo(const CutCase& c, std::ostream* os) {
  *os << "\"" << c.line << "\" " << c.start << "/" << c.length;
}

class CutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutTest, TakesTheValueWhereTheFormatFindsIt) {
  const CutCase& c = GetParam();
  const RowValues values(FieldSettings(c.start, c.length, kTypeCharacter, c.format));
  const RowValue value = values.Value(kFieldTable, 1, c.line);
  EXPECT_EQ(value.cut, c.cut);
  // A type C value is written in double quotes. Quotes inside it stay single under the default
  // options, and a row with a fault still writes an empty pair of quotes.
  EXPECT_EQ(value.written, std::string("\"") + c.cut + "\"");
  EXPECT_EQ(value.fault, c.fault);
  EXPECT_EQ(value.offset, c.offset);
  EXPECT_EQ(value.length, c.length_in_line);
}

// Seven pieces, the fourth of them empty. The offsets expected below follow from the commas: 447
// starts at 3, 60000 at 7, the empty piece lies at 13, 1111 at 31 and ACH Credit/ at 36.
constexpr const char* kBai2 = "16,447,60000,,SPB2322984714570,1111,ACH Credit/";
// The port starts at offset 16, the protocol at 19 and the # at 40. Changing the spacing moves the
// offsets that the pattern cases expect.
constexpr const char* kServices = "ssh             22/tcp                  # SSH Remote Login Protocol";

// A trailing delimiter opens one more piece: piece 3 of "a,b" is missing and a fault, while in
// "a,b," it exists, is empty and lies at offset 4. Where pieces are joined, trimming works on the
// outer ends alone, so the space between the closing quote and the comma stays in "a,b ,c". A
// quote left open runs to the end of the line, delimiters included.
INSTANTIATE_TEST_SUITE_P(
    Delimited, CutTest,
    ::testing::Values(
        CutCase{kBai2, Delimited(","), 3, 1, "60000", FormatFault::kNone, 7, 5},
        CutCase{kBai2, Delimited(","), 1, 1, "16", FormatFault::kNone, 0, 2},
        // An empty piece is an empty value, not a missing one.
        CutCase{kBai2, Delimited(","), 4, 1, "", FormatFault::kNone, 13, 0},
        CutCase{kBai2, Delimited(","), 7, 1, "ACH Credit/", FormatFault::kNone, 36, 11},
        // Several pieces, joined by the delimiter; a count past the last takes the rest.
        CutCase{kBai2, Delimited(","), 2, 2, "447,60000", FormatFault::kNone, 3, 9},
        CutCase{kBai2, Delimited(","), 6, 999, "1111,ACH Credit/", FormatFault::kNone, 31, 16},
        CutCase{kBai2, Delimited(","), 8, 1, "", FormatFault::kNoPiece, 0, 0},
        CutCase{"a,b", Delimited(","), 3, 1, "", FormatFault::kNoPiece, 0, 0},
        CutCase{"a,b,", Delimited(","), 3, 1, "", FormatFault::kNone, 4, 0},
        // In double quotes a piece holds the delimiter, and "" is one quote.
        CutCase{R"(1,"Smith, John",3)", Delimited(","), 2, 1, "Smith, John", FormatFault::kNone,
                2, 13},
        CutCase{R"(1,"say ""hi""",3)", Delimited(","), 2, 1, R"(say "hi")", FormatFault::kNone, 2,
                12},
        CutCase{R"("a,b",c,d)", Delimited(","), 2, 1, "c", FormatFault::kNone, 6, 1},
        CutCase{R"(x, "a,b" ,c)", Delimited(","), 2, 2, "a,b ,c", FormatFault::kNone, 3, 8},
        CutCase{R"(x,"open, never closed)", Delimited(","), 2, 1, "open, never closed",
                FormatFault::kNone, 2, 19},
        // A quote inside an unquoted piece is text.
        CutCase{R"(5" disk,x)", Delimited(","), 1, 1, R"(5" disk)", FormatFault::kNone, 0, 7},
        // Spaces around a piece are trimmed; a tab may part them.
        CutCase{"a | b |  c ", Delimited("|"), 3, 1, "c", FormatFault::kNone, 9, 1},
        CutCase{"a\tb\tc", Delimited("\t"), 2, 1, "b", FormatFault::kNone, 2, 1},
        // Ends at: before the first such character of the value.
        CutCase{"22/tcp,x", Delimited(",", "/"), 1, 1, "22", FormatFault::kNone, 0, 2},
        CutCase{R"("a/b",x)", Delimited(",", "/"), 1, 1, "a", FormatFault::kNone, 0, 5}));

// Offsets are those of the line, not of the capture: 110/20 starts at 5, so Start 5 within it lies
// at 5 + 4 = 9. A Start past the capture, 8 where it has six characters, gives an empty value
// without a fault; kNoMatch is left for a pattern that isn't found. The capture of #(.*) begins
// with a space, which is trimmed, so the value starts at 42 and not 41.
INSTANTIATE_TEST_SUITE_P(
    Patterns, CutTest,
    ::testing::Values(
        CutCase{kServices, Pattern(R"((\d+)/)"), 1, 999, "22", FormatFault::kNone, 16, 2},
        CutCase{kServices, Pattern(R"(/(\w+))"), 1, 999, "tcp", FormatFault::kNone, 19, 3},
        CutCase{kServices, Pattern("#(.*)"), 1, 999, "SSH Remote Login Protocol",
                FormatFault::kNone, 42, 25},
        // Matched ignoring case; the value keeps the line's case.
        CutCase{kServices, Pattern("/(TCP|UDP)"), 1, 999, "tcp", FormatFault::kNone, 19, 3},
        CutCase{kServices, Pattern("/(sctp)"), 1, 999, "", FormatFault::kNoMatch, 0, 0},
        // The first match; then Start and Length within the capture.
        CutCase{"via [110/20] and [90/5]", Pattern(R"(\[([0-9/]*)\])"), 1, 999, "110/20",
                FormatFault::kNone, 5, 6},
        CutCase{"via [110/20]", Pattern(R"(\[([0-9/]*)\])"), 1, 3, "110", FormatFault::kNone, 5, 3},
        CutCase{"via [110/20]", Pattern(R"(\[([0-9/]*)\])"), 5, 2, "20", FormatFault::kNone, 9, 2},
        CutCase{"via [110/20]", Pattern(R"(\[([0-9/]*)\])"), 8, 2, "", FormatFault::kNone, 0, 0},
        CutCase{"via [110/20]", Pattern(R"(\[([0-9/]*)\])", "/"), 1, 999, "110",
                FormatFault::kNone, 5, 3},
        // A group that takes no part in the match is an empty value, not a failed match.
        CutCase{"ab", Pattern("a(x)?"), 1, 999, "", FormatFault::kNone, 0, 0}));

// Columns 4 to 9 of the first line hold "eth0: ", and trimming leaves five characters at offset 3.
// In the words case the two spaces after alpha part the words just once, so word 2 is beta at
// offset 7.
INSTANTIATE_TEST_SUITE_P(
    ColumnsAndWords, CutTest,
    ::testing::Values(
        CutCase{"2: eth0: <BROADCAST,MULTICAST>", RowFormat{}, 4, 6, "eth0:", FormatFault::kNone,
                3, 5},
        CutCase{"2: eth0: <BROADCAST,MULTICAST>", Delimited(",", ":"), 1, 1, "2",
                FormatFault::kNone, 0, 1},
        CutCase{"2: eth0: <BROADCAST,MULTICAST>",
                [] {
                  // Both helpers set a cut method, so a row that keeps the default cut is built in
                  // place. `ends_at` works there too: columns 4 to 23 start with "eth0:" and are
                  // cut to eth0.
                  RowFormat f;
                  f.ends_at = ":";
                  return f;
                }(),
                4, 20, "eth0", FormatFault::kNone, 3, 4},
        // The ends-at character as the value's first: nothing is left.
        CutCase{"1: lo: <LOOPBACK>",
                [] {
                  // Columns 2 to 5 are ": lo". The value stops before its first character, so its
                  // length is 0, yet its offset stays at 1, where the columns begin.
                  RowFormat f;
                  f.ends_at = ":";
                  return f;
                }(),
                2, 4, "", FormatFault::kNone, 1, 0},
        CutCase{"alpha  beta gamma delta",
                [] {
                  RowFormat f;
                  f.cut = CutMethod::kWords;
                  return f;
                }(),
                2, 2, "beta gamma", FormatFault::kNone, 7, 10}));

// The row's format is left at its default, so the global option decides what Start 2 and Length 1
// mean. Read as columns they would give the single letter l.
TEST(GlobalWords, ARowCutByColumnsCountsWordsUnderTheOption) {
  ConversionOptions options;
  options.words = true;
  const RowValues values(FieldSettings(2, 1, kTypeCharacter, RowFormat{}, options));
  EXPECT_EQ(values.Value(kFieldTable, 1, "alpha  beta gamma").cut, "beta");
}

TEST(CodePage, StartAndLengthCountDisplayColumnsOfTheDecodedLine) {
  ConversionOptions options;
  options.code_page = CodePage::kUnicode;
  // 名前 takes four columns, so "Zoë" starts in column 6.
  const std::string line = "名前 Zoë  42";
  // Columns 6 to 9 hold "Zoë" and one space, which is trimmed.
  const RowValues columns(FieldSettings(6, 4, kTypeCharacter, RowFormat{}, options));
  EXPECT_EQ(columns.Value(kFieldTable, 1, line).cut, "Zoë");
  // A caller that has measured the line already can hand the columns in. Value() above gets none
  // and must come to the same text.
  const LineColumns measured = [&] {
    LineColumns c;
    c.Measure(line);
    return c;
  }();
  RowValue value;
  columns.ValueInto(kFieldTable, 1, line, &measured, value);
  EXPECT_EQ(value.cut, "Zoë");
  // Offset and length count bytes although Start counted columns: 名前 is six bytes and the space
  // one, so the value starts at 7, and ë takes two of its four bytes.
  EXPECT_EQ(value.offset, 7u);
  EXPECT_EQ(value.length, 4u);

  // Within a capture too.
  const RowValues pattern(FieldSettings(2, 2, kTypeCharacter, Pattern("^(\\S+)"), options));
  // The capture is 名前, and columns 2 and 3 are asked for. 名 begins in column 1, before Start, and
  // is left out; 前 begins in column 3 and is taken whole, though it reaches into column 4.
  EXPECT_EQ(pattern.Value(kFieldTable, 1, line).cut, "前");
  // A character of UTF-8 parts the pieces.
  const RowValues delimited(FieldSettings(2, 1, kTypeCharacter, Delimited("§"), options));
  EXPECT_EQ(delimited.Value(kFieldTable, 1, "a§b§c").cut, "b");
  // Under a code page a pattern reads characters: . takes ë whole.
  const RowValues dot(FieldSettings(1, 999, kTypeCharacter, Pattern("Zo(.)"), options));
  EXPECT_EQ(dot.Value(kFieldTable, 1, line).cut, "ë");
}

TEST(Bytes, APatternMatchesBytes) {
  // Latin-1 bytes: é is one byte, which . takes alone.
  const RowValues values(FieldSettings(1, 999, kTypeCharacter, Pattern("Ren(.)")));
  // The space after \xE9 also ends the hex escape, which would otherwise swallow any hex digit
  // that followed.
  EXPECT_EQ(values.Value(kFieldTable, 1, "Ren\xE9 Dupont").cut, "\xE9");
}

struct NumberCase {
  const char* value;
  DecimalMark decimal;
  // How many of the last digits are decimals when the value prints no decimal mark; 0 implies
  // none.
  int implied;
  // The row's own reading of sign letters. It takes precedence over `global_signs`, which counts
  // where this is kAsOption.
  SignLetters signs;
  bool global_signs;
  // Decides what a value without any digit becomes: an empty field when set, 0 when not.
  bool empty_numbers;
  const char* written;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << "\"" << c.value << "\""; }

class NumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, WritesTheNumberADatabaseReads) {
  const NumberCase& c = GetParam();
  RowFormat format;
  format.decimal = c.decimal;
  format.implied_decimals = c.implied;
  format.signs = c.signs;
  ConversionOptions options;
  options.signs = c.global_signs;
  options.empty_numbers = c.empty_numbers;
  // Forty columns hold each value of the tables whole, so what is tested is the writing and not
  // the cut. Numbers are written without quotes.
  const RowValues values(FieldSettings(1, 40, kTypeNumeric, format, options));
  EXPECT_EQ(values.Value(kFieldTable, 1, c.value).written, c.written) << c.value;
}

constexpr DecimalMark kPoint = DecimalMark::kPoint;
constexpr DecimalMark kComma = DecimalMark::kComma;
constexpr SignLetters kOption = SignLetters::kAsOption;
// D and DR make the number negative, C and CR leave it positive.
constexpr SignLetters kBank = SignLetters::kBank;
constexpr SignLetters kLedger = SignLetters::kLedger;

// With a decimal comma the points are grouping and are dropped before the comma becomes a point:
// "1.234,56" goes to 1234,56 and then 1234.56. Leading zeros go and a missing one is added, so
// "007,50" gives 7.50 and ",5" gives 0.5, but printed decimals stay, as in 90.00. The trailing
// minus of "12,50-" is not read as a sign here because neither the row nor the option asks for it.
INSTANTIATE_TEST_SUITE_P(
    DecimalMarks, NumberTest,
    ::testing::Values(
        NumberCase{"1.234,56", kComma, 0, kOption, false, false, "1234.56"},
        NumberCase{"90,00", kComma, 0, kOption, false, false, "90.00"},
        NumberCase{"1.234.567", kComma, 0, kOption, false, false, "1234567"},
        NumberCase{"EUR 12,5", kComma, 0, kOption, false, false, "12.5"},
        NumberCase{"1,234.56", kPoint, 0, kBank, false, false, "1234.56"},
        NumberCase{"-0,5", kComma, 0, kOption, false, false, "-0.5"},
        NumberCase{",5", kComma, 0, kOption, false, false, "0.5"},
        NumberCase{"007,50", kComma, 0, kOption, false, false, "7.50"},
        NumberCase{"12,", kComma, 0, kOption, false, false, "12"},
        // Not a plain number: its bytes as NumericOnly keeps them.
        NumberCase{"1,2,3", kComma, 0, kOption, false, false, "1.2.3"},
        NumberCase{"12,50-", kComma, 0, kOption, false, false, "12.50-"}));

// The point is set by counting digits from the right, after which leading zeros are dropped:
// 0000003521 with 2 splits into 00000035 and 21. Too few digits are filled up with zeros, so 5
// becomes 0.05 and 123456 with 9 becomes 0.000123456. In "1.000" with a decimal comma the point is
// grouping and no printed mark, so the digits 1000 still get two decimals.
INSTANTIATE_TEST_SUITE_P(
    ImpliedDecimals, NumberTest,
    ::testing::Values(
        NumberCase{"0000003521", kPoint, 2, kOption, false, false, "35.21"},
        NumberCase{"5", kPoint, 2, kOption, false, false, "0.05"},
        NumberCase{"21", kPoint, 2, kOption, false, false, "0.21"},
        NumberCase{"0", kPoint, 2, kOption, false, false, "0.00"},
        NumberCase{"0000000000", kPoint, 2, kOption, false, false, "0.00"},
        NumberCase{"123456", kPoint, 9, kOption, false, false, "0.000123456"},
        NumberCase{"-5", kPoint, 2, kOption, false, false, "-0.05"},
        // A printed decimal mark wins over the implied one.
        NumberCase{"35.21", kPoint, 2, kOption, false, false, "35.21"},
        NumberCase{"1.000", kComma, 2, kOption, false, false, "10.00"},
        NumberCase{"3521CR", kPoint, 2, kLedger, false, false, "-35.21"}));

// The last two cases set the global option along with bank letters. "12.50C" shows both settings
// at once: C leaves the number positive, and the point, being grouping under a decimal comma, is
// dropped to give 1250.
INSTANTIATE_TEST_SUITE_P(
    SignLetters, NumberTest,
    ::testing::Values(
        // Bank letters, before or after, in any case.
        NumberCase{"D20,00", kComma, 0, kBank, false, false, "-20.00"},
        NumberCase{"C20,00", kComma, 0, kBank, false, false, "20.00"},
        NumberCase{"20,00D", kComma, 0, kBank, false, false, "-20.00"},
        NumberCase{"20.00 dr", kPoint, 0, kBank, false, false, "-20.00"},
        NumberCase{"DR 20.00", kPoint, 0, kBank, false, false, "-20.00"},
        NumberCase{"20.00CR", kPoint, 0, kBank, false, false, "20.00"},
        NumberCase{"cr20.00", kPoint, 0, kBank, false, false, "20.00"},
        NumberCase{"20.00-", kPoint, 0, kBank, false, false, "-20.00"},
        NumberCase{"+20.00", kPoint, 0, kBank, false, false, "20.00"},
        NumberCase{"-20.00", kPoint, 0, kBank, false, false, "-20.00"},
        // Ledger letters: a trailing -, CR or (..) negative, DR positive.
        NumberCase{"1.234,56-", kComma, 0, kLedger, false, false, "-1234.56"},
        NumberCase{"12.50CR", kPoint, 0, kLedger, false, false, "-12.50"},
        NumberCase{"12.50cr", kPoint, 0, kLedger, false, false, "-12.50"},
        NumberCase{"(12.50)", kPoint, 0, kLedger, false, false, "-12.50"},
        NumberCase{"12.50DR", kPoint, 0, kLedger, false, false, "12.50"},
        NumberCase{"D12.50", kPoint, 0, kLedger, false, false, "12.50"},
        // The global option reads ledger marks where the row leaves it the signs.
        NumberCase{"12,50CR", kComma, 0, kOption, true, false, "-12.50"},
        NumberCase{"12,50CR", kComma, 0, kOption, false, false, "12.50"},
        // A row's letters replace the option.
        NumberCase{"12.50-", kPoint, 0, kBank, true, false, "-12.50"},
        NumberCase{"12.50C", kComma, 0, kBank, true, false, "1250"}));

// Implied decimals don't apply when there is no digit: "n/a" with 2 gives a bare 0, while the
// digit 0 with 2 gives 0.00. Sign marks alone don't make a number either, so "-" is 0 and not -0.
INSTANTIATE_TEST_SUITE_P(
    NoDigit, NumberTest,
    ::testing::Values(NumberCase{"", kComma, 0, kOption, false, false, "0"},
                      NumberCase{"", kComma, 0, kOption, false, true, ""},
                      NumberCase{"n/a", kPoint, 2, kBank, false, false, "0"},
                      NumberCase{"CR", kPoint, 0, kLedger, false, true, ""},
                      NumberCase{"-", kComma, 0, kOption, false, false, "0"}));

struct DateCase {
  const char* value;
  DateOrder order;
  // Two-digit years from this one up belong to the 1900s, those below it to the 2000s.
  int pivot;
  const char* written;  // empty: no date
  // Tells a blank value from an invalid one, since both write nothing.
  FormatFault fault;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << "\"" << c.value << "\""; }

class DateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTest, WritesIsoDatesOrNothing) {
  const DateCase& c = GetParam();
  RowFormat format;
  format.date = c.order;
  format.pivot_year = c.pivot;
  // The row has to be of type C, as a date order has no effect on a numeric row. Thirty columns
  // hold each value whole.
  const RowValues values(FieldSettings(1, 30, kTypeCharacter, format));
  const RowValue value = values.Value(kFieldTable, 1, c.value);
  EXPECT_EQ(value.written, c.written) << c.value;
  EXPECT_EQ(value.fault, c.fault) << c.value;
}

constexpr DateOrder kYmd = DateOrder::kYmd;
constexpr DateOrder kMdy = DateOrder::kMdy;
constexpr DateOrder kDmy = DateOrder::kDmy;
// Means no fault rather than that a date was found: blank values expect it too.
constexpr FormatFault kValid = FormatFault::kNone;
constexpr FormatFault kInvalid = FormatFault::kInvalidDate;

// Digits without separators are split by the order and by their count: six have a two-digit year,
// eight a four-digit one, so 030291 under kMdy is 03, 02, 91. The same text can be two dates:
// "03/02/91" is 2 March under kMdy and 3 February under kDmy. With pivot 70, year 91 becomes 1991
// and year 12 becomes 2012.
INSTANTIATE_TEST_SUITE_P(
    Orders, DateTest,
    ::testing::Values(
        DateCase{"120607", kYmd, 70, "2012-06-07", kValid},
        DateCase{"20120607", kYmd, 70, "2012-06-07", kValid},
        DateCase{"2012-06-07", kYmd, 70, "2012-06-07", kValid},
        DateCase{"2012/6/7", kYmd, 70, "2012-06-07", kValid},
        DateCase{"2012-Jun-07", kYmd, 70, "2012-06-07", kValid},
        DateCase{"03/02/91", kMdy, 70, "1991-03-02", kValid},
        DateCase{"030291", kMdy, 70, "1991-03-02", kValid},
        DateCase{"03021991", kMdy, 70, "1991-03-02", kValid},
        DateCase{"Jun 7, 2012", kMdy, 70, "2012-06-07", kValid},
        DateCase{"03/02/91", kDmy, 70, "1991-02-03", kValid},
        DateCase{"07.06.2012", kDmy, 70, "2012-06-07", kValid},
        DateCase{"7 Jun 2012", kDmy, 70, "2012-06-07", kValid},
        DateCase{"07JUN12", kDmy, 70, "2012-06-07", kValid},
        DateCase{"7 june 2012", kDmy, 70, "2012-06-07", kValid},
        DateCase{"7-Sept-2012", kDmy, 70, "2012-09-07", kValid},
        DateCase{"29.02.2000", kDmy, 70, "2000-02-29", kValid},
        DateCase{"29.02.2024", kDmy, 70, "2024-02-29", kValid}));

// The value must be a date as a whole; a time after it, seven digits in a row or a three-digit
// year makes it invalid instead of being read in part. "Ju" fits both June and July and is
// refused. 1900 has no 29 February, being divisible by 100 but not by 400, while 2000 above has
// one.
INSTANTIATE_TEST_SUITE_P(
    Invalid, DateTest,
    ::testing::Values(
        DateCase{"13/02/91", kMdy, 70, "", kInvalid},  // month 13
        DateCase{"31.04.2012", kDmy, 70, "", kInvalid},
        DateCase{"29.02.2023", kDmy, 70, "", kInvalid},
        DateCase{"29.02.1900", kDmy, 70, "", kInvalid},
        DateCase{"00.01.2012", kDmy, 70, "", kInvalid},
        DateCase{"2012-06-07", kDmy, 70, "", kInvalid},  // in the wrong order
        DateCase{"0000-01-01", kYmd, 70, "", kInvalid},
        DateCase{"1206070", kYmd, 70, "", kInvalid},
        DateCase{"7 Jux 2012", kDmy, 70, "", kInvalid},
        DateCase{"7 Ju 2012", kDmy, 70, "", kInvalid},
        DateCase{"Jun 2012", kMdy, 70, "", kInvalid},
        DateCase{"2012-06-07 10:30", kYmd, 70, "", kInvalid},
        DateCase{"12/7/012", kMdy, 70, "", kInvalid},
        DateCase{"n/a", kYmd, 70, "", kInvalid},
        // A blank value is no date and no fault.
        DateCase{"", kYmd, 70, "", kValid},
        DateCase{"   ", kDmy, 70, "", kValid}));

// Both sides of each boundary matter: with pivot 70, 70 gives 1970 and 69 gives 2069. Pivot 0 puts
// every two-digit year in the 1900s, and pivot 99 leaves just 99 there, so 98 becomes 2098.
INSTANTIATE_TEST_SUITE_P(
    PivotYear, DateTest,
    ::testing::Values(DateCase{"700101", kYmd, 70, "1970-01-01", kValid},
                      DateCase{"991231", kYmd, 70, "1999-12-31", kValid},
                      DateCase{"691231", kYmd, 70, "2069-12-31", kValid},
                      DateCase{"000101", kYmd, 70, "2000-01-01", kValid},
                      DateCase{"01/01/49", kMdy, 50, "2049-01-01", kValid},
                      DateCase{"01/01/50", kMdy, 50, "1950-01-01", kValid},
                      DateCase{"01/01/00", kMdy, 0, "1900-01-01", kValid},
                      DateCase{"01/01/98", kMdy, 99, "2098-01-01", kValid},
                      // Four digits are the year as printed.
                      DateCase{"01/01/1969", kMdy, 70, "1969-01-01", kValid}));

TEST(Dates, AreWrittenUnquotedWhateverTheOptions) {
  RowFormat format;
  format.date = DateOrder::kDmy;
  ConversionOptions options;
  // Quoting options act on text values; a type C row without a date order would be written in
  // quotes here.
  options.quote_doubling = true;
  const RowValues values(FieldSettings(1, 10, kTypeCharacter, format, options));
  EXPECT_EQ(values.Value(kFieldTable, 1, "07.06.2012").written, "2012-06-07");
}

TEST(Dates, AnOrderOnARowNotOfTypeCIsNoDate) {
  RowFormat format;
  format.date = DateOrder::kDmy;
  const RowValues values(FieldSettings(1, 10, kTypeNumeric, format));
  // The numeric row ignores the order. With two points the text is no plain number, so it keeps
  // its leading zero instead of being normalised.
  EXPECT_EQ(values.Value(kFieldTable, 1, "07.06.2012").written, "07.06.2012");
}

struct CaseCase {
  CodePage page;
  GroupCase group_case;
  const char* line;
  // Includes the double quotes that a type C value is written in.
  const char* written;
};

void PrintTo(const CaseCase& c, std::ostream* os) { *os << "\"" << c.line << "\""; }

class GroupCaseTest : public ::testing::TestWithParam<CaseCase> {};

TEST_P(GroupCaseTest, AGroupValueIsUpperCasedUnlessKeptAsPrinted) {
  const CaseCase& c = GetParam();
  ConversionSettings settings = Settings().Group("eth", 1, 20, kTypeCharacter).Field(1, 1, 0);
  settings.options.code_page = c.page;
  settings.GroupIdTable().Row(1).format.group_case = c.group_case;
  // Cuts "eth0: up" down to eth0, so the expected text shows the change of case alone.
  settings.GroupIdTable().Row(1).format.ends_at = ":";
  const RowValue value = RowValues(settings).Value(kGroupIdTable, 1, c.line);
  EXPECT_EQ(value.written, c.written);
  // What the check and fill-down look at is the value as printed.
  EXPECT_EQ(value.cut, std::string_view(c.line).substr(0, value.cut.size()));
}

// The same letter takes two routes: as the lone byte FC it stays as it is while the ASCII letters
// around it change, and as decoded text ü becomes Ü.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupCaseTest,
    ::testing::Values(
        CaseCase{CodePage::kBytes, GroupCase::kUpper, "eth0: up", "\"ETH0\""},
        CaseCase{CodePage::kBytes, GroupCase::kAsPrinted, "eth0: up", "\"eth0\""},
        // Bytes beyond ASCII keep their case as bytes; decoded text is upper-cased by
        // Unicode.
        CaseCase{CodePage::kBytes, GroupCase::kUpper, "m\xFCller:", "\"M\xFCLLER\""},
        CaseCase{CodePage::kLatin1, GroupCase::kUpper, "müller:", "\"MÜLLER\""},
        CaseCase{CodePage::kLatin1, GroupCase::kAsPrinted, "müller:", "\"müller\""}));

}  // namespace
}  // namespace colsift

namespace colsift {
namespace {

struct PlainCase {
  // Also becomes part of the test's name, so it must be unique and hold nothing but letters,
  // digits and underscores.
  const char* name;
  ConversionOptions options;
};

// `option` points to the one bool member to switch on; nullptr leaves the options at their
// defaults, apart from the code page.
ConversionOptions With(bool ConversionOptions::*option, CodePage page = CodePage::kBytes) {
  ConversionOptions options;
  if (option != nullptr) options.*option = true;
  options.code_page = page;
  return options;
}

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class PlainRowTest : public ::testing::TestWithParam<PlainCase> {};

// Rows without a format give what the line builder writes for them.
TEST_P(PlainRowTest, GivesWhatTheLineBuilderWrites) {
  // The two group rows read the same columns, once as text and once as a number, so each group
  // line goes through both ways of writing.
  ConversionSettings settings = Settings()
                                    .Group("ID", 4, 8, kTypeCharacter)
                                    .Group("ID", 4, 8, kTypeNumeric)
                                    .Field(1, 5, kTypeCharacter)
                                    .Field(7, 7, kTypeNumeric)
                                    .Field(15, 4, kTypeNone)
                                    .Field(2, 2, kTypeCharacter)
                                    .Field(20, 30, kTypeNumeric);
  // Replaces the options as a whole, so it has to come before the plan is made from the settings.
  settings.options = GetParam().options;
  const bool decoded = settings.options.code_page != CodePage::kBytes;
  const ConversionPlan plan = MakeConversionPlan(settings);
  // The reference points into `plan`, which also feeds the builder, so both sides of the
  // comparison work from the same settings.
  const RowValues& values = *plan.row_values;
  const char* const groups[] = {"ID Zoë-äb 1.5CR", "ID ab\"c\" ", "ID    ", "ID (12)"};
  // Lines that end before some of the rows begin, an empty one, unbalanced quotes, signs apart
  // from their digits, and characters of more than one byte or column.
  const char* const lines[] = {
      "ab\"c   12.50-  x y  ab  cd ef",
      "Müll  (3,000)  ab   -",
      "      CR       ",
      "a  b  12.5 CR        zz   1 2 3 4",
      "",
      "\"\"\"  \"- 1\"",
      "名前 Zoë 42 x",
  };
  for (const char* group : groups) {
    for (const char* line : lines) {
      // A new builder for each pair keeps group values of an earlier pair from reaching this one.
      LineBuilder builder(plan);
      OutputBuffer out;
      LineColumns columns;
      const auto apply = [&](std::string_view text, uint16_t triggered) {
        LineFacts facts;
        facts.printable = true;
        facts.triggered = triggered;
        // Under a code page, text beyond ASCII goes by measured columns. Pure ASCII has one byte
        // to a column and takes the plain way, as every line does without a code page. Measure()
        // must run before ApplyColumns(), because `columns` is shared by both calls.
        if (decoded && !IsAscii(text)) {
          columns.Measure(text);
          return builder.ApplyColumns(text, columns, facts, out);
        }
        return builder.Apply(text, facts, out);
      };
      // 0b11 has one bit for each of the two group rows. The group line must come first, since the
      // builder carries its values into the line that follows.
      apply(group, 0b11);
      ASSERT_TRUE(apply(line, 0));
      std::string expected;
      // The expected record is the two group values, then the five field values, parted by commas;
      // the last one is followed by CR LF instead.
      for (int row = 1; row <= 2; ++row)
        expected += values.Value(kGroupIdTable, row, group).written + ",";
      for (int row = 1; row <= 5; ++row)
        expected += values.Value(kFieldTable, row, line).written + (row < 5 ? "," : "\r\n");
      // `out` took the output of both calls, so equality also shows that the group line wrote no
      // record of its own.
      EXPECT_EQ(out.view(), expected) << "group line \"" << group << "\", line \"" << line << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, PlainRowTest,
    ::testing::Values(PlainCase{"none", With(nullptr)},
                      PlainCase{"quote_doubling", With(&ConversionOptions::quote_doubling)},
                      PlainCase{"signs", With(&ConversionOptions::signs)},
                      PlainCase{"empty_numbers", With(&ConversionOptions::empty_numbers)},
                      PlainCase{"words", With(&ConversionOptions::words)},
                      PlainCase{"utf8", With(nullptr, CodePage::kUnicode)},
                      PlainCase{"utf8_words", With(&ConversionOptions::words, CodePage::kUnicode)},
                      PlainCase{"signs_utf8", With(&ConversionOptions::signs, CodePage::kUnicode)}),
    [](const ::testing::TestParamInfo<PlainCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace colsift
