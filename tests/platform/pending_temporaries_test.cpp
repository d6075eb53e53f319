// The list of temporaries a second signal removes on its way out: every temporary of a run of
// many reports at once is on it, and a forgotten one is left alone.
#include "platform/pending_temporaries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace colsift::platform {
namespace {

namespace fs = std::filesystem;

TEST(PendingTemporaries, ASecondSignalRemovesTheTemporariesOfEveryJob) {
  colsift::testing::TempDirectory dir;
  // 200 jobs at once: a temporary and a created output each.
  std::vector<int> slots;
  std::vector<fs::path> paths;
  for (int i = 0; i < 400; ++i) {
    paths.push_back(dir.path() / (".tmp" + std::to_string(i)));
    std::ofstream(paths.back()) << "half written";
    slots.push_back(RememberPendingTemporary(paths.back().string()));
    ASSERT_GE(slots.back(), 0) << "no slot for temporary " << i;
  }
  const fs::path kept = dir.path() / "finished.csv";
  std::ofstream(kept) << "done";
  const int finished = RememberPendingTemporary(kept.string());
  ForgetPendingTemporary(finished);

  RemovePendingTemporariesFromHandler();

  for (const fs::path& path : paths) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists(kept));
  for (int slot : slots) ForgetPendingTemporary(slot);
}

}  // namespace
}  // namespace colsift::platform
