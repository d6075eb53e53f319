#include "formats/number_value.h"

#include <cstring>

#include "formats/value_writing.h"
#include "text/text_case.h"
#include "text/text_trim.h"

namespace colsift {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when `value` ends (or with `at_start`, starts) with `mark`, letters in any case.
bool HasMark(std::string_view value, std::string_view mark, bool at_start) {
  if (value.size() < mark.size()) return false;
  const std::string_view part =
      at_start ? value.substr(0, mark.size()) : value.substr(value.size() - mark.size());
  for (size_t i = 0; i < mark.size(); ++i) {
    if (UpperByte(static_cast<unsigned char>(part[i])) != static_cast<unsigned char>(mark[i]))
      return false;
  }
  return true;
}

struct SignedAmount {
  std::string_view amount;
  bool negative = false;
};

// The amount of a ledger's value: 12.50-, 12.50CR and (12.50) are negative, 12.50DR positive.
SignedAmount LedgerAmount(std::string_view value) {
  if (const std::optional<std::string_view> amount = AccountingAmount(value))
    return {*amount, true};
  if (HasMark(value, "DR", false)) return {value.substr(0, value.size() - 2), false};
  return {value, false};
}

// The amount of a bank statement's value: a debit (D, DR or "-") is negative and a credit
// (C, CR or "+") positive, the mark before or after the amount; the mark before is read first.
SignedAmount BankAmount(std::string_view value) {
  struct Mark {
    std::string_view text;
    bool negative;
  };
  // The longer letters first: DR is not D followed by an R.
  static constexpr Mark kMarks[] = {
      {"DR", true}, {"CR", false}, {"D", true}, {"C", false}, {"-", true}, {"+", false}};
  for (const bool at_start : {true, false}) {
    for (const Mark& mark : kMarks) {
      if (!HasMark(value, mark.text, at_start)) continue;
      const std::string_view amount =
          at_start ? value.substr(mark.text.size())
                   : value.substr(0, value.size() - mark.text.size());
      if (HoldsDigit(amount)) return {TrimSpaces(amount), mark.negative};
    }
  }
  return {value, false};
}

char* Copy(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

char* WriteNumber(char* out, std::string_view value, const NumberFormat& format,
                  std::string& digits) {
  if (!HoldsDigit(value)) {
    if (!format.empty_numbers) *out++ = '0';
    return out;
  }
  SignedAmount signed_amount{value, false};
  if (format.signs == SignRule::kLedger) signed_amount = LedgerAmount(value);
  if (format.signs == SignRule::kBank) signed_amount = BankAmount(value);
  bool negative = signed_amount.negative;

  // The digits, "-" and the decimal mark (as "."), as NumericOnly keeps them.
  const char mark = format.decimal == DecimalMark::kComma ? ',' : '.';
  digits.clear();
  size_t points = 0;
  size_t minus = 0;
  for (const char c : signed_amount.amount) {
    if (IsDigit(c)) {
      digits += c;
    } else if (c == mark) {
      digits += '.';
      ++points;
    } else if (c == '-') {
      digits += '-';
      ++minus;
    }
  }
  std::string_view number = digits;
  if (minus == 1 && number.front() == '-') {
    negative = true;
    number.remove_prefix(1);
    minus = 0;
  }
  // Anything but [-]digits[.digits] is written as its bytes stand, as NumericOnly would.
  if (minus != 0 || points > 1) {
    if (negative) *out++ = '-';
    return Copy(out, number);
  }
  const size_t point = number.find('.');
  std::string_view whole = number.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
  const auto implied = static_cast<size_t>(format.implied_decimals);
  size_t padding = 0;  // zeros before the implied decimals of a short value
  if (point == std::string_view::npos && implied > 0) {
    const size_t taken = implied < whole.size() ? implied : whole.size();
    fraction = whole.substr(whole.size() - taken);
    whole.remove_suffix(taken);
    padding = implied - taken;
  }
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  if (negative) *out++ = '-';
  if (whole.empty()) {
    *out++ = '0';
  } else {
    out = Copy(out, whole);
  }
  if (padding + fraction.size() > 0) {
    *out++ = '.';
    std::memset(out, '0', padding);
    out = Copy(out + padding, fraction);
  }
  return out;
}

}  // namespace colsift
