#!/bin/sh
# What the terminal shows of host_demo beyond its keys: the screen while the
# program works without waiting, the screen size chosen at start and kept
# through resizes, Ctrl-L after something else wrote on the terminal, a
# suspend and its continue (run directly and under make), the last screen
# of a fatal error kept in view after the program has ended, and screens
# drawn and repainted as every cell written out shows them.
# Usage: screen_tmux_test.sh path/to/host_demo
set -u

[ -x "${1:-}" ] || { echo "usage: $0 path/to/host_demo" >&2; exit 2; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

sock="platform-screen-$$-$(date +%s%N)"
dir=$(mktemp -d)
pane="main:0.0"
. "$(dirname "$0")/../tools/tmux_test_lib.sh"

# start N COMMAND...: runs host_demo (with the words before it) as run N,
# its process id in pidN.
start() {
  n=$1
  shift
  key "clear; $* sh -c 'echo \$\$ > $dir/pid$n; exec $bin'; echo \$? > $dir/rc$n" Enter
  wait_file "$dir/pid$n"
  wait_alternate 1
  wait_for "host demo"
}

# wait_prompt: until the last line shown is the shell's prompt alone, at
# most 10 seconds; false if it never is.
wait_prompt() {
  i=0
  until [ "$(screen | sed '/^$/d' | tail -1)" = '$' ]; do
    [ "$i" -lt 200 ] || return 1
    sleep 0.05
    i=$((i + 1))
  done
}

# ended N STATUS: run N has ended with STATUS.
ended() {
  wait_file "$dir/rc$1"
  [ "$(cat "$dir/rc$1")" = "$2" ] || fail "run $1: status $(cat "$dir/rc$1"), want $2"
}

t new-session -d -s main -x 80 -y 25 "env PS1='$ ' sh" || fail "tmux did not start"
t set-option -t main status off >/dev/null
wait_for '$'

# 1: work that never calls the platform still shows: F2 writes THINKING,
# works for half a second and clears it before the next key wait, so only
# a frame drawn while it works can carry the word.
t pipe-pane -o -t "$pane" "cat > $dir/bytes1"
start 1
key F2
wait_for "keys: 00 3C"
t pipe-pane -t "$pane"
grep -q THINKING "$dir/bytes1" || fail "THINKING never reached the terminal"
row 12 | grep -q THINKING && fail "THINKING left on the screen"

# 2: Ctrl-L repaints after something else wrote on the terminal, and is
# not a key of the program.
tty=$(t display-message -p -t "$pane" '#{pane_tty}')
printf '\033[H\033[2JSCRIBBLE' >"$tty"
wait_for SCRIBBLE
key C-l
wait_for "host demo" SCRIBBLE
case "$(row 14)" in "keys: 00 3C"*0C*) fail "Ctrl-L reached the program: $(row 14)" ;; esac

# 2b: stopped and continued from outside, with no shell to take the
# terminal meanwhile: the continue repaints what was written over.
t new-window -d -t main:2 "sh -c 'echo \$\$ > $dir/pid2; exec $bin'"
wait_shown main:2.0 "host demo"
wait_file "$dir/pid2"
kill -STOP "$(cat "$dir/pid2")"
printf '\033[H\033[2JSCRIBBLE' >"$(t display-message -p -t main:2.0 '#{pane_tty}')"
wait_shown main:2.0 SCRIBBLE
kill -CONT "$(cat "$dir/pid2")"
wait_shown main:2.0 "host demo" SCRIBBLE
t kill-window -t main:2

# 3: F3 ends as a fatal error does: the terminal is given back and the
# last screen, its box in colour, stays in view above the message.
key F3
ended 1 1
[ "$(alternate)" = 0 ] || fail "fatal: alternate screen still on"
s=$(screen)
case "$s" in
  *"╔════════════════════════════════════════╗"*"Too many Windows!"*"Program halted."*"╚════════════════════════════════════════╝"*"Too many Windows!"*"Program halted."*) ;;
  *) fail "fatal: no box above the message" ;;
esac
esc=$(printf '\033')
t capture-pane -e -p -t "$pane" | grep "Too many Windows!" | head -1 >"$dir/box"
grep -q "$esc\[[0-9;]*47m" "$dir/box" || fail "fatal: the box lost its colours"

# 4: started larger than the machine: the screen at the top left, the
# rest blank; shrunk to the machine's size it goes on, no notice.
resize 100 40
start 4
wait_for "screen 80 x 25"
case "$(row 5)" in "                   ╔"*"╗") ;; *) fail "larger: row 5 is \"$(row 5)\"" ;; esac
[ -z "$(row 30 | tr -d ' ')" ] || fail "larger: row 30 not blank"
resize 80 25
key a
wait_for "keys: 61" "Terminal too small"
key Escape
ended 4 0

