#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

// Help for tests of what the kernel allows one user and refuses another: they need root to set
// the scene (files of several owners, a system setting) and a child process to act as the other
// user.
namespace colsift::testing {

inline constexpr uid_t kNobody = 65534;

// Exit codes of RunAsUser's child that are no outcome of `body`.
inline constexpr int kCouldNotSwitchUser = 120;
inline constexpr int kBodyThrew = 121;

// Runs `body` in a child process as `uid` (group the same number, no supplementary groups)
// and gives its exit code; -1 when it did not exit normally. Only root can switch.
inline int RunAsUser(uid_t uid, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) {
      ::_exit(kCouldNotSwitchUser);
    }
    int code = kBodyThrew;
    try {
      code = body();
    } catch (...) {
      // The child must never go on with the rest of the test.
    }
    ::_exit(code);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Sets the system setting /proc/sys/fs/protected_symlinks to 1 for its lifetime and gives the
// value it had back afterwards. Set() says whether it could (root, a writable /proc/sys).
class ProtectedSymlinks {
 public:
  ProtectedSymlinks() {
    std::ifstream in(kPath);
    std::string value;
    if (in >> value) saved_ = value;
  }
  ~ProtectedSymlinks() {
    if (changed_ && saved_) Write(*saved_);
  }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;

  bool Set() {
    if (!saved_ || ::geteuid() != 0) return false;
    if (*saved_ == "1") return true;
    changed_ = Write("1");
    return changed_;
  }

 private:
  static constexpr const char* kPath = "/proc/sys/fs/protected_symlinks";
  static bool Write(const std::string& value) {
    std::ofstream out(kPath);
    out << value << '\n';
    out.close();
    return static_cast<bool>(out);
  }
  std::optional<std::string> saved_;
  bool changed_ = false;
};

}  // namespace colsift::testing
