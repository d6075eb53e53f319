#include "platform/pending_temporaries.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace colsift::platform {
namespace {

// A run of many reports replaces an output per job at once, each with its temporary and the
// name it created (up to 1024 jobs); one report's run an output, a listing and a parameter file.
// Only the pages of slots in use are ever touched, so the storage costs no memory until used.
constexpr int kSlots = 2 * 1024 + 8;
enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2 };

// Fixed storage, never freed: a handler may read a slot on another thread at any moment.
char g_paths[kSlots][PATH_MAX];
std::atomic<int> g_states[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

}  // namespace

int RememberPendingTemporary(const std::string& path) noexcept {
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    int expected = kFree;
    if (!g_states[slot].compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_paths[slot], path.c_str(), path.size() + 1);
    g_states[slot].store(kHeld);
    return slot;
  }
  return -1;
}

void ForgetPendingTemporary(int slot) noexcept {
  if (slot >= 0 && slot < kSlots) g_states[slot].store(kFree);
}

void RemovePendingTemporariesFromHandler() noexcept {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (g_states[slot].load() == kHeld) ::unlink(g_paths[slot]);
  }
}

}  // namespace colsift::platform
