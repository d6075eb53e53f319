#pragma once

#include <vector>

namespace colsift::platform {

// The steps by which a replacing file reaches the disk, noted in order while a test records
// them, so the order of flushes and renames can be checked without timing or tracing the
// system calls. Nothing is kept while no recording runs.
enum class FileEvent {
  kFlushData,       // the temporary's bytes flushed (fdatasync)
  kFlushAll,        // the temporary's bytes and attributes flushed (fsync)
  kRename,          // the temporary renamed over the name
  kFlushDirectory,  // the directory of the name flushed after the rename
};

// Notes `event` when a recording runs. Safe to call from several threads.
void NoteFileEvent(FileEvent event) noexcept;

// For tests: starts a fresh recording; Stop ends it and gives what was noted.
void StartRecordingFileEvents();
std::vector<FileEvent> StopRecordingFileEvents();

}  // namespace colsift::platform
