/*
 * Builds the generated ledger, a one-line variant, its UTF-16LE form and the settings that
 * describe its columns. A writer object draws figures from a seeded random generator and hands
 * each finished line to the caller's callback. Body lines go through a page counter that inserts
 * headings and footers, while those headings and footers bypass it. The count of bytes written,
 * line ends included, decides when the detail stops. The column positions in the settings repeat
 * the widths used when lines are laid out, so the two must change together.
 */
#include "bench/report_generator.h"

#include <iconv.h>

#include <array>
#include <cstdio>
#include <random>

namespace colsift::bench {
namespace {

constexpr int kLinesPerPage = 60;

constexpr std::array<const char*, 16> kCustomers = {
    "MERIDIAN HARDWARE & FEED", "NORTHSIDE PLUMBING SUPPLY", "BLUE RIVER LUMBER CO",
    "CASTLE ROCK ELECTRIC",     "PIONEER AUTO PARTS",        "HARBOR MARINE SERVICES",
    "SUMMIT OFFICE PRODUCTS",   "VALLEY FARM COOPERATIVE",   "GREAT LAKES PAINT & GLASS",
    "REDWOOD CABINET SHOP",     "EASTGATE JANITORIAL",       "PRAIRIE GRAIN ELEVATOR",
    "COPPER STATE MINING",      "LAKESIDE MOTEL",            "TRI-COUNTY ROOFING",
    "ORCHARD HILL NURSERY"};

constexpr std::array<const char*, 20> kItems = {
    "Galvanized nails 16d, 50 lb box", "PVC pipe 3/4 in x 10 ft",   "Copper fitting elbow 1/2",
    "Exterior latex paint, white",     "Plywood sheathing 4x8 1/2", "Circuit breaker 20A",
    "Romex 12/2 wire, 250 ft",         "Shop towels, case of 12",   "Return - damaged freight",
    "Credit memo, price adjustment",   "Hex bolts 3/8 x 2, box",    "Roofing felt #15, roll",
    "Garden hose 5/8 x 50 ft",         "Service charge",            "Freight",
    "Door hinge 3.5 in, satin",        "Wood glue, gallon",         "Ladder 8 ft fiberglass",
    "Toner cartridge",                 "Fertilizer 10-10-10, bag"};

// "1,234,567.89" with a trailing "-" for a negative amount, as old ledgers print credits.
std::string Money(int64_t cents) {
  const bool negative = cents < 0;
  const uint64_t abs_cents = static_cast<uint64_t>(negative ? -cents : cents);
  // Digits are taken from the right, with a comma before every third.
  std::string reversed;
  uint64_t units = abs_cents / 100;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) reversed.push_back(',');
    reversed.push_back(static_cast<char>('0' + units % 10));
    units /= 10;
    ++digits;
  } while (units > 0);
  const std::string whole(reversed.rbegin(), reversed.rend());
  char cents_text[4];
  std::snprintf(cents_text, sizeof cents_text, "%02u", static_cast<unsigned>(abs_cents % 100));
  return whole + "." + cents_text + (negative ? "-" : " ");
}

