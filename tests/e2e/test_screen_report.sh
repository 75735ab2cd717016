# Screens the program saves with S are a site file for kalvorin-report: each
# a guy named by its file, its worksheet columns the numbers the screen shows.
. "$(dirname "$0")/lib.sh"

REPORT=${KALVORIN_REPORT:-$(dirname "$KALVORIN")/kalvorin-report}
menu="PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < >"
mkdir "$E2E_DIR/screens"

# Types each row's value, "-" leaving a row alone, from the Function Menu
# and back to it.
enter_rows() {
    local value
    for value in "$@"; do
        keys Down
        settle
        [ "$value" = - ] || { keys "$value" Enter; settle; }
    done
    keys Down
    wait_for "$menu"
}

save_as() {
    keys s
    wait_for "SAVE TO <DR:FILENAME.EXT>:"
    keys "$1" Enter
    wait_for "$menu"
    settle
}

start_shell
start_kalvorin
# 3/8 EHS, 300 ft out, 400 ft up, an intercept of 21.17 ft, 8.7 pulses in 20 s.
keys g
wait_for "SELECT TYPE of GUY WIRE <1 ... 19>:"
keys 4 Enter
wait_for "$menu"
enter_rows 300 400 - - - - 21.17 20 8.7
save_as screens/L1-N.TXT
shown_n_intercept=$(screen_row 15 | awk '{print $4}')
shown_n_pulse=$(screen_row 19 | awk '{print $4}')
# Cleared; 200 ft out and up, strength and weight typed, an angle of 40.
keys c
wait_for "$menu"
settle
enter_rows 200 200 - 11200 0.205 40 - 10 7.6
save_as screens/L2-E.TXT
shown_e_intercept=$(screen_row 15 | awk '{print $4}')
shown_e_pulse=$(screen_row 19 | awk '{print $4}')
keys q
wait_for "DO YOU REALLY WANT TO QUIT"
keys y
expect_terminal_restored

csv=$("$REPORT" --format csv "$E2E_DIR/screens") || fail "the report of the screens did not exit 0"
column() { # guy, column name
    printf '%s\n' "$csv" | awk -F, -v guy="$1" -v name="$2" '
        NR == 1 { for (i = 1; i <= NF; ++i) at[$i] = i; next }
        $1 == guy { print $at[name] }'
}
# The worksheet's own formulas stand beside the report's exact tensions.
[ "$(column L1-N intercept_worksheet_tension_lb)" = "$shown_n_intercept" ] ||
    fail "L1-N intercept: report $(column L1-N intercept_worksheet_tension_lb), screen $shown_n_intercept"
[ "$(column L1-N pulse_worksheet_tension_lb)" = "$shown_n_pulse" ] ||
    fail "L1-N pulse: report $(column L1-N pulse_worksheet_tension_lb), screen $shown_n_pulse"
[ "$(column L2-E intercept_worksheet_tension_lb)" = "$shown_e_intercept" ] ||
    fail "L2-E intercept: report $(column L2-E intercept_worksheet_tension_lb), screen $shown_e_intercept"
[ "$(column L2-E pulse_worksheet_tension_lb)" = "$shown_e_pulse" ] ||
    fail "L2-E pulse: report $(column L2-E pulse_worksheet_tension_lb), screen $shown_e_pulse"
[ "$(column L1-N wire)" = 4 ] || fail "L1-N's type is not wire 4"
[ "$(column L2-E intercept_entered)" = angle ] || fail "L2-E's intercept was entered as an angle"
[ -n "$shown_n_intercept" ] && [ -n "$shown_e_pulse" ] || fail "no tensions on the screens"

# The same screens named one by one, in the text report.
"$REPORT" "$E2E_DIR/screens/L1-N.TXT" "$E2E_DIR/screens/L2-E.TXT" > "$E2E_DIR/report.txt" ||
    fail "the report of two named screens did not exit 0"
grep -q "^L2-E " "$E2E_DIR/report.txt" || fail "the text report lacks L2-E"
finish
