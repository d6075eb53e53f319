/*
 * Fills the table of SQLite functions from the shared library at run time, on the first call of
 * either public function. Both read one static result, so loading is tried once per process and
 * later callers get the same outcome, good or bad.
 */
#include "database/sqlite_library.h"

#include "database/runtime_library.h"

namespace colsift::database {
namespace {

// The chain stops at the first name that can't be resolved, so one absent function fails the whole
// table. A function added to Sqlite needs its line here too.
bool ResolveAll(RuntimeLibrary& l, Sqlite& f) {
  return
      l.Resolve("sqlite3_bind_double", f.sqlite3_bind_double) &&
      l.Resolve("sqlite3_bind_int64", f.sqlite3_bind_int64) &&
      l.Resolve("sqlite3_bind_null", f.sqlite3_bind_null) &&
      l.Resolve("sqlite3_bind_text", f.sqlite3_bind_text) &&
      l.Resolve("sqlite3_busy_timeout", f.sqlite3_busy_timeout) &&
      l.Resolve("sqlite3_close_v2", f.sqlite3_close_v2) &&
      l.Resolve("sqlite3_column_count", f.sqlite3_column_count) &&
      l.Resolve("sqlite3_column_text", f.sqlite3_column_text) &&
      l.Resolve("sqlite3_errmsg", f.sqlite3_errmsg) &&
      l.Resolve("sqlite3_errstr", f.sqlite3_errstr) &&
      l.Resolve("sqlite3_exec", f.sqlite3_exec) &&
      l.Resolve("sqlite3_extended_result_codes", f.sqlite3_extended_result_codes) &&
      l.Resolve("sqlite3_finalize", f.sqlite3_finalize) &&
      l.Resolve("sqlite3_free", f.sqlite3_free) &&
      l.Resolve("sqlite3_get_autocommit", f.sqlite3_get_autocommit) &&
      l.Resolve("sqlite3_open_v2", f.sqlite3_open_v2) &&
      l.Resolve("sqlite3_prepare_v2", f.sqlite3_prepare_v2) &&
      l.Resolve("sqlite3_reset", f.sqlite3_reset) &&
      l.Resolve("sqlite3_step", f.sqlite3_step);
}

const LoadedFunctions<Sqlite>& Loaded() {
  // The soname of the library's ABI, as the Debian package libsqlite3-0 installs it.
  static const auto result = LoadFunctions<Sqlite>("libsqlite3.so.0", ResolveAll);
  return result;
}

}  // namespace

const Sqlite* LoadedSqlite() { return Loaded().Table(); }

// The text belongs to the static result, so the caller must not free it.
const char* SqliteLoadError() { return Loaded().error.c_str(); }

}  // namespace colsift::database
