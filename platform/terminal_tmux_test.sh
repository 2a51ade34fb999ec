#!/bin/sh
# The terminal host in a real terminal: host_demo in an 80 x 25 tmux pane.
# Checks that the double-line box shows with its glyphs, that keys arrive in
# order, and that after ESC, after SIGTERM, after the end of its input and
# after a hangup the terminal is given back: alternate screen left, modes as
# before (stty -a), a shell that still answers. Signals that come while the
# program is busy wait for its next key wait, and the quit path they take
# there is not cut short. A terminal too small is asked to grow.
#
# End of input: host_demo reads its keys from the terminal of a second tmux
# window (stdin redirected from that window's tty) while it draws in the
# first; killing the second window ends its input (reads fail) without a
# signal, since that terminal is not host_demo's controlling one.
# Usage: terminal_tmux_test.sh path/to/host_demo
set -u

[ -x "${1:-}" ] || { echo "usage: $0 path/to/host_demo" >&2; exit 2; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

sock="platform-tmux-$$-$(date +%s%N)"
dir=$(mktemp -d)
pane="main:0.0"
. "$(dirname "$0")/../tools/tmux_test_lib.sh"

expect_box() {
  wait_for "host demo"
  [ "$(alternate)" = 1 ] || fail "alternate screen not entered"
  case "$(row 5)" in *"╔═══"*"host demo"*"═══╗"*) ;; *) fail "top edge: $(row 5)" ;; esac
  case "$(row 8)" in *"║"*"Press keys; ESC ends."*"║"*) ;; *) fail "side: $(row 8)" ;; esac
  case "$(row 12)" in *"╚══════════════════════════════════════╝"*) ;; *) fail "bottom edge: $(row 12)" ;; esac
}

# expect_restored N STATUS: run N ended with STATUS and gave the terminal back.
expect_restored() {
  wait_file "$dir/after$1"
  [ "$(cat "$dir/rc$1")" = "$2" ] || fail "run $1: exit status $(cat "$dir/rc$1"), want $2"
  [ "$(alternate)" = 0 ] || fail "run $1: alternate screen still on"
  [ "$(t display-message -p -t "$pane" '#{cursor_flag}')" = 1 ] || fail "run $1: cursor left hidden"
  cmp -s "$dir/before" "$dir/after$1" || {
    diff "$dir/before" "$dir/after$1"
    fail "run $1: terminal modes differ"
  }
  t send-keys -t "$pane" "echo alive-\$((40 + $1))" Enter
  wait_for "alive-$((40 + $1))"
}

# Non-terminal input: one line on stderr, status 1, nothing on stdout.
"$bin" </dev/null >"$dir/out" 2>"$dir/err"
rc=$?
[ "$rc" = 1 ] || fail "no terminal: status $rc, want 1"
[ "$(wc -l <"$dir/err")" = 1 ] || fail "no terminal: stderr is not one line: $(cat "$dir/err")"
[ -s "$dir/out" ] && fail "no terminal: something on stdout"

t new-session -d -s main -x 80 -y 25 "env PS1='$ ' sh" || fail "tmux did not start"
t send-keys -t "$pane" "stty -a > $dir/before; echo ready" Enter
wait_file "$dir/before"
wait_for ready

# 1: keys in order, then ESC.
t send-keys -t "$pane" "$bin; echo \$? > $dir/rc1; stty -a > $dir/after1" Enter
expect_box
t send-keys -t "$pane" a b Up F1 Enter BSpace
wait_for "keys: 61 62 00 48 00 3B 0D 08"
t send-keys -t "$pane" -l 'é'
wait_for "keys: 61 62 00 48 00 3B 0D 08 82"
# Too small a terminal: a notice, and the picture again once it grows.
t resize-window -t main -x 60 -y 20
wait_for "Terminal too small"
t resize-window -t main -x 80 -y 25
wait_for "host demo"
case "$(row 14)" in "keys: 61 62 00 48 00 3B 0D 08 82"*) ;; *) fail "after resize: $(row 14)" ;; esac
t send-keys -t "$pane" Escape
expect_restored 1 0

# 2: SIGTERM while it waits for a key: quits with 128 + 15.
t send-keys -t "$pane" "sh -c 'echo \$\$ > $dir/pid2; exec $bin'; echo \$? > $dir/rc2; stty -a > $dir/after2" Enter
expect_box
wait_file "$dir/pid2"
kill -TERM "$(cat "$dir/pid2")"
expect_restored 2 143

