# Shared by the tmux tests: a private tmux server, reading its panes, and
# waiting for what they show. Source it after setting
#   sock  a socket name of the test's own (parallel runs must not meet)
#   dir   a scratch folder, removed at the end
#   pane  the pane the test watches, e.g. main:0.0
# The server is killed on every way out of the test.

command -v tmux >/dev/null 2>&1 || { echo "SKIP: tmux not installed"; exit 77; }
export LC_ALL=C.UTF-8

t() { tmux -u -L "$sock" -f /dev/null "$@"; }
cleanup() { t kill-server >/dev/null 2>&1; rm -rf "$dir"; }
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  t capture-pane -p -t "$pane" 2>/dev/null
  echo "----------------"
  exit 1
}

# key KEYS...: sends KEYS (tmux send-keys names) to the watched pane.
key() { t send-keys -t "$pane" "$@"; }

# screen [PANE]: what the pane shows, one line a row.
screen() { t capture-pane -p -t "${1:-$pane}" 2>/dev/null; }
row() { screen | sed -n "$1p"; }

# wait_shown PANE TEXT [GONE]: until PANE shows TEXT (and no longer shows
# GONE), at most 10 seconds.
wait_shown() {
  i=0
  while [ "$i" -lt 200 ]; do
    s=$(screen "$1")
    case "$s" in
      *"$2"*)
        if [ -z "${3:-}" ]; then return 0; fi
        case "$s" in *"$3"*) ;; *) return 0 ;; esac ;;
    esac
    t has-session -t "${1%%:*}" 2>/dev/null || fail "the pane $1 went away"
    sleep 0.05
    i=$((i + 1))
  done
  fail "waited in $1 for \"$2\"${3:+ without \"$3\"}"
}

# wait_for TEXT [GONE]: wait_shown on the watched pane.
wait_for() { wait_shown "$pane" "$@"; }

# wait_file FILE: until FILE exists and is not empty, at most 10 seconds.
wait_file() {
  i=0
  while [ "$i" -lt 200 ]; do
    [ -s "$1" ] && return 0
    sleep 0.05
    i=$((i + 1))
  done
  fail "timed out waiting for $1"
}

# alternate: 1 while the watched pane shows its alternate screen, else 0.
alternate() { t display-message -p -t "$pane" '#{alternate_on}'; }

# wait_alternate 0|1: until the alternate screen is off or on.
wait_alternate() {
  i=0
  until [ "$(alternate)" = "$1" ]; do
    [ "$i" -lt 200 ] || fail "alternate screen never became $1"
    sleep 0.05
    i=$((i + 1))
  done
}

# resize COLS ROWS: the watched pane's window, and wait until its terminal
# has the size (tmux passes a resize on to the terminal a little later).
resize() {
  t resize-window -t "${pane%%.*}" -x "$1" -y "$2"
  tty=$(t display-message -p -t "$pane" '#{pane_tty}')
  i=0
  until [ "$(stty -F "$tty" size 2>/dev/null)" = "$2 $1" ]; do
    [ "$i" -lt 200 ] || fail "the terminal never became $1 x $2"
    sleep 0.05
    i=$((i + 1))
  done
}
