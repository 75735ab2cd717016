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
finish