# 2b: a crash signal: the terminal is put back, the signal still kills it.
t send-keys -t "$pane" "ulimit -c 0; sh -c 'echo \$\$ > $dir/pid6; exec $bin'; echo \$? > $dir/rc6; stty -a > $dir/after6" Enter
expect_box
wait_file "$dir/pid6"
kill -SEGV "$(cat "$dir/pid6")"
wait_file "$dir/after6"
# 139 by the signal; a sanitizer's own handler, which comes next, ends
# with its own status instead.
[ "$(cat "$dir/rc6")" -ne 0 ] || fail "crash: exit status 0"
expect_restored 6 "$(cat "$dir/rc6")"

# 3: Ctrl-C at a key wait: the quit path, status 0.
t send-keys -t "$pane" "$bin; echo \$? > $dir/rc3; stty -a > $dir/after3" Enter
expect_box
t send-keys -t "$pane" C-c
expect_restored 3 0

# 4: end of input. Keys come from the terminal of window 1, which then goes.
t new-window -d -t main:1 "sleep 100000"
tty2=$(t display-message -p -t main:1.0 '#{pane_tty}')
[ -n "$tty2" ] || fail "no second terminal"
t send-keys -t "$pane" "$bin < $tty2; echo \$? > $dir/rc4; stty -a > $dir/after4" Enter
expect_box
t send-keys -t main:1.0 z
wait_for "keys: 7A"
t kill-window -t main:1
expect_restored 4 0

# 5: the terminal goes away under it (its window closes): it ends at once,
# as at the end of input (0) or, when the hangup signal comes first, 129.
t new-window -d -t main:2 "sh -c 'trap \"\" HUP; $bin; echo \$? > $dir/rc5'"
wait_shown main:2.0 "host demo"
t kill-window -t main:2
wait_file "$dir/rc5"
case "$(cat "$dir/rc5")" in 0 | 129) ;; *) fail "run 5: exit status $(cat "$dir/rc5"), want 0 or 129" ;; esac

# 7: the window of an interactive shell that runs it closes. The hangup
# comes twice, from the kernel and from the shell, while the quit path
# (slow here, as writing an index back is) already runs: it must finish.
if command -v bash >/dev/null 2>&1; then
  t new-window -d -t main:3 "env PS1='$ ' bash --norc --noprofile -i"
  wait_shown main:3.0 '$'
  t send-keys -t main:3.0 "$bin --quit-file $dir/quit7" Enter
  wait_shown main:3.0 "host demo"
  t kill-window -t main:3
  wait_file "$dir/quit7"
  case "$(cat "$dir/quit7")" in "quit 0" | "quit 129") ;; *) fail "run 7: $(cat "$dir/quit7")" ;; esac
fi

# 8: two hangups while the program is busy (F2 works for half a second
# without calling the platform): neither cuts it short; at its next key
# wait it takes the quit path, slow as writing an index back is, to the end.
t send-keys -t "$pane" "clear; sh -c 'echo \$\$ > $dir/pid8; exec $bin --quit-file $dir/quit8'; echo \$? > $dir/rc8" Enter
expect_box
wait_file "$dir/pid8"
t send-keys -t "$pane" F2
wait_for THINKING
kill -HUP "$(cat "$dir/pid8")"
kill -HUP "$(cat "$dir/pid8")"
wait_file "$dir/rc8"
[ "$(cat "$dir/rc8")" = 129 ] || fail "run 8: exit status $(cat "$dir/rc8"), want 129"
[ "$(cat "$dir/quit8" 2>/dev/null)" = "quit 129" ] || fail "run 8: the quit path was cut short"

# 9: started in 80 x 24 (most terminals' default size, tmux's with its
# status line): the terminal is asked for 80 x 25 (tmux does not take the
# request), the notice says what to do, and the picture comes once it fits.
resize 80 24
t pipe-pane -o -t "$pane" "cat > $dir/bytes9"
t send-keys -t "$pane" "clear; $bin; echo \$? > $dir/rc9" Enter
wait_for "Make the window larger"
wait_for "needs 80 x 25, has 80 x 24"
t pipe-pane -t "$pane"
grep -q "$(printf '\033')\[8;25;80t" "$dir/bytes9" || fail "run 9: no request to grow"
resize 80 25
expect_box
t send-keys -t "$pane" Escape
wait_file "$dir/rc9"

echo "PASS"