# 5: PC_ROWS=50 where the terminal has 50 rows: a 50-row machine, the
# notice when the terminal shrinks below it, the picture when it grows.
resize 80 50
start 5 env PC_ROWS=50
wait_for "screen 80 x 50"
resize 80 25
wait_for "Terminal too small"
resize 80 50
wait_for "screen 80 x 50" "Terminal too small"
key Escape
ended 5 0

# 6: a taller mode than the terminal has, or one the machine has not: 25.
resize 80 40
start 6 env PC_ROWS=50
wait_for "screen 80 x 25"
key Escape
ended 6 0
start 7 env PC_ROWS=40
wait_for "screen 80 x 25"
key Escape
ended 7 0

# 8: SIGTSTP, and Ctrl-Z: the terminal is given back while stopped (modes
# as before) with the shell's prompt, and fg brings the screen back. Run
# straight from the shell, and under make (as `make run` does: make and its
# recipe's shell wait for the program, and the whole job must stop for the
# shell to take over). Needs a shell with job control.
if command -v bash >/dev/null 2>&1; then
  resize 80 25
  t new-window -d -t main:1 "env PS1='$ ' bash --norc --noprofile -i"
  pane=main:1.0
  wait_for '$'
  key "stty -a > $dir/before" Enter
  wait_file "$dir/before"
  printf 'run:\n\t@cd "$(DIR)" && "$(BIN)"\n' >"$dir/Makefile"
  for run in direct make; do
    key "clear" Enter
    if [ "$run" = direct ]; then
      key "sh -c 'echo \$\$ > $dir/pid8; exec $bin'" Enter
      ways="signal key"
    elif command -v make >/dev/null 2>&1; then
      key "make -s -f $dir/Makefile DIR=$dir BIN=$bin run" Enter
      ways="key"
    else
      break
    fi
    wait_for "host demo"
    key x
    wait_for "keys: 78"
    for how in $ways; do
      if [ "$how" = signal ]; then kill -TSTP "$(cat "$dir/pid8")"; else key C-z; fi
      wait_for "Stopped"
      [ "$(alternate)" = 0 ] || fail "$run, $how: stopped in the alternate screen"
      wait_prompt || fail "$run, $how: no prompt"
      rm -f "$dir/stopped"
      key "clear; stty -a > $dir/stopped" Enter
      wait_file "$dir/stopped"
      cmp -s "$dir/before" "$dir/stopped" || fail "$run, $how: terminal modes differ while stopped"
      key fg Enter
      wait_for "keys: 78" "Stopped"
      [ "$(alternate)" = 1 ] || fail "$run, $how: alternate screen not entered again"
    done
    key y
    wait_for "keys: 78 79"
    key Escape
    wait_for '$' "host demo"
  done
  pane=main:0.0
fi

# 9: the renderer's screens look as every cell written out in its colours
# does (host_demo --picture), in every cell that tmux keeps
# (same_screen.py): kopra's recorded title screen drawn afresh, its main
# menu drawn over it, and each after Ctrl-L; drawn as for tmux, for the
# Linux console (erase, no repeat) and for a terminal that takes neither.
if command -v python3 >/dev/null 2>&1; then
  data=$(cd "$(dirname "$0")/testdata" && pwd)
  same=$(cd "$(dirname "$0")" && pwd)/same_screen.py
  pane=main:0.0
  resize 80 25
  for screen in kopra_title kopra_main_menu; do
    # Every cell written out, 25 rows and the line after them.
    t new-window -d -t main:5 "sh -c 'while [ ! -e $dir/go ]; do sleep 0.05; done; $bin --picture $data/$screen.screen; exec sleep 100'"
    t resize-window -t main:5 -x 80 -y 26
    touch "$dir/go"
    wait_shown main:5.0 "press any key ..."
    t capture-pane -e -p -t main:5.0 >"$dir/$screen.picture"
    t kill-window -t main:5
    rm -f "$dir/go"
  done
  for terminal in "" "env -u TMUX TERM=linux" "env -u TMUX TERM=vt100"; do
    key "clear; $terminal $bin --show $data/kopra_title.screen $data/kopra_main_menu.screen; echo \$? > $dir/rc9" Enter
    for screen in kopra_title kopra_main_menu; do
      [ "$screen" = kopra_title ] && wait_for "SERIES E SAVINGS BOND"
      [ "$screen" = kopra_main_menu ] && wait_for "BOND ANALYSIS AND VALUATION" "SERIES E"
      for drawn in drawn repainted; do
        [ "$drawn" = repainted ] && { key C-l; sleep 0.3; }
        t capture-pane -e -p -t "$pane" >"$dir/$drawn"
        python3 "$same" "$dir/$screen.picture" "$dir/$drawn" >"$dir/changed" ||
          fail "${terminal:-tmux}, $screen, $drawn: not as every cell written out: $(cat "$dir/changed")"
      done
      key Space
    done
    wait_file "$dir/rc9"
    rm -f "$dir/rc9"
  done
fi

echo "PASS"
