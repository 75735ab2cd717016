# Typing a whole guy line and reading its results off the worksheet.
. "$(dirname "$0")/lib.sh"

# The text of a screen row from a column, so many cells wide (the pane
# drops trailing blanks; they are put back).
cells() { printf '%-80s' "$(screen_row "$1")" | cut -c"$2-$(($2 + $3 - 1))"; }
expect_cells() {
    local row=$1 col=$2 want=$3 got
    got=$(cells "$row" "$col" "${#want}")
    [ "$got" = "$want" ] || fail "row $row column $col: expected [$want] got [$got]"
}

# Types an entry and waits until the program has taken it: the entry area
# of the command line is blank again.
enter() {
    keys -l -- "$1"
    keys Enter
    settle
}

type_guy() {
    keys Down
    wait_for "ANCHOR DISTANCE:"
    enter 300
    keys Down
    enter 400
    keys Down Down Down
    enter 0.273
    keys Down Down
    enter 25
    keys Down
    enter 10
    keys Down
    enter 12
}

expect_results() {
    expect_cells 4 18 " 300.00 FT"
    expect_cells 5 18 " 400.00 FT"
    expect_cells 6 18 " 500.00 FT"
    expect_cells 7 18 "  53.1 DEG"
    expect_cells 10 18 "   0.273 #"
    expect_cells 11 18 "   136.5 #"
    expect_cells 13 16 "=   51.3 DEG"
    expect_cells 14 16 ":   25.00 FT"
    expect_cells 15 18 "  1311.0 #"
    expect_cells 17 18 "  10.0 SEC"
    expect_cells 18 18 "  12.0"
    expect_cells 19 18 " 12154.2 #"
}

start_shell
start_kalvorin
type_guy
expect_results
expect_cells 25 1 "PULSES/PERIOD  : "

# A refused value: the message, then the same row again.
enter -5
wait_for "!!! DATA VALUE ERROR !!!"
wait_for "PULSES/PERIOD  : "
sleep 2.2
settle
expect_cells 25 18 "                        "
expect_cells 18 18 "  12.0"

# The pop-up of the row, closed by Enter, with the entry still in progress.
keys -l "7?"
wait_for "PULSES/PERIOD is the number of pulses"
keys Enter
wait_for "*** PRESS the UP/DWN CURSOR KEYS"
settle
expect_cells 25 1 "PULSES/PERIOD  : 7 "
keys Enter
settle
expect_cells 18 18 "   7.0"

# Down back to the menu, and quit.
keys Down
wait_for "<Esc/Q>uit < >"
keys q
wait_for "DO YOU REALLY WANT TO QUIT"
keys y
expect_terminal_restored

# Numbers read and shown with a decimal point under a German locale too.
if locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    tm kill-server
    sleep 0.1
    E2E_LANG=de_DE.UTF-8 start_shell
    start_kalvorin
    type_guy
    expect_results
fi
finish
