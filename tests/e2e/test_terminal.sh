# The terminals people have: a window of 80 x 24, one too small to use, and
# the keys and bytes they send: Alt, Shift-Tab, Ctrl-J, a slow arrow, an old
# mouse report, pasted text.
. "$(dirname "$0")/lib.sh"

menu="PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < >"

resize_to() {
    tm resize-window -t e2e -x 80 -y "$1"
    sleep 0.2
    settle
}

# The window of 24 rows shows the console's 25 less one: the lowest blank row
# above the command line, or the title row when no row is blank; the cursor
# stays on its character. Seen at 25 rows and then at 24, where it is left.
expect_folded() {
    local what=$1 hide=0 i x25 y25 x24 y24 want got
    local -a full
    resize_to 25
    mapfile -t full < <(tm capture-pane -p -t e2e)
    IFS=, read -r x25 y25 <<< "$(tm display -p -t e2e '#{cursor_x},#{cursor_y}')"
    resize_to 24
    IFS=, read -r x24 y24 <<< "$(tm display -p -t e2e '#{cursor_x},#{cursor_y}')"
    for ((i = 23; i >= 0; --i)); do
        if [ -z "${full[i]}" ] && [ "$i" != "$y25" ]; then
            hide=$i
            break
        fi
    done
    want=$(printf '%s\n' "${full[@]:0:hide}" "${full[@]:hide+1}")
    got=$(tm capture-pane -p -t e2e)
    if [ "$got" != "$want" ]; then
        fail "$what: the 24 rows are not the 25 less row $((hide + 1))"
        diff <(echo "$want") <(echo "$got") | sed 's/^/    /' | head -10
    fi
    [ "$y24" = $((y25 > hide ? y25 - 1 : y25)) ] && [ "$x24" = "$x25" ] \
        || fail "$what: the cursor moved from $x25,$y25 to $x24,$y24"
}

# Every state at 80 x 24, operated at that size.
start_shell 80 24
start_kalvorin
expect_row 1 "KALVORIN.C01       ++++ Indirect Guy Tension Measurement ++++"
expect_row 24 "$menu"
expect_folded worksheet
keys Down
wait_for "ANCHOR DISTANCE:"
keys 1 2
wait_for "ANCHOR DISTANCE: 12"
expect_folded entry
keys '?'
wait_for "ANCHOR DISTANCE is the HORIZONTAL"
expect_folded "pop-up"
keys Enter
wait_for "ANCHOR DISTANCE: 12"
keys 0 Enter
wait_for "ANCHOR DISTANCE:  120.00 FT"
keys Left g
wait_for "SELECT TYPE of GUY WIRE <1 ... 19>:"
expect_folded "guy line table"
expect_row 1 "   #########################################################################"
expect_contains "<19> 0.68 Philly-strand"
keys 4 Enter
wait_for "GUY LINE TYPE  :  3/8  EHS  7-strand"
keys s
wait_for "SAVE TO <DR:FILENAME.EXT>:"
keys -l at24.txt
expect_folded "save prompt"
keys Enter
wait_for "$menu"
[ "$(wc -c < "$E2E_DIR/at24.txt")" = 1968 ] || fail "the screen saved at 24 rows is not 1968 bytes"
head -n 1 "$E2E_DIR/at24.txt" | grep -q '^KALVORIN.C01 ' || fail "the saved screen lacks its title row"
keys i
wait_for "[SCRN# 1 of 13]"
for page in 1 2 3 4 5 6 7 8 9 : ';' '<' =; do
    keys "$page"
    settle
    expect_folded "information page $page"
    [ "$(screen_row 24 | cut -c1-7)" = "[SCRN# " ] || fail "page $page: no status line on row 24"
done
keys Escape
wait_for "$menu"
keys q
wait_for "DO YOU REALLY WANT TO QUIT <Y>es or <N>o? < >"
expect_folded "quit question"
keys y
expect_terminal_restored

# Too small: the message alone on a cleared screen, and q, Q, Esc or Ctrl-C
# end the program cleanly.
tm kill-server 2>/dev/null
start_shell 60 20
for quit in q Q Escape C-c; do
    keys clear Enter
    keys "cd $E2E_DIR && rm -f stty.after && stty -g > stty.before && bash -c '\"\$0\"; echo \"EXIT\"\"=\$?\"' $KALVORIN; stty -g > stty.after" Enter
    wait_for "KALVORIN needs a window of 80 x 24."
    expect_row 2 "This one is 60 x 20: please make it larger,"
    expect_row 3 "or press Q to quit."
    keys "$quit"
    expect_terminal_restored
    grep -q "EXIT=0" <(screen) || fail "$quit did not end the program cleanly when too small"
