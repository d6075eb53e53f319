/*
 * Checks the conversions between what is typed into a table cell, what a row stores and what the
 * screen shows. Typed text becomes a 16-bit number or a type letter, or is refused with the row
 * left as it was; in the other direction a row becomes a line of fixed columns, with stars for
 * numbers too wide to show. The tests work on plain values and need no console.
 */
#include "editors/table_cells.h"

#include <gtest/gtest.h>

#include <optional>

namespace colsift {
namespace {

struct NumberCase {
  const char* typed;
  std::optional<int> value;
};

// A half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and 1.5 also gives 2. Past
// the half the usual rounding holds: 2.51 gives 3.
TEST(ReadCellNumber, ReadsDecimalFormsAndRoundsHalvesToEven) {
  const NumberCase cases[] = {
      {"12", 12},   {"  5", 5},       {" -3", -3},        {"+7", 7},  {"7 ", 7},
      {"2.5", 2},   {"3.5", 4},       {"-2.5", -2},       {"1.5", 2}, {".6", 1},
      {"2.4", 2},   {"2.51", 3},      {"2.50", 2},        {"9.", 9},  {"999", 999},
      {"-99", -99}, {"32767", 32767}, {"-32768", -32768}, {"007", 7},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(ReadCellNumber(c.typed), c.value) << '"' << c.typed << '"';
  }
}

// Zero is tested after rounding: .5 is a half whose even neighbour is 0, so it is refused like a
// typed 0, while .6 in the test above rounds to 1 and is accepted. The 16-bit limits are exact:
// 32768 and -32769 each lie one step outside.
TEST(ReadCellNumber, RefusesZeroNonNumbersAndValuesOutsideSixteenBits) {
  for (const char* typed :
       {"0",   "00",    "-0",  ".5",  ".4",  "-.5",   "0.5",    "",
        "   ", "-",     "+",   ".",   "-.",  "abc",   "1a",     "1 2",
        "- 3", "1.2.3", "1,5", "1e2", "++1", "32768", "-32769", "99999999999999999999",
        "0x1"}) {
    EXPECT_EQ(ReadCellNumber(typed), std::nullopt) << '"' << typed << '"';
  }
}

// The sign takes up a column, so the range that can be shown is lopsided: 999 fits in three
// columns and so does -99, but -100 needs four and becomes stars.
TEST(StarredNumberField, RightAlignsInThreeColumnsAndMarksOverflow) {
  EXPECT_EQ(StarredNumberField(0, 3), "  0");
  EXPECT_EQ(StarredNumberField(5, 3), "  5");
  EXPECT_EQ(StarredNumberField(999, 3), "999");
  EXPECT_EQ(StarredNumberField(-3, 3), " -3");
  EXPECT_EQ(StarredNumberField(-99, 3), "-99");
  EXPECT_EQ(StarredNumberField(1000, 3), "***");
  EXPECT_EQ(StarredNumberField(-100, 3), "***");
  EXPECT_EQ(StarredNumberField(-32768, 3), "***");
}

TEST(ShownTableRow, PutsEveryCellAtItsColumnForBothTables) {
  const TableRow row{"DIRECTORY OF", 3, 19, kTypeCharacter};
  // Group id table rows start in column 19: text at 23, start 47, length 54, type 63.
  EXPECT_EQ(ShownTableRow(kGroupIdTable, 1, row), " 1. DIRECTORY OF              3     19      C ");
  // Field table rows start in column 3: text at 7, start 21, length 28, type 37; long texts cut.
  EXPECT_EQ(ShownTableRow(kFieldTable, 20, TableRow{"A DESCRIPTION TOO LONG", -4, 1200, 7}),
            "20. A DESCRIPTIO   -4    ***        ");
}

// A date is stored as a character row with a date order, not as a type of its own, so the D has to
// be worked out from both fields. The substr(34) below starts at the type letter: the field row
// begins in column 3, and 3 + 34 is column 37.
TEST(ShownTableRow, ShowsTypeDForADateAndAMarkAfterTheTypeOfARowWithAFormat) {
  RowFormat comma;
  comma.decimal = DecimalMark::kComma;
  RowFormat date;
  date.date = DateOrder::kDmy;
  EXPECT_EQ(ShownTableRow(kFieldTable, 1, TableRow{"AMOUNT", 3, 9, kTypeNumeric, comma}),
            " 1. AMOUNT          3      9      N*");
  EXPECT_EQ(ShownTableRow(kGroupIdTable, 2, TableRow{"DATE:", 7, 8, kTypeCharacter, date}),
            " 2. DATE:                     7      8      D*");
  // A date order on a row that is no text is no date: the letter stays, the mark shows it.
  EXPECT_EQ(ShownTableRow(kFieldTable, 3, TableRow{"N", 1, 1, kTypeNumeric, date}).substr(34),
            "N*");
  EXPECT_EQ(CellText(kFieldTable, TableRow{"D", 1, 1, kTypeCharacter, date}, kTypeCell), "D");
}

TEST(StoreCellValue, TypeDIsTextWithADateOrderAndCOrNClearsIt) {
  struct Case {
    const char* name;
    int16_t type;
    DateOrder order;  // before
    const char* typed;
    int16_t stored_type;
    DateOrder stored_order;
  };
  const Case cases[] = {
      {"D on a blank type", kTypeNone, DateOrder::kNone, "D", kTypeCharacter, kTypedDateOrder},
      {"D on a number", kTypeNumeric, DateOrder::kNone, "D", kTypeCharacter, DateOrder::kYmd},
      {"D on a date keeps its order", kTypeCharacter, DateOrder::kMdy, "D", kTypeCharacter,
       DateOrder::kMdy},
      {"C over a date", kTypeCharacter, DateOrder::kDmy, "C", kTypeCharacter, DateOrder::kNone},
      {"N over a date", kTypeCharacter, DateOrder::kDmy, "N", kTypeNumeric, DateOrder::kNone},
  };
  for (const Case& c : cases) {
    TableRow row{"WHEN", 1, 8, c.type};
    row.format.date = c.order;
    row.format.decimal = DecimalMark::kComma;  // the rest of the format stays
    EXPECT_TRUE(StoreCellValue(row, kTypeCell, c.typed)) << c.name;
    EXPECT_EQ(row.type, c.stored_type) << c.name;
    EXPECT_EQ(row.format.date, c.stored_order) << c.name;
    EXPECT_EQ(row.format.decimal, DecimalMark::kComma) << c.name;
  }
}

// Refusal must leave the stored cell untouched, which the last comparison proves after the whole
// run of bad values. Lower-case c is among them, so a caller has to fold case before storing a
// type letter.
TEST(StoreCellValue, StoresTextNumbersAndTypeLettersAndRefusesTheRest) {
  TableRow row{"OLD", 5, 6, kTypeCharacter};
  EXPECT_TRUE(StoreCellValue(row, kTextCell, "NEW TEXT"));
  EXPECT_EQ(row.text, "NEW TEXT");
  EXPECT_TRUE(StoreCellValue(row, kStartCell, "12"));
  EXPECT_TRUE(StoreCellValue(row, kLengthCell, "-2"));
  EXPECT_TRUE(StoreCellValue(row, kTypeCell, "N"));
  EXPECT_EQ(row, (TableRow{"NEW TEXT", 12, -2, kTypeNumeric}));

  for (const char* refused : {"0", "X", ""}) {
    EXPECT_FALSE(StoreCellValue(row, kStartCell, refused));
    EXPECT_FALSE(StoreCellValue(row, kLengthCell, refused));
  }
  for (const char* refused : {"X", "E", "1", " ", "c"}) {
    EXPECT_FALSE(StoreCellValue(row, kTypeCell, refused)) << refused;
  }
  EXPECT_EQ(row, (TableRow{"NEW TEXT", 12, -2, kTypeNumeric}));
}

// The brace is the character right after z, so it catches a range that runs one too far; the two
// bytes above 127 must pass through unchanged.
TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(UpperCase("abz AZ 1-\x81\xE1{"), "ABZ AZ 1-\x81\xE1{");
}

}  // namespace
}  // namespace colsift
