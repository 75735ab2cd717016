# Drives build/kalvorin in a real terminal: a tmux pane of 80 x 25 running a
# plain shell, keys sent with send-keys, the pane read with capture-pane.
# Each test script sources this, calls its checks, and exits 0 when all pass.
set -u

KALVORIN=${KALVORIN:?the path of build/kalvorin}
E2E_SOCKET="kalvorin-e2e-$$"
E2E_DIR=$(mktemp -d)
E2E_FAILED=0

tm() { tmux -f /dev/null -L "$E2E_SOCKET" "$@"; }

e2e_cleanup() {
    tm kill-server 2>/dev/null
    sleep 0.1
    rm -rf "$E2E_DIR" 2>/dev/null || { sleep 0.5; rm -rf "$E2E_DIR"; }
}
trap e2e_cleanup EXIT

# A shell in a fresh 80 x 25 pane, with a known prompt and terminal type (and
# the sanitizers' options, for a sanitized build).
start_shell() {
    local width=${1:-80} height=${2:-25} try
    # A tmux server now and then dies while it starts on a busy machine; the
    # next start is a fresh one.
    for try in 1 2 3; do
        tm new-session -d -x "$width" -y "$height" -s e2e \
            "env -i PATH=/usr/bin:/bin HOME=$E2E_DIR TERM=${E2E_TERM:-screen-256color} LANG=${E2E_LANG:-C.UTF-8} PS1='$ ' ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS} bash --norc --noprofile" \
            && tm has-session -t e2e 2>/dev/null && break
        tm kill-server 2>/dev/null
        sleep 0.5
    done
    tm set-option -g status off >/dev/null
    tm resize-window -t e2e -x "$width" -y "$height" 2>/dev/null
    wait_for '$'
}

keys() { tm send-keys -t e2e "$@"; }
screen() { tm capture-pane -p -t e2e; }
screen_row() { screen | sed -n "${1}p"; }

# Waits up to five seconds for a text to show anywhere on the pane.
wait_for() {
    local text=$1 i
    for i in $(seq 100); do
        screen | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    fail "waited in vain for: $text"
    screen | sed 's/^/    | /'
    return 1
}

# Waits until the pane stops changing, so that a check sees the whole frame.
settle() {
    local before after i
    before=$(screen)
    for i in $(seq 40); do
        sleep 0.05
        after=$(screen)
        [ "$after" = "$before" ] && return 0
        before=$after
    done
}

# Starts the program from the shell and waits for the worksheet. A shell of
# its own reports the exit status, since the interactive one drops the rest
# of the line when the program ends by SIGINT; the status is printed so that
# the command line itself does not read "EXIT=". Words given are the
# program's arguments.
start_kalvorin() {
    keys "cd $E2E_DIR && rm -f stty.after && stty -g > stty.before && bash -c '\"\$0\" \"\$@\"; echo \"EXIT\"\"=\$?\"' $KALVORIN $*; stty -g > stty.after" Enter
    wait_for "*Function Menu*"
    settle
}

# The program's process id, in the pane's session.
kalvorin_pid() { pgrep -s "$(tm display -p -t e2e '#{pane_pid}')" -x kalvorin; }

fail() {
    echo "FAIL: $*"
    E2E_FAILED=1
}

expect_row() {
    local row=$1 want=$2 got
    got=$(screen_row "$row")
    [ "$got" = "$want" ] || fail "row $row: expected [$want] got [$got]"
}

expect_contains() {
    screen | grep -qF -- "$1" || fail "screen lacks: $1"
}

# The program has ended and the terminal is as it was before it started.
expect_terminal_restored() {
    wait_for "EXIT="
    sleep 0.2
    if ! cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after"; then
        fail "terminal modes differ after the program ended"
    fi
    [ "$(tm display -p -t e2e '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden after the program ended"
    # The shell still takes commands.
    keys "echo still-here" Enter
    wait_for "still-here"
}

finish() {
    if [ "$E2E_FAILED" -ne 0 ]; then
        echo "--- last screen:"
        screen | sed 's/^/    | /'
        exit 1
    fi
    echo "ok: $(basename "$0")"
    exit 0
}
