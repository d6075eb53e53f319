#include "formats/value_writing.h"

#include <cstring>

#include "kernels/byte_classes.h"
#include "text/text_case.h"

namespace colsift {

char* WriteNumericOnly(char* out, std::string_view value) {
  char* const start = out;
  for (char c : value) {
    *out = c;
    out += baseline::IsNumericByte(c) ? 1 : 0;  // no branch to mispredict on mixed text
  }
  if (out == start) *out++ = '0';
  return out;
}

char* CopyBytes(char* out, std::string_view value) {
  if (!value.empty()) std::memcpy(out, value.data(), value.size());
  return out + value.size();
}

char* WriteFormatted(char* out, std::string_view value, int16_t type) {
  switch (type) {
    case kTypeCharacter:
      *out++ = '"';
      out = CopyBytes(out, value);
      *out++ = '"';
      return out;
    case kTypeNumeric:
      return WriteNumericOnly(out, value);
    default:
      return CopyBytes(out, value);
  }
}

namespace {

// The value with every double quote written twice.
char* CopyDoublingQuotes(char* out, std::string_view value) {
  for (;;) {
    const size_t quote = value.find('"');
    if (quote == std::string_view::npos) return CopyBytes(out, value);
    out = CopyBytes(out, value.substr(0, quote + 1));
    *out++ = '"';
    value.remove_prefix(quote + 1);
  }
}

// NumericOnly of a value whose sign may be written the way accounting reports write it.
char* WriteSignedNumeric(char* out, std::string_view value) {
  const std::optional<std::string_view> amount = AccountingAmount(value);
  if (!amount) return WriteNumericOnly(out, value);
  *out++ = '-';
  return WriteNumericOnly(out, *amount);
}

}  // namespace

bool HoldsDigit(std::string_view text) {
  for (char c : text) {
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

std::optional<std::string_view> AccountingAmount(std::string_view value) {
  std::string_view amount = value;
  const size_t n = value.size();
  if (n >= 1 && value[n - 1] == '-') {
    amount = value.substr(0, n - 1);
  } else if (n >= 2 && UpperByte(static_cast<unsigned char>(value[n - 2])) == 'C' &&
             UpperByte(static_cast<unsigned char>(value[n - 1])) == 'R') {
    amount = value.substr(0, n - 2);
  } else if (n >= 2 && value[0] == '(' && value[n - 1] == ')') {
    amount = value.substr(1, n - 2);
  }
  // A sign with no number beside it (a lone "-" or "CR") is no amount.
  if (amount.size() == n || !HoldsDigit(amount)) return std::nullopt;
  return amount;
}

char* WriteFormatted(char* out, std::string_view value, int16_t type,
                     const ConversionOptions& options) {
  // A missing amount stays missing (a NULL to the database) instead of becoming a zero.
  if (type == kTypeNumeric && options.empty_numbers && !HoldsDigit(value)) return out;
  if (type == kTypeCharacter && options.quote_doubling) {
    *out++ = '"';
    out = CopyDoublingQuotes(out, value);
    *out++ = '"';
    return out;
  }
  if (type == kTypeNumeric && options.signs) return WriteSignedNumeric(out, value);
  return WriteFormatted(out, value, type);
}

}  // namespace colsift
