# Shared steps of scripts/run, scripts/test and scripts/bench: packages, the
# system user "talvo" when started as root, the private MariaDB server and
# Xvfb. Sourced, not run.

TALVO_REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TALVO_USER=talvo
TALVO_USER_HOME=/var/lib/talvo

talvo_log() { printf '[talvo] %s\n' "$*" >&2; }

# Installs the Debian packages of scripts/packages.txt that are missing.
talvo_install_packages() {
  local missing=() pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$pkg")
  done < "$TALVO_REPO/scripts/packages.txt"
  [[ ${#missing[@]} -eq 0 ]] && return 0
  talvo_log "installing: ${missing[*]}"
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Creates the system user "talvo" once.
talvo_ensure_user() {
  id "$TALVO_USER" >/dev/null 2>&1 && return 0
  talvo_log "creating system user $TALVO_USER"
  useradd --system --create-home --home-dir "$TALVO_USER_HOME" --shell /bin/bash "$TALVO_USER"
}

# Copies the sources (without .git and build folders) into a folder the
# user "talvo" owns, so that it can build and run them wherever the clone
# lies; prints that folder. Unchanged files keep their times, so builds
# stay incremental; a file whose content differs from the last copy (or is
# new) gets the time of now: the clone's time of an edit made while an
# earlier build ran lies before that build's outputs, which would then
# count as current.
talvo_stage_sources() {
  local key dest
  key=$(printf '%s' "$TALVO_REPO" | md5sum | cut -c1-12)
  dest="$TALVO_USER_HOME/work/$key"
  install -d -o "$TALVO_USER" -g "$TALVO_USER" "$TALVO_USER_HOME/work" "$dest"
  rm -rf "$dest/src.last"
  [[ -d "$dest/src" ]] && mv "$dest/src" "$dest/src.last"
  install -d -o "$TALVO_USER" -g "$TALVO_USER" "$dest/src"
  tar -C "$TALVO_REPO" --exclude=./.git --exclude='./build*' -cf - . \
    | runuser -u "$TALVO_USER" -- tar -C "$dest/src" -xpf -
  runuser -u "$TALVO_USER" -- python3 - "$dest/src" "$dest/src.last" <<'PY'
import filecmp, os, sys
src, last = sys.argv[1], sys.argv[2]
for folder, _, files in os.walk(src):
    for name in files:
        path = os.path.join(folder, name)
        before = os.path.join(last, os.path.relpath(path, src))
        if os.path.islink(path):
            continue
        if not os.path.isfile(before) or not filecmp.cmp(path, before, shallow=False):
            os.utime(path)
PY
  rm -rf "$dest/src.last"
  printf '%s\n' "$dest"
}

# Runs this script again as the user "talvo" on a staged copy of the sources.
talvo_reexec_as_user() {
  local script="$1"; shift
  talvo_ensure_user
  local dest
  dest=$(talvo_stage_sources)
  talvo_log "running as user $TALVO_USER in $dest"
  cd "$dest"
  exec runuser -u "$TALVO_USER" -- env TALVO_STAGED=1 TALVO_WORK="$dest" \
    bash "$dest/src/scripts/$script" "$@"
}

# The wait factor of this run: TALVO_WAIT_FACTOR as given, else one and a
# half times the load of the machine (the last minute's average of runnable
# tasks) per core, rounded up, from 1 to 10; exported. Every bound of the
# tests and ctest's timeouts on another process, the X server or the
# database are their time on an idle machine times this factor
# (tests/support/talvo_test.h): a busy machine makes them wait longer, not
# fail.
talvo_set_wait_factor() {
  if [[ -z "${TALVO_WAIT_FACTOR:-}" ]]; then
    TALVO_WAIT_FACTOR=$(awk -v cores="$(nproc)" '{ f = 1.5 * $1 / cores; r = int(f); if (r < f) r++;
                                                   print (r < 1 ? 1 : (r > 10 ? 10 : r)) }' /proc/loadavg)
  fi
  export TALVO_WAIT_FACTOR
  talvo_log "wait factor $TALVO_WAIT_FACTOR (load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores)"
}

# The path of the server program $1: on PATH, or where Debian installs the
# programs of the superuser (/usr/sbin is not on an ordinary user's PATH).
talvo_server_program() {
  local dir
  command -v "$1" 2>/dev/null && return 0
  for dir in /usr/sbin /sbin /usr/local/sbin; do
    [[ -x "$dir/$1" ]] && { printf '%s\n' "$dir/$1"; return 0; }
  done
  talvo_log "$1 not found on PATH nor in /usr/sbin, /sbin or /usr/local/sbin"
  return 1
}

# Starts a MariaDB server with its data in $1 (made when missing), on a Unix
# socket there and no TCP port; further arguments are server options. Sets
# TALVO_MYSQL_SOCKET (reached through a short link in /tmp, TALVO_MYSQL_LINK)
# and TALVO_MYSQL_PID. Waits for its answer at most 60 s times the wait
# factor; a server that does not start is stopped, and what it said (its
# error log, or the command's own output) is shown.
talvo_start_mariadb() {
  local data="$1"
  shift
  local install server admin
  install=$(talvo_server_program mariadb-install-db) || return 1
  server=$(talvo_server_program mariadbd) || return 1
  admin=$(talvo_server_program mariadb-admin) || return 1
  # Temporary tables go to a folder of the server's own, not the shared /tmp.
  mkdir -p "$data/tmp"
  # mariadb-install-db splits paths at blanks, and a socket path may have at
  # most 107 bytes: the server reaches its folder through a short link.
  TALVO_MYSQL_LINK=$(mktemp -d /tmp/talvo-db-XXXXXX)
  ln -s "$(cd "$data" && pwd)" "$TALVO_MYSQL_LINK/d"
  data="$TALVO_MYSQL_LINK/d"
  if [[ ! -d "$data/db/mysql" ]]; then
    "$install" --no-defaults --datadir="$data/db" --tmpdir="$data/tmp" \
      --auth-root-authentication-method=socket --skip-test-db \
      > "$data/install.log" 2>&1 || {
        talvo_log "MariaDB's data folder was not made ($install):"; cat "$data/install.log" >&2
        return 1
      }
  fi
  TALVO_MYSQL_SOCKET="$data/mysql.sock"
  # The error log is kept between starts: what this start adds is shown.
  local logged=0
  [[ -f "$data/error.log" ]] && logged=$(stat -c %s "$data/error.log")
  "$server" --no-defaults --datadir="$data/db" --tmpdir="$data/tmp" \
    --socket="$TALVO_MYSQL_SOCKET" --skip-networking --pid-file="$data/mysqld.pid" --log-error="$data/error.log" \
    --innodb-buffer-pool-size=64M --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_general_ci "$@" >"$data/start.log" 2>&1 &
  TALVO_MYSQL_PID=$!
  local bound until
  bound=$(talvo_scaled_seconds 60)
  until=$(( SECONDS + bound ))
  while (( SECONDS < until )); do
    if "$admin" --no-defaults --socket="$TALVO_MYSQL_SOCKET" ping >/dev/null 2>&1; then
      return 0
    fi
    kill -0 "$TALVO_MYSQL_PID" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$TALVO_MYSQL_PID" 2>/dev/null; then
    talvo_log "MariaDB ($server) gave no answer on $TALVO_MYSQL_SOCKET within $bound s; stopped"
    kill "$TALVO_MYSQL_PID" 2>/dev/null
  else
    talvo_log "MariaDB ($server) ended during its start"
  fi
  wait "$TALVO_MYSQL_PID" 2>/dev/null || true
  TALVO_MYSQL_PID=
  if [[ -s "$data/start.log" ]]; then
    talvo_log "its output:"; tail -20 "$data/start.log" >&2
  fi
  if [[ -f "$data/error.log" ]] && (( $(stat -c %s "$data/error.log") > logged )); then
    talvo_log "its error log:"; tail -c +$(( logged + 1 )) "$data/error.log" | tail -20 >&2
  fi
  rm -rf "$TALVO_MYSQL_LINK"
  TALVO_MYSQL_LINK=
  return 1
}

# Once per server in $1: the office database "Vorenta90" (the settings'
# default) and the account of the user running this script, reached through
# the socket as the server's installing user.
talvo_prepare_office_database() {
  local data="$1" user
  [[ -f "$data/office-prepared" ]] && return 0
  user=$(id -un)
  mariadb --no-defaults --socket="$TALVO_MYSQL_SOCKET" <<SQL || return 1
CREATE DATABASE IF NOT EXISTS \`Vorenta90\`;
CREATE USER IF NOT EXISTS '$user'@'localhost' IDENTIFIED VIA unix_socket;
GRANT ALL PRIVILEGES ON \`Vorenta90\`.* TO '$user'@'localhost';
SQL
  touch "$data/office-prepared"
}

talvo_stop_mariadb() {
  [[ -n "${TALVO_MYSQL_PID:-}" ]] || return 0
  local admin
  admin=$(talvo_server_program mariadb-admin 2>/dev/null) || admin=mariadb-admin
  "$admin" --no-defaults --socket="$TALVO_MYSQL_SOCKET" shutdown >/dev/null 2>&1 \
    || kill "$TALVO_MYSQL_PID" 2>/dev/null || true
  wait "$TALVO_MYSQL_PID" 2>/dev/null || true
  TALVO_MYSQL_PID=
  [[ -n "${TALVO_MYSQL_LINK:-}" ]] && rm -rf "$TALVO_MYSQL_LINK"
  TALVO_MYSQL_LINK=
}

# Seconds times the wait factor (at least the seconds), rounded up.
talvo_scaled_seconds() {
  awk -v s="$1" -v f="${TALVO_WAIT_FACTOR:-1}" 'BEGIN { b = s * (f > 1 ? f : 1); r = int(b);
                                                   print (r < b ? r + 1 : r) }'
}

# Starts Xvfb with GLX and the double-buffer extension on a free display;
# further arguments go to Xvfb. Sets DISPLAY and TALVO_XVFB_PID. Waits for
# its display number at most 10 s times the wait factor.
talvo_start_xvfb() {
  local dir="$1" fdfile
  shift
  mkdir -p "$dir"
  fdfile="$dir/display"
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX +extension DOUBLE-BUFFER \
    -nolisten tcp "$@" 3>"$fdfile" >"$dir/xvfb.log" 2>&1 &
  TALVO_XVFB_PID=$!
  local bound until
  bound=$(talvo_scaled_seconds 10)
  until=$(( SECONDS + bound ))
  while (( SECONDS < until )); do
    if [[ -s "$fdfile" ]]; then
      export DISPLAY=":$(head -n1 "$fdfile")"
      return 0
    fi
    kill -0 "$TALVO_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$TALVO_XVFB_PID" 2>/dev/null; then
    talvo_log "Xvfb gave no display number within $bound s; stopped. Its output:"
    kill "$TALVO_XVFB_PID" 2>/dev/null
  else
    talvo_log "Xvfb ended during its start. Its output:"
  fi
  wait "$TALVO_XVFB_PID" 2>/dev/null || true
  TALVO_XVFB_PID=
  cat "$dir/xvfb.log" >&2
  return 1
}

# The folders an installation's profile sets for the program in $1: its
# own files beside it, the user's work folders below ~/.Talvo (made when
# missing), the GUI font. Exported, so the start finds each one set.
talvo_export_program_folders() {
  local program_dir="$1" user_dir="$HOME/.Talvo" pair
  local variable
  for variable in QM_QUM QM_SHARE QM_USE QM_EXE QM_DOC QM_IMG; do
    export "$variable=$program_dir"
  done
  for pair in DAT:dat PRO:pro IOU:tmp WOH:woh KUB:kub RBU:rbu LIB:tmp MAU:mau FAX:fax \
              PIC:pic MAS:tmp BAC:sic; do
    mkdir -p -m 0700 "$user_dir/${pair#*:}"
    export "QM_${pair%%:*}=$user_dir/${pair#*:}"
  done
  export QM_FONTFAMILY="${QM_FONTFAMILY:-helvetica}" QM_FONTSCALE="${QM_FONTSCALE:-1.00}"
}

# Starts the program $1 as scripts/run does, with the arguments that follow:
# a MariaDB server with its data in ~/.Talvo/mysql unless TALVO_MYSQL_SOCKET
# names a running one, Xvfb without backing store (below ~/.Talvo/xvfb, its
# display number in "display" there) unless DISPLAY is set, the program's
# folders exported; in $HOME. Both servers are stopped on every exit; the
# program's exit status is returned.
talvo_run_program() {
  local program="$1"; shift
  trap 'talvo_stop_xvfb; talvo_stop_mariadb' EXIT
  trap 'exit 130' INT TERM
  if [[ -z "${TALVO_MYSQL_SOCKET:-}" ]]; then
    mkdir -p -m 0700 "$HOME/.Talvo"
    talvo_start_mariadb "$HOME/.Talvo/mysql" || return 1
    talvo_prepare_office_database "$HOME/.Talvo/mysql" || return 1
  fi
  export TALVO_MYSQL_SOCKET
  # The database layer reaches a local server through this socket.
  export QMSQL_UNIX_PORT="$TALVO_MYSQL_SOCKET"
  if [[ -z "${DISPLAY:-}" ]]; then
    # Without backing store: the program's hint about that server option is
    # for real servers that keep it, not for this one.
    talvo_start_xvfb "$HOME/.Talvo/xvfb" -bs || return 1
  fi
  talvo_export_program_folders "$(dirname "$program")"
  cd "$HOME" || return 1
  local status=0
  "$program" "$@" || status=$?
  return "$status"
}

# Starts the window manager openbox on DISPLAY, as any desktop has one, and
# waits (at most 20 s) until it manages the root window: it names itself
# there through _NET_SUPPORTING_WM_CHECK. Sets TALVO_WM_PID.
talvo_start_window_manager() {
  local dir="$1"
  mkdir -p "$dir"
  # Its own configuration home: no desktop session's settings or autostart.
  # openbox names itself on the root before its start is done, and a window
  # mapped in between may wait unmanaged: it runs the start-up command only
  # once it takes new windows.
  rm -f "$dir/running"
  XDG_CONFIG_HOME="$dir" openbox --sm-disable --startup "touch $(printf %q "$dir/running")" \
    >"$dir/openbox.log" 2>&1 &
  TALVO_WM_PID=$!
  local i
  for i in $(seq $(( $(talvo_scaled_seconds 20) * 10 ))); do
    [[ -e "$dir/running" ]] && return 0
    kill -0 "$TALVO_WM_PID" 2>/dev/null || break
    sleep 0.1
  done
  talvo_log "openbox does not manage the root window of $DISPLAY:"; cat "$dir/openbox.log" >&2
  return 1
}

talvo_stop_window_manager() {
  [[ -n "${TALVO_WM_PID:-}" ]] || return 0
  kill "$TALVO_WM_PID" 2>/dev/null || true
  wait "$TALVO_WM_PID" 2>/dev/null || true
  TALVO_WM_PID=
}

talvo_stop_xvfb() {
  [[ -n "${TALVO_XVFB_PID:-}" ]] || return 0
  kill "$TALVO_XVFB_PID" 2>/dev/null || true
  wait "$TALVO_XVFB_PID" 2>/dev/null || true
  TALVO_XVFB_PID=
}

# The prologue of scripts/run, scripts/test and scripts/bench: installs the
# missing packages and, when started as root, runs the script named $1 again
# as the user "talvo" on a staged copy of the sources (then it does not
# return). Nothing once staged.
talvo_prologue() {
  [[ -n "${TALVO_STAGED:-}" ]] && return 0
  talvo_install_packages
  if [[ $(id -u) -eq 0 ]]; then
    talvo_reexec_as_user "$@"
  fi
}

# Configures and builds into $1 with the extra CMake arguments that follow.
talvo_build() {
  local dir="$1"; shift
  local src="$TALVO_REPO"
  # Paths below the work folder are hashed relative to it, so that clones in
  # other folders share the compiler cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$src")}" CCACHE_NOHASHDIR=1
  cmake -S "$src" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "${TALVO_JOBS:-$(nproc)}"
}

# The sanitizer build the tests run on, into $1: a unity build, the
# libraries at -O1, the test programs at -O0 (they compile three times
# faster, and the time of a test lies in the libraries). Precompiled headers
# stay off: on top of the unity build they cost more than they save.
# TALVO_UNITY=OFF gives the plain build.
talvo_build_tests() {
  talvo_build "$1" -DTALVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTALVO_TEST_CXX_FLAGS=-O0 \
    -DTALVO_UNITY="${TALVO_UNITY:-ON}" -DTALVO_BENCH=OFF
}

# The release build that scripts/run starts (optimised, no sanitizers, no
# tests), into $1: a unity build in the same batches as the sanitizer build
# the tests run on (half the compile time of one source at a time; that
# every source compiles on its own is checked by scripts/complexity).
# TALVO_UNITY=OFF gives the plain build.
talvo_build_release() {
  talvo_build "$1" -DCMAKE_BUILD_TYPE=Release -DTALVO_TESTS=OFF -DTALVO_BENCH=OFF \
    -DTALVO_UNITY="${TALVO_UNITY:-ON}"
}

# The end-to-end tests of the program talvo (ctest's -R): scripts/test runs
# them a second time against the release build's program
# (TALVO_PROGRAM_UNDER_TEST), the program users run.
TALVO_PROGRAM_TESTS='^(TalvoProgram|ProgramOnScreen|ProgramRoad)\.'

# Starts the private MariaDB server and Xvfb below $1 and sets the test
# environment; talvo_stop_test_servers stops both.
talvo_start_test_servers() {
  # The test server's data lives in memory where a RAM file system has room
  # for it: every test process makes and drops its own database of about a
  # hundred InnoDB tables, which on disk waits for file creations and syncs
  # (seconds per test) and in memory takes a few hundredths of a second.
  # In memory the server's settings stay as they are. On disk (no RAM file
  # system with room) the tables share InnoDB's system file and commits do
  # not wait for the log's sync, which brings the set-up and the drop from
  # seconds to tenths; what a statement sees stays the same.
  local free_kb=0
  local -a disk_options=(--innodb-file-per-table=0 --innodb-flush-log-at-trx-commit=0)
  TALVO_TEST_MYSQL_DATA="$1/mysql"
  if [[ -d /dev/shm && -w /dev/shm ]]; then
    free_kb=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
  fi
  # At least 1 GiB free: the server's files take about 180 MB.
  if [[ "$free_kb" =~ ^[0-9]+$ ]] && (( free_kb > 1048576 )) \
      && TALVO_TEST_MYSQL_DATA=$(mktemp -d /dev/shm/talvo-test-db-XXXXXX); then
    disk_options=()
  else
    TALVO_TEST_MYSQL_DATA="$1/mysql"
  fi
  talvo_start_mariadb "$TALVO_TEST_MYSQL_DATA" "${disk_options[@]}"
  export TALVO_TEST_MYSQL_SOCKET="$TALVO_MYSQL_SOCKET"
  export TALVO_TEST_MYSQL_USER="$(id -un)"
  # The data folder of a freshly installed server, made once for the run:
  # the tests that kill or stop a server of their own copy it instead of
  # installing one each (talvo_test::PrivateServer).
  # Through the server's short link: mariadb-install-db splits paths at blanks.
  export TALVO_TEST_MYSQL_TEMPLATE="$TALVO_MYSQL_LINK/d/private-template"
  mkdir -p "$TALVO_TEST_MYSQL_TEMPLATE/tmp"
  "$(talvo_server_program mariadb-install-db)" --no-defaults --datadir="$TALVO_TEST_MYSQL_TEMPLATE/db" \
    --tmpdir="$TALVO_TEST_MYSQL_TEMPLATE/tmp" --auth-root-authentication-method=socket \
    --skip-test-db --innodb-log-file-size=4M >"$TALVO_TEST_MYSQL_TEMPLATE/install.log" 2>&1 || {
      talvo_log "the private servers' data folder was not made; each test installs its own:"
      tail -20 "$TALVO_TEST_MYSQL_TEMPLATE/install.log" >&2
      rm -rf "$TALVO_TEST_MYSQL_TEMPLATE/db"
    }
  talvo_start_xvfb "$1/x"
  # The shared display runs without a window manager: one openbox serving
  # every test process at once answers their map requests late under load.
  # The tests of what users see start displays of their own with openbox
  # (and without); TALVO_TEST_WINDOW_MANAGER=1 puts it on the shared one too.
  if [[ "${TALVO_TEST_WINDOW_MANAGER:-0}" == 1 ]]; then
    talvo_start_window_manager "$1/wm"
  fi
  # Leak detection stays on; only the X, Motif, OpenGL and MariaDB client
  # libraries' own allocations are suppressed (tests/support/lsan.supp).
  # __tls_get_addr is not intercepted: when glibc takes a dynamic TLS block
  # (Mesa's GL driver, loaded with dlopen) from the sanitizer's malloc at 16
  # bytes past a page boundary, this runtime takes it for the layout of an
  # old glibc, reads the heap chunk header before it as the block's start
  # and size, and the leak check at exit scans that wild range and dies
  # ("Tracer caught signal 11"). The blocks stay roots all the same: the
  # leak checker counts every block the dynamic linker allocates as
  # reachable.
  # handle_sigill: undefined behaviour traps (CMakeLists.txt), reported with
  # the stack down to the check's line.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0:handle_sigill=1"
  export LSAN_OPTIONS="suppressions=$TALVO_REPO/tests/support/lsan.supp:print_suppressions=0"
  # llvmpipe draws in the calling thread: no worker threads for the leak
  # checker to stop at exit.
  export LP_NUM_THREADS=0
}

talvo_stop_test_servers() {
  talvo_stop_window_manager
  talvo_stop_xvfb
  talvo_stop_mariadb
  # A data folder in memory is not below the caller's folder: removed here.
  [[ "${TALVO_TEST_MYSQL_DATA:-}" == /dev/shm/talvo-test-db-* ]] && rm -rf "$TALVO_TEST_MYSQL_DATA"
  TALVO_TEST_MYSQL_DATA=
}

# Where builds go: beside the staged sources as user "talvo", else build/.
talvo_build_root() {
  if [[ -n "${TALVO_WORK:-}" ]]; then printf '%s\n' "$TALVO_WORK"; else printf '%s/build\n' "$TALVO_REPO"; fi
}
