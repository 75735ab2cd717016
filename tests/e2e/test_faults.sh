# Faults from outside: signals in every overlay, the pane killed, a window
# too small and back, no terminal, and a locale without UTF-8.
. "$(dirname "$0")/lib.sh"

menu="PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < >"

signal_number() { kill -l "$1"; }

# The program ended by the signal, as the signal asks, with the terminal's
# modes and its cursor given back.
expect_ended_by() {
    local sig=$1
    expect_terminal_restored
    grep -q "EXIT=$((128 + $(signal_number "$sig")))" <(screen) \
        || fail "SIG$sig: the program did not end by the signal"
}

# Opens an overlay and waits until it shows.
open_table() { keys g; wait_for "SELECT TYPE of GUY WIRE <1 ... 19>:"; }
open_pages() { keys i; wait_for "[SCRN# 1 of 13]"; }
open_popup() { keys Down; wait_for "ANCHOR DISTANCE:"; keys 12 '?'; wait_for "ANCHOR DISTANCE is the HORIZONTAL"; }
open_save() { keys s; wait_for "SAVE TO <DR:FILENAME.EXT>:"; keys abc; wait_for "SAVE TO <DR:FILENAME.EXT>: abc"; }
open_banner() { keys v; wait_for "Edit DATE: 9/26/93"; }

start_shell
for overlay in table pages popup save banner; do
    for sig in TERM HUP INT; do
        keys clear Enter
        start_kalvorin
        "open_$overlay"
        settle
        kill -"$sig" "$(kalvorin_pid)" || fail "$overlay: no kalvorin to signal"
        expect_ended_by "$sig"
    done
done

# Every other signal that ends a process, in the command loop.
for sig in USR1 USR2 PWR ALRM XCPU XFSZ PIPE QUIT; do
    keys clear Enter
    start_kalvorin
    kill -"$sig" "$(kalvorin_pid)" || fail "$sig: no kalvorin to signal"
    expect_ended_by "$sig"
done

# A save past the file size limit: its message shows, the program carries
# on, and the file it would have replaced is as it was, with nothing beside.
keys clear Enter
printf 'guy,tension\r\n1,4500\r\n' > "$E2E_DIR/keep.csv"
cp "$E2E_DIR/keep.csv" "$E2E_DIR/keep.before"
keys "cd $E2E_DIR && (ulimit -f 1; $KALVORIN); echo \"LIMITED\"\"=\$?\"" Enter
wait_for "*Function Menu*"
keys s
wait_for "SAVE TO <DR:FILENAME.EXT>:"
keys keep.csv Enter
wait_for "!! FILE/DEVICE ERROR !!"
cmp -s "$E2E_DIR/keep.csv" "$E2E_DIR/keep.before" || fail "a failed save changed keep.csv"
ls -A "$E2E_DIR" | grep -q kalvorin- && fail "a failed save left a file behind: $(ls -A "$E2E_DIR")"
wait_for "$menu"
keys q y
wait_for "LIMITED=0"

# Closing the pane, in the command loop or on the pages, leaves no process.
for overlay in none pages; do
    tm kill-server 2>/dev/null
    start_shell
    start_kalvorin
    [ "$overlay" = pages ] && open_pages
    pid=$(kalvorin_pid)
    [ -n "$pid" ] || fail "no kalvorin in the pane ($overlay)"
    tm kill-pane -t e2e
    for i in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && { fail "kalvorin $pid lives on after its pane closed ($overlay)"; kill -KILL "$pid"; }
done

# Too small and back, with data in: the same screen to the attribute, and
# the data kept for the next result.
start_shell
start_kalvorin
keys Down
wait_for "ANCHOR DISTANCE:"
keys 300 Enter Down 400 Enter
wait_for " 500.00 FT"
settle
before=$(tm capture-pane -p -e -t e2e)
tm resize-window -t e2e -x 60 -y 20
wait_for "KALVORIN needs a window of 80 x 24."
wait_for "This one is 60 x 20: please make it larger,"
tm resize-window -t e2e -x 80 -y 25
wait_for "GUY LINE HEIGHT:"
settle
[ "$(tm capture-pane -p -e -t e2e)" = "$before" ] || fail "the worksheet differs after a resize"
keys Down Down Down 0.273 Enter
wait_for "   136.5 #"
# On the pages too.
keys Left i
wait_for "[SCRN# 1 of 13]"
keys PageDown
wait_for "[SCRN# 2 of 13]"
settle
before=$(tm capture-pane -p -e -t e2e)
tm resize-window -t e2e -x 60 -y 20
wait_for "KALVORIN needs a window of 80 x 24."
tm resize-window -t e2e -x 80 -y 25
wait_for "[SCRN# 2 of 13]"
settle
[ "$(tm capture-pane -p -e -t e2e)" = "$before" ] || fail "the pages differ after a resize"
keys Escape
wait_for "$menu"
keys q y
expect_terminal_restored