done
tm kill-server 2>/dev/null
start_shell
start_kalvorin
tm resize-window -t e2e -x 100 -y 20
wait_for "This one is 100 x 20: please make it larger,"
settle
[ "$(screen | sed -n '4,$p' | tr -d ' \n')" = "" ] || fail "pieces of the worksheet stay beside the message"
keys Down 3   # keys typed meanwhile do nothing
resize_to 25
wait_for "$menu"
expect_row 3 "*Function Menu*"
keys q y
expect_terminal_restored

# Alt and a key is an extended key, as on the PC: Alt-Y does not quit, Alt-5
# ends an entry and drops it, Alt-C does not cancel the save and then clear
# everything; Shift-Tab and Ctrl-Left are ignored as extended keys.
keys clear Enter
start_kalvorin
keys M-y
settle
expect_row 25 "$menu"
keys BTab C-Left
settle
expect_row 25 "$menu"
keys Down
wait_for "ANCHOR DISTANCE:"
keys 3 0 0 Enter
wait_for "ANCHOR DISTANCE:  300.00 FT"
keys 7 M-5
settle
expect_row 4 "ANCHOR DISTANCE:  300.00 FT                                 /*x ----------------"
keys s
wait_for "SAVE TO <DR:FILENAME.EXT>:"
keys M-c
settle
expect_contains "SAVE TO <DR:FILENAME.EXT>:"
keys Escape
wait_for "$menu"
expect_row 4 "ANCHOR DISTANCE:  300.00 FT                                 /*x ----------------"

# Ctrl-J is code 10: no Enter in an entry, a bell in the command loop.
keys Down
wait_for "GUY LINE HEIGHT:"
keys 4 0 0 C-j
settle
expect_row 5 "GUY LINE HEIGHT: ####.## FT                               / * X    |        |"
keys Enter
wait_for "GUY LINE HEIGHT:  400.00 FT"

# An old-style mouse report is taken whole: its last byte, an s, opens no
# save prompt.
keys Left
settle
tm send-keys -t e2e -H 1b 5b 4d 20 21 73
settle
expect_row 25 "GUY LINE HEIGHT:"

# Enter and Esc sent at once on the pages: Enter turns the page and the Esc,
# though it came while the page was drawn, closes them.
keys i
wait_for "[SCRN# 1 of 13]"
tm send-keys -t e2e -H 0d 1b
wait_for "$menu"
keys q y
expect_terminal_restored

# ESCDELAY: an arrow whose bytes come apart within it is one key.
keys clear Enter
keys "export ESCDELAY=3000" Enter
start_kalvorin
tm send-keys -t e2e -H 1b
sleep 0.5
tm send-keys -t e2e -H 5b 42
wait_for "ANCHOR DISTANCE:"
expect_row 25 "ANCHOR DISTANCE:"
keys Up
wait_for "$menu"
keys q y
expect_terminal_restored
keys "unset ESCDELAY" Enter

# Pasted text never acts as a command: on the worksheet it is dropped, in a
# field its first line is typed, up to the field's length.
keys clear Enter
start_kalvorin
paste() { tm set-buffer -- "$1" && tm paste-buffer -p -t e2e; }
paste "Summary of tower 7 readings"
settle
expect_row 25 "$menu"
keys s
wait_for "SAVE TO <DR:FILENAME.EXT>:"
paste $'site7.txt\n'
wait_for "SAVE TO <DR:FILENAME.EXT>: site7.txt"
keys Enter
wait_for "$menu"
[ -f "$E2E_DIR/site7.txt" ] || fail "the pasted file name did not save the screen"
[ "$(ls "$E2E_DIR" | grep -c -v '^stty\|^site7.txt$\|^at24.txt$')" = 0 ] || fail "a paste made files: $(ls "$E2E_DIR")"
keys Down
wait_for "ANCHOR DISTANCE:"
paste "312.5"
wait_for "ANCHOR DISTANCE: 312.5"
keys Enter
wait_for "ANCHOR DISTANCE:  312.50 FT"
# Of lines pasted the first is taken, and a ? or / is no part of a value.
paste $'300\n400\n0.273'
wait_for "ANCHOR DISTANCE: 300"
settle
[ "$(screen_row 25)" = "ANCHOR DISTANCE: 300" ] || fail "pasted lines ran together: $(screen_row 25)"
keys Enter
wait_for "ANCHOR DISTANCE:  300.00 FT"
paste "12?5/7"
wait_for "ANCHOR DISTANCE: 1257"
keys Enter
wait_for "ANCHOR DISTANCE: 1257.00 FT"
keys Left g
wait_for "SELECT TYPE of GUY WIRE <1 ... 19>:"
paste "12345678901234"
wait_for "SELECT TYPE of GUY WIRE <1 ... 19>: 1234567890"
keys Escape
wait_for "$menu"
keys q y
expect_terminal_restored
finish
