#include "database/libpq_library.h"

#include <dlfcn.h>

#include <string>

namespace colsift::database {
namespace {

// The soname of the client library's ABI, as the Debian package libpq5 installs it.
constexpr const char* kLibraryName = "libpq.so.5";

struct LoadResult {
  Libpq functions{};
  bool loaded = false;
  std::string error;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string& error) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    error = std::string(kLibraryName) + " has no " + name;
    return false;
  }
  function = reinterpret_cast<Function>(symbol);
  return true;
}

LoadResult Load() {
  LoadResult result;
  // Never closed: the connections' functions stay valid until the process ends.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    result.error = why != nullptr ? why : std::string(kLibraryName) + " can't be opened";
    return result;
  }
  Libpq& f = result.functions;
  std::string& e = result.error;
  result.loaded =
      Resolve(library, "PQclear", f.PQclear, e) &&
      Resolve(library, "PQconnectdb", f.PQconnectdb, e) &&
      Resolve(library, "PQconninfoFree", f.PQconninfoFree, e) &&
      Resolve(library, "PQconninfoParse", f.PQconninfoParse, e) &&
      Resolve(library, "PQerrorMessage", f.PQerrorMessage, e) &&
      Resolve(library, "PQexec", f.PQexec, e) &&
      Resolve(library, "PQexecParams", f.PQexecParams, e) &&
      Resolve(library, "PQfinish", f.PQfinish, e) &&
      Resolve(library, "PQfreemem", f.PQfreemem, e) &&
      Resolve(library, "PQgetResult", f.PQgetResult, e) &&
      Resolve(library, "PQgetvalue", f.PQgetvalue, e) &&
      Resolve(library, "PQntuples", f.PQntuples, e) &&
      Resolve(library, "PQputCopyData", f.PQputCopyData, e) &&
      Resolve(library, "PQputCopyEnd", f.PQputCopyEnd, e) &&
      Resolve(library, "PQresultErrorField", f.PQresultErrorField, e) &&
      Resolve(library, "PQresultErrorMessage", f.PQresultErrorMessage, e) &&
      Resolve(library, "PQresultStatus", f.PQresultStatus, e) &&
      Resolve(library, "PQsetClientEncoding", f.PQsetClientEncoding, e) &&
      Resolve(library, "PQsetNoticeProcessor", f.PQsetNoticeProcessor, e) &&
      Resolve(library, "PQstatus", f.PQstatus, e) &&
      Resolve(library, "PQtransactionStatus", f.PQtransactionStatus, e);
  return result;
}

const LoadResult& Loaded() {
  static const LoadResult result = Load();
  return result;
}

}  // namespace

const Libpq* LoadedLibpq() { return Loaded().loaded ? &Loaded().functions : nullptr; }

const char* LibpqLoadError() { return Loaded().error.c_str(); }

}  // namespace colsift::database
