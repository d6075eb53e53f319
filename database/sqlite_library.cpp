#include "database/sqlite_library.h"

#include <string>

#include "database/runtime_library.h"

namespace colsift::database {
namespace {

struct LoadResult {
  Sqlite functions{};
  bool loaded = false;
  std::string error;
};

LoadResult Load() {
  // The soname of the library's ABI, as the Debian package libsqlite3-0 installs it.
  RuntimeLibrary library("libsqlite3.so.0");
  LoadResult result;
  Sqlite& f = result.functions;
  result.loaded =
      library.Resolve("sqlite3_bind_double", f.sqlite3_bind_double) &&
      library.Resolve("sqlite3_bind_int64", f.sqlite3_bind_int64) &&
      library.Resolve("sqlite3_bind_null", f.sqlite3_bind_null) &&
      library.Resolve("sqlite3_bind_text", f.sqlite3_bind_text) &&
      library.Resolve("sqlite3_busy_timeout", f.sqlite3_busy_timeout) &&
      library.Resolve("sqlite3_close_v2", f.sqlite3_close_v2) &&
      library.Resolve("sqlite3_column_count", f.sqlite3_column_count) &&
      library.Resolve("sqlite3_column_text", f.sqlite3_column_text) &&
      library.Resolve("sqlite3_errmsg", f.sqlite3_errmsg) &&
      library.Resolve("sqlite3_errstr", f.sqlite3_errstr) &&
      library.Resolve("sqlite3_exec", f.sqlite3_exec) &&
      library.Resolve("sqlite3_extended_result_codes", f.sqlite3_extended_result_codes) &&
      library.Resolve("sqlite3_finalize", f.sqlite3_finalize) &&
      library.Resolve("sqlite3_free", f.sqlite3_free) &&
      library.Resolve("sqlite3_get_autocommit", f.sqlite3_get_autocommit) &&
      library.Resolve("sqlite3_open_v2", f.sqlite3_open_v2) &&
      library.Resolve("sqlite3_prepare_v2", f.sqlite3_prepare_v2) &&
      library.Resolve("sqlite3_reset", f.sqlite3_reset) &&
      library.Resolve("sqlite3_step", f.sqlite3_step);
  result.error = library.Error();
  return result;
}

const LoadResult& Loaded() {
  static const LoadResult result = Load();
  return result;
}

}  // namespace

const Sqlite* LoadedSqlite() { return Loaded().loaded ? &Loaded().functions : nullptr; }

const char* SqliteLoadError() { return Loaded().error.c_str(); }

}  // namespace colsift::database
