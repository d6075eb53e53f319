#pragma once

#include <cstdint>

#include "platform/byte_stream.h"

namespace colsift {

// The first line start at or after `from` (1 or more): just past a line feed, or past a
// carriage return that no line feed follows (zero bytes between them don't count). Looks only
// at line starts below `stop` and gives UINT64_MAX when there is none; the end of the input
// (`size`) counts as a line start. Where the parallel conversion cuts the input into chunks.
uint64_t FindLineStart(const ByteSource& source, uint64_t from, uint64_t stop, uint64_t size);

}  // namespace colsift
