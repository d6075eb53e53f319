// RowValues on the per-line path: no allocation once a value's strings have grown, and one
// compiled set of formats read by many threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "formats/row_values.h"
#include "tests/convert/settings_builder.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<size_t> g_allocations{0};

// Out of line, so that the compiler sees no free of what it took for a new.
[[gnu::noinline]] void Release(void* block) noexcept { std::free(block); }

}  // namespace

// Every allocation of the test program goes through here; while g_counting is set they are
// counted.
void* operator new(size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }

namespace colsift {
namespace {

// One row of each kind of format, on the field table, and a group row kept as printed.
ConversionSettings EveryFormat(CodePage page) {
  ConversionSettings settings = testing::Settings()
                                    .Group("ID", 1, 30, kTypeCharacter)
                                    .Field(1, 6, kTypeCharacter)
                                    .Field(2, 2, kTypeCharacter)
                                    .Field(1, 999, kTypeNumeric)
                                    .Field(1, 1, kTypeCharacter)
                                    .Field(3, 1, kTypeNumeric)
                                    .Field(2, 3, kTypeCharacter);
  settings.options.code_page = page;
  settings.options.quote_doubling = true;
  RowFormat& words = settings.FieldTable().Row(2).format;
  words.cut = CutMethod::kWords;
  RowFormat& pattern = settings.FieldTable().Row(3).format;
  pattern.cut = CutMethod::kPattern;
  pattern.cut_text = "=([^ ]+)";
  pattern.decimal = DecimalMark::kComma;
  pattern.signs = SignLetters::kBank;
  RowFormat& date = settings.FieldTable().Row(4).format;
  date.cut = CutMethod::kDelimited;
  date.cut_text = ";";
  date.date = DateOrder::kDmy;
  RowFormat& cents = settings.FieldTable().Row(5).format;
  cents.cut = CutMethod::kDelimited;
  cents.cut_text = ";";
  cents.implied_decimals = 2;
  RowFormat& joined = settings.FieldTable().Row(6).format;
  joined.cut = CutMethod::kDelimited;
  joined.cut_text = ";";
  joined.ends_at = "/";
  settings.GroupIdTable().Row(1).format.group_case = GroupCase::kAsPrinted;
  return settings;
}

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = {
      "07.06.2012;\"x;\"\"y\"\"\";0000003521;a/b =D1.234,56 Müller",
      "31.04.2012;plain;5;c =20,00CR Zoë",
      ";;;",
      "no pieces here at all, and a value =C7 for the pattern",
      "",
  };
  return lines;
}

class SharedUseTest : public ::testing::TestWithParam<CodePage> {};

TEST_P(SharedUseTest, AValueCostsNoAllocationOnceItsStringsHaveGrown) {
  const RowValues values(EveryFormat(GetParam()));
  RowValue value;
  const auto all = [&] {
    for (const std::string& line : Lines()) {
      values.ValueInto(kGroupIdTable, 1, line, value);
      for (int row = 1; row <= 6; ++row) values.ValueInto(kFieldTable, row, line, value);
    }
  };
  g_allocations = 0;
  g_counting = true;
  all();  // the strings grow, and the matcher caches its states
  g_counting = false;
  ASSERT_GT(g_allocations.load(), 0u);  // the count sees them
  g_allocations = 0;
  g_counting = true;
  all();
  all();
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0u);
}

TEST_P(SharedUseTest, ThreadsSharingTheFormatsGetWhatOneGets) {
  const RowValues values(EveryFormat(GetParam()));
  std::vector<std::string> expected;
  for (const std::string& line : Lines()) {
    for (int row = 1; row <= 6; ++row) expected.push_back(values.Value(kFieldTable, row, line).written);
  }
  std::vector<std::thread> threads;
  std::atomic<int> differences{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      RowValue value;
      for (int round = 0; round < 200; ++round) {
        size_t k = 0;
        for (const std::string& line : Lines()) {
          for (int row = 1; row <= 6; ++row) {
            values.ValueInto(kFieldTable, row, line, value);
            if (value.written != expected[k++]) differences.fetch_add(1);
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(differences.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(CodePages, SharedUseTest,
                         ::testing::Values(CodePage::kBytes, CodePage::kUnicode));

}  // namespace
}  // namespace colsift
