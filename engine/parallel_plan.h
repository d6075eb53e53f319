#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/conversion_types.h"

namespace colsift {

// How a conversion spreads over threads. The defaults suit real files; tests make the chunks
// tiny to cross many chunk seams in a small input.
struct ParallelPlan {
  size_t threads = 2;                   // worker threads besides the calling one
  uint64_t chunk_size = uint64_t{2} << 20;  // bytes of input each worker takes at a time
  size_t held_output = size_t{3} << 20;     // output a chunk may hold before it must wait
  // Reads of 256 KiB: a chunk's bytes stay in the core's cache between the read that copies them
  // and the scan, and each worker maps fewer new pages for its buffer.
  ConvertBuffers buffers{size_t{256} << 10, size_t{256} << 10};
};

}  // namespace colsift
