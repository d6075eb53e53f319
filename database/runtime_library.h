#pragma once

#include <string>

namespace colsift::database {

// A client library opened when a run first needs it rather than linked, so that
// a run that stores no table never loads it. Never closed: the functions stay
// valid to the process's end.
class RuntimeLibrary {
 public:
  explicit RuntimeLibrary(const char* soname);

  // Sets `function` to the library's function `name`; false, with Error()
  // saying why, when the library did not open or lacks it (then every later
  // Resolve is false too).
  template <typename Function>
  bool Resolve(const char* name, Function& function) {
    void* symbol = Symbol(name);
    if (symbol == nullptr) return false;
    function = reinterpret_cast<Function>(symbol);
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  void* Symbol(const char* name);

  const char* soname_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace colsift::database
