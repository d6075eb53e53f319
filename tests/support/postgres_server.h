#pragma once

// A PostgreSQL server of a test's own, started by tests/support/postgres_server.sh on a Unix
// socket in the test's scratch directory (no TCP port), and psql to talk to it.

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/temp_directory.h"

namespace colsift::testing {

class PostgresServer {
 public:
  // Starts the server under `dir` (which must stay until the server is gone); Started() says
  // whether it runs, Failure() why not.
  explicit PostgresServer(const TempDirectory& dir) : dir_(dir) {
    const std::string script =
        std::string(COLSIFT_SOURCE_DIR) + "/tests/support/postgres_server.sh";
    const std::string command =
        "bash -c 'source \"$0\" && start_postgres_server \"$1\" \"-c fsync=off\" &&"
        " printf %s \"$stop_server\" > \"$1/stop-server\"' '" +
        script + "' '" + dir.path().string() + "' > '" + dir.Path("server-start.log") +
        "' 2>&1";
    started_ = std::system(command.c_str()) == 0;
  }
  ~PostgresServer() {
    if (!started_) return;
    const std::string command = ReadFileBytes(dir_.Path("stop-server")) + " > /dev/null 2>&1";
    // Nothing to do when it fails: the test is over and its scratch directory goes anyway.
    [[maybe_unused]] const int status = std::system(command.c_str());
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  bool Started() const { return started_; }
  std::string Failure() const { return ReadFileBytes(dir_.Path("server-start.log")); }

  // Runs `script` through psql as the superuser, stopping at the first error; returns what it
  // printed (unaligned, "|" between values, NULL as nothing), errors included.
  std::string Run(const std::string& script) const {
    std::ofstream(dir_.Path("script.psql"), std::ios::binary) << script;
    const std::string command = "psql -X -q -v ON_ERROR_STOP=1 -At -h '" +
                                dir_.Path("server") + "' -U postgres -d postgres -f '" +
                                dir_.Path("script.psql") + "' > '" + dir_.Path("psql.txt") +
                                "' 2>&1";
    if (std::system(command.c_str()) != 0) {
      return "(psql failed)\n" + ReadFileBytes(dir_.Path("psql.txt"));
    }
    return ReadFileBytes(dir_.Path("psql.txt"));
  }

 private:
  const TempDirectory& dir_;
  bool started_ = false;
};

}  // namespace colsift::testing
