#!/bin/sh
# No key is lost or changed on its way from the terminal: menu keys and ESC
# sent in one write to kopra each act in turn; keys typed while the
# terminal is too small wait, unseen keys act on nothing, and act in order
# once the picture is back; a break does not wait. Line input rings the
# bell for a character it cannot take.
# Usage: keys_tmux_test.sh path/to/host_demo path/to/kopra
set -u

[ -x "${1:-}" ] && [ -x "${2:-}" ] || {
  echo "usage: $0 path/to/host_demo path/to/kopra" >&2
  exit 2
}
demo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
kopra=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

sock="platform-keys-$$-$(date +%s%N)"
dir=$(mktemp -d)
pane="main:0.0"
. "$(dirname "$0")/../tools/tmux_test_lib.sh"

mkdir "$dir/run"
t new-session -d -s main -x 80 -y 25 -c "$dir/run" "env PS1='$ ' sh" ||
  fail "tmux did not start"
t set-option -t main status off >/dev/null
wait_for '$'

# 1: S, ESC, R, ESC, I in one write: the entry submenu, back, the reports
# submenu, back, the introduction. Taken as Alt+R and Alt+I they would
# leave kopra in the entry submenu.
key "$kopra; echo \$? > $dir/rc1" Enter
wait_for "press any key ..."
key Space
wait_for "BOND ANALYSIS AND VALUATION"
t send-keys -t "$pane" -H 53 1b 52 1b 49
wait_for "value of variable rate Series E Savings" "BOND ANALYSIS"
wait_for " Introduction "
key Space Space Space
wait_for "BOND ANALYSIS AND VALUATION" " Introduction "
key Escape
wait_file "$dir/rc1"
[ "$(cat "$dir/rc1")" = 0 ] || fail "kopra: status $(cat "$dir/rc1")"

# 2: keys at the notice wait for the picture. F3 ends host_demo as a fatal
# error does, so a key acted on unseen would end it under the notice.
key "clear; $demo; echo \$? > $dir/rc2" Enter
wait_for "host demo"
resize 60 20
wait_for "Terminal too small"
key x y F3
sleep 0.5
[ -s "$dir/rc2" ] && fail "notice: keys acted on while the picture was hidden"
case "$(screen)" in *"Terminal too small"*) ;; *) fail "notice: gone while small" ;; esac
resize 80 25
wait_file "$dir/rc2"
[ "$(cat "$dir/rc2")" = 1 ] || fail "notice: status $(cat "$dir/rc2"), want 1"
case "$(screen)" in *"keys: 78 79 00"*) ;; *) fail "notice: keys lost or out of order" ;; esac

# 3: a break at the notice does not wait: the quit path, status 0.
key "clear; $demo; echo \$? > $dir/rc3" Enter
wait_for "host demo"
resize 60 20
wait_for "Terminal too small"
key a C-c
wait_file "$dir/rc3"
[ "$(cat "$dir/rc3")" = 0 ] || fail "break: status $(cat "$dir/rc3"), want 0"
[ "$(alternate)" = 0 ] || fail "break: alternate screen still on"

# 4: a character without a code page 437 code at kopra's serial prompt
# rings the bell and is not taken; the others are.
resize 80 25
t pipe-pane -o -t "$pane" "cat > $dir/bytes4"
key "clear; $kopra; echo \$? > $dir/rc4" Enter
wait_for "press any key ..."
key Space
wait_for "BOND ANALYSIS AND VALUATION"
key s
wait_for "B  (Enter Bond Information)"
key b
wait_for "Enter Bond Serial Number: "
t send-keys -t "$pane" -l "A€1"
wait_for "Enter Bond Serial Number: A1"
t pipe-pane -t "$pane"
tr -cd '\007' <"$dir/bytes4" | wc -c | grep -qx 1 || fail "serial prompt: not one bell"
key C-c
wait_file "$dir/rc4"

echo "PASS"
