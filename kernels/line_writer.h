#pragma once

// What the line builder's vector writers read, and the writers themselves: written once
// (line_writer.inc) and built for SSSE3 and AVX2 in line_writer_ssse3.cpp and
// line_writer_avx2.cpp; the AVX-512 level uses the AVX2 writer. The builder takes its writer
// from the level's table (vector_level.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace colsift {

class LineBuilder;

// How the vector writers write a field: a quoted or trimmed value of 1 to 4 windows of 16
// bytes, a number of 8 bytes or of 1 or 2 windows, or kOther for a field written as by the
// plain writer.
enum class FastKind : uint8_t {
  kOther,
  kQuoted1, kQuoted2, kQuoted3, kQuoted4,
  kTrimmed1, kTrimmed2, kTrimmed3, kTrimmed4,
  kNumeric8, kNumeric1, kNumeric2,
};

struct FastField {
  uint64_t in_field;  // the low `length` bits: the field's bytes in a line that holds it all
  uint32_t offset;
  uint8_t length;
  FastKind kind;
  uint16_t writer;  // the builder's index of the field, for kOther
};

// A data line as the builder lays it out for the writers: made for each line, so that it
// always shows the builder's current group part.
struct FastLine {
  const FastField* fields;
  const FastField* fields_end;
  // The formatted group columns with their commas, padded by kValueOverwrite bytes.
  const char* group;
  size_t group_size;
  size_t whole_fields;  // the line size from which every fast field lies wholly in it
  // Writes the builder's field `writer` (a kOther field) and its comma the plain way, reading
  // the line no further than `readable_end`; returns the end.
  char* (*write_other)(const LineBuilder& builder, char* at, std::string_view line,
                       const char* readable_end, uint16_t writer);
  const LineBuilder* builder;
};

}  // namespace colsift

#define COLSIFT_DECLARE_LINE_WRITER(level)                                                 \
  namespace colsift::level {                                                               \
  char* WriteDataLine(const FastLine& layout, std::string_view line, char* at,             \
                      const char* readable_end);                                           \
  }

COLSIFT_DECLARE_LINE_WRITER(ssse3)
COLSIFT_DECLARE_LINE_WRITER(avx2)

#undef COLSIFT_DECLARE_LINE_WRITER