# At every size the message reads whole: shorter where it must be, its words
# wrapped, nothing left of a longer one.
start_kalvorin
keys Down 300 Enter
wait_for " 300.00 FT"
settle
before=$(tm capture-pane -p -e -t e2e)
expect_small() {
    local size=$1 want=$2
    tm resize-window -t e2e -x "${size%x*}" -y "${size#*x}"
    for i in $(seq 100); do
        [ "$(screen)" = "$want" ] && return 0
        sleep 0.05
    done
    fail "at $size the message reads [$(screen)], not [$want]"
}
expect_small 79x24 "KALVORIN needs a window of 80 x 24.
This one is 79 x 24: please make it larger,
or press Q to quit."
expect_small 30x10 "KALVORIN needs a window of
80 x 24.
This one is 30 x 10: please
make it larger,
or press Q to quit."
expect_small 20x5 "KALVORIN needs
80 x 24; this is
20 x 5.
Enlarge it, or press
Q to quit."
expect_small 8x1 "Q quits."
expect_small 1x1 "Q"
tm resize-window -t e2e -x 80 -y 25
wait_for "GUY LINE HEIGHT:"
settle
[ "$(tm capture-pane -p -e -t e2e)" = "$before" ] || fail "the worksheet differs after the small sizes"
keys Left q y
expect_terminal_restored

# Stopped from outside and continued: the shell has its terminal back while
# the program is stopped, and then the program its screen.
keys clear Enter
keys "cd $E2E_DIR && stty -g > stty.before && $KALVORIN" Enter
wait_for "*Function Menu*"
keys Down 300 Enter
wait_for " 300.00 FT"
settle
before=$(tm capture-pane -p -e -t e2e)
kill -TSTP "$(kalvorin_pid)"
wait_for "Stopped"
keys "stty -g > stty.stopped; echo \"STOPPED\"\"=\$?\"" Enter
wait_for "STOPPED=0"
cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.stopped" || fail "the terminal's modes were not given back while stopped"
keys fg Enter
wait_for "*Function Menu*"
settle
[ "$(tm capture-pane -p -e -t e2e)" = "$before" ] || fail "the worksheet differs after a stop and continue"
keys Left q y
wait_for "$ "

# Without a terminal on standard output or input: one line on standard
# error, status 1, nothing written to standard output, the terminal untouched.
keys clear Enter
keys "cd $E2E_DIR && stty -g > stty.before; $KALVORIN 2>err.pipe | cat > out.pipe; echo \"PIPE=\${PIPESTATUS[0]}\"" Enter
wait_for "PIPE="
keys "$KALVORIN < /dev/null 2>err.null > out.null; echo \"NULL=\$?\"; stty -g > stty.after" Enter
wait_for "NULL="
sleep 0.2
grep -q "PIPE=1" <(screen) || fail "output to a pipe: status is not 1"
grep -q "NULL=1" <(screen) || fail "input from /dev/null: status is not 1"
for how in pipe null; do
    [ "$(wc -l < "$E2E_DIR/err.$how")" = 1 ] || fail "$how: not one line on standard error"
    grep -q '^kalvorin: .*terminal' "$E2E_DIR/err.$how" || fail "$how: the message is wrong: $(cat "$E2E_DIR/err.$how")"
    [ -s "$E2E_DIR/out.$how" ] && fail "$how: something was written to standard output"
done
cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" || fail "the terminal's modes changed without a terminal"

# A locale without UTF-8: the screen draws with line-drawing stand-ins for
# the PC glyphs, and typing works as ever.
tm kill-server 2>/dev/null
E2E_LANG=C start_shell
start_kalvorin
expect_row 1 "KALVORIN.C01       ++++ Indirect Guy Tension Measurement ++++"
expect_row 4 "ANCHOR DISTANCE: ####.## FT                                 /*x ----------------"
expect_row 25 "$menu"
keys Down
wait_for "ANCHOR DISTANCE:"
keys 300 Enter Down Down
settle
keys -l 'EHS 7-strand #2'
keys Enter
wait_for "GUY LINE TYPE  : EHS 7-strand #2"
expect_row 4 "ANCHOR DISTANCE:  300.00 FT                                 /*x ----------------"
keys Left i
wait_for "[SCRN# 1 of 13]"
settle
# The shade and the arrows in the terminal's line-drawing set (shift out,
# the character, shift in), and not one byte of UTF-8.
status=$(tm capture-pane -p -e -t e2e | sed -n 25p)
case "$status" in
*$'\016a\017PRESS:\016a\017<ENTER>\016a\017<\016.\017>\016a\017<Pg Dn>\016a\017<\016-\017>\016a\017<Pg Up>\016aa\017+++ <Esc> to EXIT +++\016a'*) ;;
*) fail "the status line lacks its line-drawing stand-ins: $(printf '%s' "$status" | od -c | head -5)" ;;
esac
LC_ALL=C grep -q $'[\x80-\xff]' <(tm capture-pane -p -e -t e2e) && fail "UTF-8 bytes on the pane under LANG=C"
keys Escape
wait_for "$menu"
keys q y
expect_terminal_restored
finish
