# The program information pages: open, turn, close.
. "$(dirname "$0")/lib.sh"

status() { echo "[SCRN# $1 of 13]▒PRESS:▒<ENTER>▒<↓>▒<Pg Dn>▒<↑>▒<Pg Up>▒▒+++ <Esc> to EXIT +++▒"; }
cursor() { tm display -p -t e2e '#{cursor_flag} #{cursor_x},#{cursor_y}'; }
coloured() { tm capture-pane -p -e -t e2e; }

start_shell
start_kalvorin
before=$(screen)
before_colours=$(coloured)
before_cursor=$(cursor)

keys '?'
wait_for "[SCRN# 1 of 13]"
settle
expect_row 1 "KALVORIN.C01       ++++ Indirect Guy Tension Measurement ++++"
expect_row 2 "                   + by Tangent Intercept and Pulse Methods +"
expect_row 25 "$(status 1)"
[ "$(cursor | cut -d' ' -f1)" = 0 ] || fail "the cursor shows while the pages are open"

keys PageDown
wait_for "[SCRN# 2 of 13]"
expect_row 1 "find the INTERCEPT ANGLE with a transit or with a carpenters ANGLE FINDER"

keys End
wait_for "[SCRN# 13 of 13]"
settle
expect_row 1 "ON THE TECHNICAL REFERENCES, I list my technical references and resources"
expect_row 14 "                                        ####"
expect_row 25 "$(status 13)"

# A page digit, then Home.
keys ':'
wait_for "[SCRN# 10 of 13]"
keys Home
wait_for "[SCRN# 1 of 13]"
keys '='
wait_for "[SCRN# 13 of 13]"

keys Escape
wait_for "*Function Menu*"
settle
[ "$(screen)" = "$before" ] || fail "the worksheet did not come back as it was"
[ "$(coloured)" = "$before_colours" ] || fail "the worksheet's colours did not come back"
[ "$(cursor)" = "$before_cursor" ] || fail "cursor: expected [$before_cursor] got [$(cursor)]"

# Each opening starts at page 1.
keys i
wait_for "[SCRN# 1 of 13]"
keys Escape
wait_for "*Function Menu*"

keys q
wait_for "DO YOU REALLY WANT TO QUIT"
keys y
expect_terminal_restored
finish
