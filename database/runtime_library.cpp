/*
 * Wraps dlopen and dlsym so that the first failure is kept as text and blocks later lookups.
 */
#include "database/runtime_library.h"

#include <dlfcn.h>

namespace colsift::database {

RuntimeLibrary::RuntimeLibrary(const char* soname) : soname_(soname) {
  // RTLD_NOW makes a library with unresolved references fail here, not at a later call.
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error_ = why != nullptr ? why : std::string(soname) + " can't be opened";
  }
}

void* RuntimeLibrary::Symbol(const char* name) {
  if (handle_ == nullptr || !error_.empty()) return nullptr;
  void* symbol = dlsym(handle_, name);
  if (symbol == nullptr) error_ = std::string(soname_) + " has no " + name;
  return symbol;
}

}  // namespace colsift::database
