#include "platform/file_events.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace colsift::platform {
namespace {

std::mutex events_mutex;
std::vector<FileEvent> events;
// Lets every commit skip the lock while no test records.
std::atomic<bool> recording = false;

}  // namespace

void NoteFileEvent(FileEvent event) noexcept {
  if (!recording.load(std::memory_order_acquire)) return;
  std::lock_guard lock(events_mutex);
  try {
    events.push_back(event);
  } catch (...) {
    // Out of memory while a test records: the test sees the event missing.
  }
}

void StartRecordingFileEvents() {
  std::lock_guard lock(events_mutex);
  events.clear();
  recording.store(true, std::memory_order_release);
}

std::vector<FileEvent> StopRecordingFileEvents() {
  std::lock_guard lock(events_mutex);
  recording.store(false, std::memory_order_release);
  return std::exchange(events, {});
}

}  // namespace colsift::platform
