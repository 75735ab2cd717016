# The start screen, the bar, the banner, quitting and signals.
. "$(dirname "$0")/lib.sh"

start_shell
start_kalvorin
expect_row 1 "KALVORIN.C01       ++++ Indirect Guy Tension Measurement ++++"
expect_row 3 "*Function Menu*"
expect_row 4 "ANCHOR DISTANCE: ####.## FT                                 /*x ----------------"
expect_row 10 "GUY WEIGHT/FOOT:  ###.### #                  Chord     *     /X           Height"
expect_row 21 "                            # <------ Anchor Distance ------> X ----------------"
expect_row 22 ""
expect_row 23 "*** PRESS the UP/DWN CURSOR KEYS to SELECT the GUY LINE DATA item to ENTER. ***"
expect_row 25 "PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < >"
# The cursor waits between the brackets of the command line.
[ "$(tm display -p -t e2e '#{cursor_x},#{cursor_y}')" = "77,24" ] || fail "cursor not at column 78 of row 25"

# The bar: reverse blink on the selected label, normal once it has left.
colours() { tm capture-pane -p -e -t e2e | sed -n "${1}p"; }
case "$(colours 3)" in *$'\e[5m'*) ;; *) fail "the bar does not blink on row 3" ;; esac
keys Up
settle
case "$(colours 18)" in *$'\e[5m'*) ;; *) fail "Up did not put the bar on PULSES/PERIOD" ;; esac
keys Down
settle
case "$(colours 3)" in *$'\e[5m'*) ;; *) fail "Down did not bring the bar back" ;; esac

keys v
wait_for "KALVORIN.C01  Edit DATE: 9/26/93"
wait_for "<Esc/Q>uit < >"

keys q
wait_for "DO YOU REALLY WANT TO QUIT <Y>es or <N>o? < >"
keys n
wait_for "<Esc/Q>uit < >"
keys q
wait_for "DO YOU REALLY WANT TO QUIT"
keys Y
expect_terminal_restored
grep -q "EXIT=0" <(screen) || fail "quit did not end with status 0"

# The worksheet takes no arguments and ignores those it is given: a file
# name typed after the command gets the worksheet, which quits as ever.
keys clear Enter
start_kalvorin foo site.csv --bogus
expect_row 1 "KALVORIN.C01       ++++ Indirect Guy Tension Measurement ++++"
expect_row 3 "*Function Menu*"
expect_row 25 "PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < >"
keys q
wait_for "DO YOU REALLY WANT TO QUIT"
keys Y
expect_terminal_restored
grep -q "EXIT=0" <(screen) || fail "the worksheet started with arguments did not end with status 0"
# --help and --version, first, still answer without a terminal.
for args in "--help" "--help foo"; do
    # shellcheck disable=SC2086
    [ "$("$KALVORIN" $args </dev/null | head -n 1)" = "Usage: kalvorin [--help | --version]" ] ||
        fail "kalvorin $args does not print the usage"
done
"$KALVORIN" --version </dev/null | grep -q "^kalvorin [0-9]" || fail "kalvorin --version does not print the version"

# A signal in the command loop gives the terminal back too.
for sig in TERM HUP INT; do
    keys clear Enter
    start_kalvorin
    kill -"$sig" "$(kalvorin_pid)" || fail "no kalvorin to signal"
    expect_terminal_restored
done

# A window too small asks to be made larger; back at 80 x 25 the screen,
# bar included, is exactly as it was.
keys clear Enter
start_kalvorin
keys Down
settle
before=$(tm capture-pane -p -e -t e2e)
tm resize-window -t e2e -x 60 -y 20
wait_for "KALVORIN needs a window of 80 x 24."
tm resize-window -t e2e -x 80 -y 25
wait_for "*Function Menu*"
settle
[ "$(tm capture-pane -p -e -t e2e)" = "$before" ] || fail "the screen differs after a resize"
keys Left Escape
wait_for "DO YOU REALLY WANT TO QUIT"
keys y
expect_terminal_restored

# Without a terminal, or with one curses cannot drive, the program says so
# and ends at once.
for term in dumb no-such-terminal; do
    out=$(script -qec "TERM=$term $KALVORIN" /dev/null </dev/null 2>&1)
    case "$out" in *"TERM=$term"*) ;; *) fail "TERM=$term: message missing ($out)" ;; esac
done
out=$("$KALVORIN" 2>&1 | cat)
case "$out" in *terminal*) ;; *) fail "output to a pipe: message missing ($out)" ;; esac
out=$("$KALVORIN" </dev/null 2>&1)
[ $? -eq 1 ] || fail "no terminal on standard input: status should be 1"
case "$out" in *terminal*) ;; *) fail "no terminal: message missing ($out)" ;; esac
finish
