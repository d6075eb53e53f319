# A PostgreSQL server of a test's (or a benchmark's) own, on a Unix socket in a scratch
# directory, for the scripts that load tables into one. Source it, then:
#   start_postgres_server WORK "SERVER OPTIONS" [INITDB ARGUMENT...]
# makes WORK/server the socket directory and data directory, starts the server there with the
# options (-c settings; no TCP port is ever opened) and sets
#   server        the socket directory, for PGHOST or host=
#   stop_server   the command that stops it, for the caller's exit trap
# The server refuses to run as root, so as root it runs as the postgres account (nobody where
# there is none); a --pwfile= given to initdb is handed to that account too. Without
# PostgreSQL, or when the server won't start, it says why and returns 1.
start_postgres_server() {
  local work=$1 options=$2
  shift 2
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [[ -x $bin/initdb ]] || { echo "PostgreSQL is missing (Debian package: postgresql)"; return 1; }
  server=$work/server
  mkdir "$server"
  local as_owner=()
  if [[ $(id -u) -eq 0 ]]; then
    local owner=postgres argument
    id -u postgres >/dev/null 2>&1 || owner=nobody
    chown "$owner": "$server"
    for argument in "$@"; do
      [[ $argument == --pwfile=* ]] && chown "$owner": "${argument#--pwfile=}"
    done
    chmod 755 "$work"
    as_owner=(runuser -u "$owner" --)
  fi
  "${as_owner[@]}" "$bin/initdb" -D "$server/data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --no-sync "$@" >"$work/initdb.log" 2>&1 || { cat "$work/initdb.log"; return 1; }
  "${as_owner[@]}" "$bin/pg_ctl" -D "$server/data" -l "$server/log" -w \
    -o "-k $server -c listen_addresses= $options" start >/dev/null ||
    { cat "$server/log"; return 1; }
  stop_server="${as_owner[*]} $bin/pg_ctl -D $server/data -m immediate stop"
}
