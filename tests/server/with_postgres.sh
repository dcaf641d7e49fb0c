#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL server: a new cluster in a
# temporary directory, listening only on a Unix socket there, its URL in
# CORVANTIS_TEST_POSTGRES. Without Debian's postgresql the command runs
# without it, and the tests that need it are skipped.
#   with_postgres.sh [--skip-without] COMMAND [ARGS...]
# With --skip-without, a machine without PostgreSQL ends with status 77,
# which ctest reports as skipped.
set -euo pipefail
skip=0
if [ "${1:-}" = "--skip-without" ]; then skip=1; shift; fi

bin=""
for d in /usr/lib/postgresql/*/bin; do
  [ -x "$d/initdb" ] && bin="$d"
done
if [ -z "$bin" ]; then
  echo "with_postgres: no PostgreSQL server installed" >&2
  [ "$skip" -eq 1 ] && exit 77
  exec "$@"
fi

dir=$(mktemp -d /tmp/corvantis-pg-XXXXXX)
chmod 755 "$dir"
# initdb refuses to run as root; the postgres account that Debian's package
# creates runs the server then.
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$dir"
  as=(runuser -u postgres --)
fi
cleanup() {
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT

"${as[@]}" "$bin/initdb" -D "$dir/data" -U corvantis --auth=trust -E UTF8 >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 1; }
# No TCP at all: the socket in the private directory is the only way in.
# pg_ctl waits until the server accepts connections; the bound is generous,
# since a busy machine starts it slowly, and ctest's timeout is the real one.
"${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 240 \
  -o "-c listen_addresses='' -k $dir -c fsync=off" start >/dev/null ||
  { cat "$dir/server.log" >&2; exit 1; }
"${as[@]}" "$bin/createdb" -h "$dir" -U corvantis results

export CORVANTIS_TEST_POSTGRES="postgres:///results?host=$dir&user=corvantis"
"$@"
