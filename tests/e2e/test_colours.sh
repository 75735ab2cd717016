# Normal cells (attribute 0x07) are drawn white on black, set outright, so
# that the terminal's own colours never show through: the label the bar has
# left and the digits typed on the command line.
. "$(dirname "$0")/lib.sh"

colours() { tm capture-pane -p -e -t e2e | sed -n "${1}p"; }

start_shell
start_kalvorin
keys Down
settle
case "$(colours 3)" in $'\e[37m\e[40m*Function Menu*'*) ;; *) fail "the label the bar left is not white on black" ;; esac
keys 1 2
wait_for "ANCHOR DISTANCE: 12"
case "$(colours 25)" in *$'\e[37m\e[40m 12') ;; *) fail "the digits typed are not white on black" ;; esac
keys Up
settle
keys q
wait_for "DO YOU REALLY WANT TO QUIT"
keys y
expect_terminal_restored

# On a light theme (the pane's own colours black on white) every cell shows
# its attribute's colours, set outright: none is left in the terminal's own,
# blank ones included. Also on a terminal of 8 colours and 64 pairs.
looks() { tm capture-pane -p -e -N -t e2e | LC_ALL=C awk -f "$(dirname "$0")/looks.awk"; }
no_default_cells() {
    local where
    where=$(looks | grep -n '[d?]' | head -3)
    [ -z "$where" ] || fail "$1: cells in the terminal's own colours or unknown ones: $where"
}
for term in screen-256color screen; do
    tm kill-server 2>/dev/null
    E2E_TERM=$term start_shell
    tm set-option -g window-style 'fg=black,bg=white'
    start_kalvorin
    no_default_cells "$term, worksheet"
    [ "$(looks | sed -n 4p)" = "$(printf 'G%.0s' {1..17})$(printf 'R%.0s' {1..10})$(printf 'G%.0s' {1..53})" ] \
        || fail "$term: row 4 is not green with its field in reverse video: $(looks | sed -n 4p)"
    keys Down
    wait_for "ANCHOR DISTANCE:"
    keys 1 2
    wait_for "ANCHOR DISTANCE: 12"
    no_default_cells "$term, entry"
    [ "$(looks | sed -n 25p)" = "$(printf 'R%.0s' {1..16})$(printf 'W%.0s' {1..64})" ] \
        || fail "$term: the entry area is not white on black: $(looks | sed -n 25p)"
    [ "$(looks | sed -n 3p | cut -c1-15)" = "WWWWWWWWWWWWWWW" ] || fail "$term: the label the bar left is not white on black"
    keys Up
    settle
    keys i
    wait_for "[SCRN# 1 of 13]"
    settle
    no_default_cells "$term, pages"
    [ "$(looks | sed -n '1,24p' | tr -d W)" = "$(printf '\n%.0s' {1..23})" ] || fail "$term: the page text is not white on black"
    keys Escape
    wait_for "<Esc/Q>uit < >"
    keys q y
    expect_terminal_restored
done
finish
