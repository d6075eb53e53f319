#include "database/postgresql_connection.h"

#include <cstdlib>

#include "database/database_error.h"
#include "database/libpq_library.h"
#include "database/sql_names.h"

namespace colsift::database {
namespace {

// libpq's functions; only called once ConnectPostgresql or ShownConninfo found the library.
const Libpq& Pq() { return *LoadedLibpq(); }

// The rows go to the server in blocks of about this size.
constexpr size_t kCopyBlock = size_t{1} << 16;

struct ResultFree {
  void operator()(PGresult* result) const { Pq().PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// libpq's message on one line, as every failure is shown: its line breaks and the tabs after
// them become one blank.
std::string TrimmedMessage(std::string_view message) {
  std::string line;
  for (char c : message) {
    if (c == '\n' || c == '\t') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string ResultMessage(const PGresult* result) {
  const char* primary = Pq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
  if (primary == nullptr) return TrimmedMessage(Pq().PQresultErrorMessage(result));
  std::string message = primary;
  if (const char* detail = Pq().PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL)) {
    message += std::string(": ") + detail;
  }
  return message;
}

// The row of a refused copy: the context reads "COPY t, line 5, column c: ...".
uint64_t CopyLine(const PGresult* result) {
  const char* context = Pq().PQresultErrorField(result, PG_DIAG_CONTEXT);
  if (context == nullptr) return 0;
  const std::string_view text = context;
  const size_t at = text.find(", line ");
  if (at == std::string_view::npos) return 0;
  return std::strtoull(context + at + 7, nullptr, 10);
}

// SQLSTATE classes of data the server refused: 22 data exception, 23 integrity constraint.
bool RefusesTheData(const PGresult* result) {
  const char* state = Pq().PQresultErrorField(result, PG_DIAG_SQLSTATE);
  return state != nullptr && (std::string_view(state).starts_with("22") ||
                              std::string_view(state).starts_with("23"));
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

class PostgresqlConnection : public TableConnection {
 public:
  explicit PostgresqlConnection(PGconn* connection) : connection_(connection) {}
  ~PostgresqlConnection() override {
    AbandonRows();
    Pq().PQfinish(connection_);
  }

  Dialect Kind() const override { return Dialect::kPostgresql; }

  std::optional<std::vector<ExistingColumn>> ExistingTable(std::string_view table) override {
    const std::string name(table);
    const char* parameters[] = {name.c_str()};
    Result result(Pq().PQexecParams(connection_,
                               "SELECT column_name, data_type FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND table_name = $1 "
                               "ORDER BY ordinal_position",
                               1, nullptr, parameters, nullptr, nullptr, 0));
    if (Pq().PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
      ThrowDatabaseFailure(ResultMessage(result.get()));
    }
    const int rows = Pq().PQntuples(result.get());
    if (rows == 0) return std::nullopt;
    std::vector<ExistingColumn> columns;
    for (int row = 0; row < rows; ++row) {
      columns.push_back(
          {Pq().PQgetvalue(result.get(), row, 0), Pq().PQgetvalue(result.get(), row, 1)});
    }
    return columns;
  }

  void Execute(const std::string& sql) override {
    Result result(Pq().PQexec(connection_, sql.c_str()));
    if (Pq().PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
      ThrowDatabaseFailure(ResultMessage(result.get()));
    }
  }

  void StartRows(std::string_view table, const std::vector<TableColumn>& columns) override {
    std::string sql = "COPY " + QuoteIdentifier(table) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
      sql += (i == 0 ? "" : ", ") + QuoteIdentifier(columns[i].name);
    }
    sql += ") FROM STDIN WITH (FORMAT csv)";
    Result result(Pq().PQexec(connection_, sql.c_str()));
    if (Pq().PQresultStatus(result.get()) != PGRES_COPY_IN) {
      ThrowDatabaseFailure(ResultMessage(result.get()));
    }
    copying_ = true;
    block_.clear();
  }

  // In the copy's CSV form every text is quoted, so an unquoted empty field is NULL and an
  // empty text stays one.
  void AddRow(const std::vector<RowValue>& values) override {
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) block_ += ',';
      const RowValue& value = values[i];
      if (value.kind == RowValue::Kind::kText) {
        AppendQuoted(block_, value.text);
      } else if (value.kind == RowValue::Kind::kNumber) {
        block_ += value.text;
      }
    }
    block_ += '\n';
    if (block_.size() >= kCopyBlock) SendBlock();
  }

  void EndRows() override {
    SendBlock();
    copying_ = false;
    if (Pq().PQputCopyEnd(connection_, nullptr) != 1) {
      ThrowDatabaseFailure(TrimmedMessage(Pq().PQerrorMessage(connection_)));
    }
    Result result(Pq().PQgetResult(connection_));
    // The copy's result is the last; reading on to the null one frees the connection.
    for (PGresult* more = Pq().PQgetResult(connection_); more != nullptr;
         more = Pq().PQgetResult(connection_)) {
      Pq().PQclear(more);
    }
    if (Pq().PQresultStatus(result.get()) == PGRES_COMMAND_OK) return;
    if (RefusesTheData(result.get())) {
      throw RowRefused(CopyLine(result.get()), ResultMessage(result.get()));
    }
    ThrowDatabaseFailure(ResultMessage(result.get()));
  }

  void AbandonRows() noexcept override {
    block_.clear();
    if (!copying_) return;
    copying_ = false;
    // Ending the copy with a message makes the server drop every row of it.
    if (Pq().PQputCopyEnd(connection_, "abandoned") == 1) {
      for (PGresult* result = Pq().PQgetResult(connection_); result != nullptr;
           result = Pq().PQgetResult(connection_)) {
        Pq().PQclear(result);
      }
    }
  }

  void RollBack() noexcept override {
    if (Pq().PQtransactionStatus(connection_) == PQTRANS_IDLE) return;
    Pq().PQclear(Pq().PQexec(connection_, "ROLLBACK"));
  }

 private:
  void SendBlock() {
    if (block_.empty()) return;
    if (Pq().PQputCopyData(connection_, block_.data(), static_cast<int>(block_.size())) != 1) {
      ThrowDatabaseFailure(TrimmedMessage(Pq().PQerrorMessage(connection_)));
    }
    block_.clear();
  }

  PGconn* connection_;
  bool copying_ = false;
  std::string block_;
};

// A libpq setting as a value of a connection string: in single quotes when it holds a blank,
// a quote or a backslash.
std::string ConninfoValue(std::string_view value) {
  if (!value.empty() && value.find_first_of(" '\\") == std::string_view::npos) {
    return std::string(value);
  }
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

}  // namespace

std::unique_ptr<TableConnection> ConnectPostgresql(const std::string& conninfo, bool utf8) {
  if (LoadedLibpq() == nullptr) {
    ThrowUnreachable(std::string("no PostgreSQL client library: ") + LibpqLoadError());
  }
  PGconn* connection = Pq().PQconnectdb(conninfo.c_str());
  if (connection == nullptr) ThrowUnreachable("out of memory");
  if (Pq().PQstatus(connection) != CONNECTION_OK) {
    const std::string message = TrimmedMessage(Pq().PQerrorMessage(connection));
    Pq().PQfinish(connection);
    ThrowUnreachable(message);
  }
  auto table = std::make_unique<PostgresqlConnection>(connection);
  if (utf8 && Pq().PQsetClientEncoding(connection, "UTF8") != 0) {
    ThrowUnreachable(TrimmedMessage(Pq().PQerrorMessage(connection)));
  }
  // Notices (a table that exists, a savepoint) are no news to the user of a conversion.
  Pq().PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
  return table;
}

std::string ShownConninfo(const std::string& conninfo) {
  if (LoadedLibpq() == nullptr) return "postgresql:";
  char* error = nullptr;
  PQconninfoOption* options = Pq().PQconninfoParse(conninfo.c_str(), &error);
  Pq().PQfreemem(error);
  if (options == nullptr) return "postgresql:";
  std::string shown;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    const std::string_view keyword = option->keyword;
    if (option->val == nullptr || keyword == "password") continue;
    std::string value = option->val;
    // A database name may itself be a connection string or URI, password and all.
    if (keyword == "dbname" && (value.find('=') != std::string::npos ||
                                value.find("://") != std::string::npos)) {
      value = ShownConninfo(value).substr(std::string_view("postgresql:").size());
    }
    shown += (shown.empty() ? "" : " ") + std::string(keyword) + "=" + ConninfoValue(value);
  }
  Pq().PQconninfoFree(options);
  return "postgresql:" + shown;
}

}  // namespace colsift::database