// Text longer than `width` is cut, so the next column always starts in its place.
std::string PadRight(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Text longer than `width` is returned whole, so a very large amount widens the line rather than
// losing digits.
std::string PadLeft(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

class LedgerWriter {
 public:
  LedgerWriter(const ReportShape& shape, const ReportWriter& write)
      : shape_(shape), write_(write), rng_(shape.seed) {}

  // The size is tested before each customer and each detail line, but totals are always written,
  // so they agree with the details even when a customer is cut short. The report therefore runs
  // past the requested size, and a size of 0 still gives a headed page with the grand total.
  void Run() {
    while (written_ < shape_.size) {
      StartCustomer();
      for (int n = Int(3, 40); n > 0 && written_ < shape_.size; --n) Detail();
      CustomerTotal();
    }
    Line("");
    Line(PadLeft("GRAND TOTAL", 60) + PadLeft(Money(grand_total_), 22));
    Line(PadLeft("*** END OF REPORT ***", 58));
  }

 private:
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // The heading is written only when a body line needs it, so a page that fills on the last line
  // leaves no empty page behind.
  void Line(const std::string& text) {
    if (line_on_page_ == 0) PageHeading();
    Emit(text);
    if (++line_on_page_ >= kLinesPerPage) PageFooter();
  }

  void Emit(const std::string& text) {
    std::string line = text;
    // Trailing blanks, as a printer spool leaves them.
    line.append(static_cast<size_t>(Int(0, 3)), ' ');
    line += shape_.crlf ? "\r\n" : "\n";
    written_ += line.size();
    write_(line);
  }

  // Uses Emit because Line would call back here while the counter is still 0.
  void PageHeading() {
    ++page_;
    char run[128];
    std::snprintf(run, sizeof run, "RUN DATE %02d/%02d/91   RUN TIME %02d:%02d:%02d", month_, 14,
                  Int(6, 18), Int(0, 59), Int(0, 59));
    Emit(PadRight("ACME WHOLESALE SUPPLY CO.", 42) + "ACCOUNTS RECEIVABLE LEDGER" +
         PadLeft("PAGE " + std::to_string(page_), 27));
    Emit(PadRight(run, 82) + "REPORT AR-310");
    Emit(std::string(95, '='));
    Emit("DATE       INVOICE   DESCRIPTION                              QTY          AMOUNT"
         "       BALANCE");
    Emit("---------- --------- ---------------------------------------- ----- -------------"
         " -------------");
    // The five heading lines count towards the 60, which leaves 55 body lines a page; the footer's
    // lines are not counted.
    line_on_page_ = 5;
  }

  void PageFooter() {
    Emit("");
    Emit(PadLeft("CONTINUED ON NEXT PAGE", 58));
    Emit("\f");
    line_on_page_ = 0;
  }

  void StartCustomer() {
    ++customer_;
    balance_ = Int(0, 3) == 0 ? 0 : Int(0, 5'000'000);
    customer_total_ = 0;
    char number[16];
    // The first customer gets 001007. Names repeat after 16 customers, but the numbers keep
    // rising.
    std::snprintf(number, sizeof number, "%06d", 1000 + customer_ * 7);
    Line("");
    Line(std::string("CUSTOMER: ") + number + "  " +
         kCustomers[static_cast<size_t>(customer_) % kCustomers.size()]);
  }

  void Detail() {
    const int day = Int(1, 28);
    const int qty = Int(1, 250);
    int64_t amount = static_cast<int64_t>(Int(1, 2'500'000)) * (Int(0, 9) == 0 ? -1 : 1);
    // The factor can lift 2,500,000 cents to 2.5 billion, beyond 32 bits, hence the 64-bit amounts
    // and totals.
    if (Int(0, 40) == 0) amount *= 1000;  // now and then a large order
    balance_ += amount;
    customer_total_ += amount;
    grand_total_ += amount;
    char head[40];
    std::snprintf(head, sizeof head, "%02d/%02d/91   INV%06d", month_, day, ++invoice_);
    // The widths 21, 41, 5, 15 and 14 start the description in column 22, quantity in 63, amount
    // in 68 and balance in 83, as LedgerSettings states them.
    Line(PadRight(head, 21) +
         PadRight(kItems[static_cast<size_t>(Int(0, kItems.size() - 1))], 41) +
         PadLeft(std::to_string(qty), 5) + PadLeft(Money(amount), 15) +
         PadLeft(Money(balance_), 14));
  }

  void CustomerTotal() {
    Line(std::string(67, ' ') + std::string(14, '-'));
    Line(PadLeft("CUSTOMER TOTAL", 56) + PadLeft(Money(customer_total_), 25));
  }

  // Both are references, so the shape and the callback must outlive the writer.
  const ReportShape& shape_;
  const ReportWriter& write_;
  std::mt19937_64 rng_;
  uint64_t written_ = 0;
  int line_on_page_ = 0;
  int page_ = 0;
  int month_ = 3;
  int customer_ = 0;
  int invoice_ = 10000;
  int64_t balance_ = 0;
  int64_t customer_total_ = 0;
  int64_t grand_total_ = 0;
};

}  // namespace

void GenerateReport(const ReportShape& shape, const ReportWriter& write) {
  LedgerWriter(shape, write).Run();
}

std::string GenerateReport(const ReportShape& shape) {
  std::string report;
  // The extra room is for the totals and closing lines written after the size is reached.
  report.reserve(shape.size + 4096);
  GenerateReport(shape, [&report](std::string_view bytes) { report.append(bytes); });
  return report;
}

void GenerateOneLine(uint64_t size, const ReportWriter& write) {
  const std::string piece =
      "03/02/91   INV010234 Galvanized nails 16d, 50 lb box             12       1,234.56-"
      "     12,345.67 ";
  // The block holds whole pieces only, so the pattern continues unbroken from one write to the
  // next; just the last write may cut a piece short.
  std::string block;
  while (block.size() < (1u << 16)) block += piece;
  uint64_t left = size;
  while (left > 0) {
    const size_t n = left < block.size() ? static_cast<size_t>(left) : block.size();
    write(std::string_view(block.data(), n));
    left -= n;
  }
}

ConversionSettings LedgerSettings() {
  ConversionSettings s;
  const std::array<const char*, 9> phrases = {
      "Accounts Receivable Ledger", "Run Date", "=====", "Description", "-----",
      "Customer Total", "Continued on next page", "End of Report", "Grand Total"};
  for (size_t k = 0; k < phrases.size(); ++k) s.exclusions.phrases[k] = phrases[k];
  // "CUSTOMER: " takes ten characters, so the value starts with the number in column 11. The colon
  // keeps customer total lines from matching.
  s.GroupIdTable().Row(1) = {"CUSTOMER:", 11, 40, kTypeCharacter};
  s.FieldTable().Row(1) = {"DATE", 1, 10, kTypeCharacter};
  s.FieldTable().Row(2) = {"INVOICE", 12, 9, kTypeCharacter};
  s.FieldTable().Row(3) = {"DESCRIPTION", 22, 40, kTypeCharacter};
  s.FieldTable().Row(4) = {"QTY", 63, 5, kTypeNumeric};
  s.FieldTable().Row(5) = {"AMOUNT", 68, 15, kTypeNumeric};
  s.FieldTable().Row(6) = {"BALANCE", 83, 14, kTypeNumeric};
  return s;
}

std::string Utf16LeReport(std::string_view utf8) {
  std::string in_text(utf8);
  // A UTF-8 byte never needs more than two bytes in UTF-16, so this holds any result plus the
  // two-byte mark.
  std::string report(2 * utf8.size() + 2, '\0');
  const iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  char* in = in_text.data();
  size_t in_left = in_text.size();
  char* out = report.data() + 2;
  size_t out_left = report.size() - 2;
  iconv(cd, &in, &in_left, &out, &out_left);
  iconv_close(cd);
  // Drops the unused tail: a two-byte "é" gets a buffer of 6, leaves 2 unused and ends as 4 bytes,
  // mark included.
  report.resize(report.size() - out_left);
  report[0] = '\xFF';
  report[1] = '\xFE';
  return report;
}

}  // namespace colsift::bench
