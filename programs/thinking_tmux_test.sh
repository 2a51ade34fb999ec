#!/bin/sh
# The screen reaches the terminal while the program works, not only at its
# key waits: with a register large enough that the sort pass of the
# all-bonds report takes a moment, the "THINKING" written before the sort
# must be among the bytes sent to the terminal. (The redemption month
# window covers it before the next key wait, so without drawing during the
# work it is never sent.)
# Usage: thinking_tmux_test.sh path/to/kopra path/to/register_fill
set -u

[ -x "${1:-}" ] && [ -x "${2:-}" ] \
  || { echo "usage: $0 path/to/kopra path/to/register_fill" >&2; exit 2; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fill=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

sock="thinking-tmux-test-$$"
dir=$(mktemp -d)
pane="main:0.0"
. "$(dirname "$0")/../tools/tmux_test_lib.sh"

(cd "$dir" && "$fill" 40000) || fail "register_fill failed"
t new-session -d -s main -x 80 -y 25 -c "$dir" "$bin; echo EXIT=\$?; sleep 30" \
  || fail "tmux did not start"
t set-option -t main status off >/dev/null
wait_for "Dedicated to U.S. Veterans"
t send-keys -t "$pane" x
wait_for "BOND ANALYSIS AND VALUATION"
t send-keys -t "$pane" r
wait_for "A  (Calculate interest on single bond)"
t pipe-pane -o -t "$pane" "cat > '$dir/sent'" || fail "pipe-pane failed"
t send-keys -t "$pane" b
wait_for " Select Redemption Month "
t pipe-pane -t "$pane"
grep -q THINKING "$dir/sent" \
  || fail "THINKING never reached the terminal during the sort pass"
t send-keys -t "$pane" Escape
wait_for "BOND ANALYSIS AND VALUATION"
t send-keys -t "$pane" Escape
wait_for "EXIT=0"
echo "PASS"
