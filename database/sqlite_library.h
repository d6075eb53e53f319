#pragma once

#include <sqlite3.h>

namespace colsift::database {

// The functions of the SQLite library this program calls, opened on the first
// database file rather than linked, so that a run into a CSV file never loads
// and relocates it.
struct Sqlite {
  decltype(&::sqlite3_bind_double) sqlite3_bind_double;
  decltype(&::sqlite3_bind_int64) sqlite3_bind_int64;
  decltype(&::sqlite3_bind_null) sqlite3_bind_null;
  decltype(&::sqlite3_bind_text) sqlite3_bind_text;
  decltype(&::sqlite3_busy_timeout) sqlite3_busy_timeout;
  decltype(&::sqlite3_close_v2) sqlite3_close_v2;
  decltype(&::sqlite3_column_count) sqlite3_column_count;
  decltype(&::sqlite3_column_text) sqlite3_column_text;
  decltype(&::sqlite3_errmsg) sqlite3_errmsg;
  decltype(&::sqlite3_errstr) sqlite3_errstr;
  decltype(&::sqlite3_exec) sqlite3_exec;
  decltype(&::sqlite3_extended_result_codes) sqlite3_extended_result_codes;
  decltype(&::sqlite3_finalize) sqlite3_finalize;
  decltype(&::sqlite3_free) sqlite3_free;
  decltype(&::sqlite3_get_autocommit) sqlite3_get_autocommit;
  decltype(&::sqlite3_open_v2) sqlite3_open_v2;
  decltype(&::sqlite3_prepare_v2) sqlite3_prepare_v2;
  decltype(&::sqlite3_reset) sqlite3_reset;
  decltype(&::sqlite3_step) sqlite3_step;
};

// SQLite, opened once for the process (safe from any thread). Null when the
// library or one of its functions can't be found; SqliteLoadError() then says
// why.
const Sqlite* LoadedSqlite();
const char* SqliteLoadError();

}  // namespace colsift::database
