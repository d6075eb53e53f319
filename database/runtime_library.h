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

// The table of a library's functions that a loader filled, or why it could not.
template <typename Functions>
struct LoadedFunctions {
  Functions functions{};
  bool loaded = false;
  std::string error;

  // The table, or null when the library or one of its functions was not found.
  const Functions* Table() const { return loaded ? &functions : nullptr; }
};

// Opens the library `soname` and fills a table of its functions with
// `resolve_all(library, functions)`, true when every one resolved. Called once a process,
// from a function-local static, which makes the load safe from any thread.
template <typename Functions, typename ResolveAll>
LoadedFunctions<Functions> LoadFunctions(const char* soname, ResolveAll resolve_all) {
  RuntimeLibrary library(soname);
  LoadedFunctions<Functions> result;
  result.loaded = resolve_all(library, result.functions);
  result.error = library.Error();
  return result;
}

}  // namespace colsift::database
