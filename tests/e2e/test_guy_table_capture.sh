# The guy line table fills in a wire type; S writes the screen to a file.
. "$(dirname "$0")/lib.sh"

menu="PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < >"

start_shell
start_kalvorin
worksheet=$(screen)

# A cancel brings the worksheet back as it was.
keys g
wait_for "SELECT TYPE of GUY WIRE <1 ... 19>:"
expect_row 8 "   #   <5> 7/16 EHS  7-strand  20800 lbs. Breaking strength   0.399 lb/ft  #"
keys Escape
wait_for "$menu"
settle
[ "$(screen)" = "$worksheet" ] || fail "the worksheet changed after a cancelled table"

# A refused number asks again; 5 then chooses the 7/16 inch strand.
keys g
wait_for "SELECT TYPE of GUY WIRE <1 ... 19>:"
keys 2 0 Enter
settle
expect_row 25 "   SELECT TYPE of GUY WIRE <1 ... 19>:"
keys 5 Enter
wait_for "$menu"
settle
expect_row 8 "GUY LINE TYPE  :  7/16 EHS  7-strand                 /   *    X    |        |"
expect_row 9 "GUY BRK STRNGTH:  20800.0 #                   Guy  /    *     X -------    Guy"
expect_row 10 "GUY WEIGHT/FOOT:    0.399 #                  Chord     *     /X           Height"

# The capture holds exactly what the pane shows on rows 1-24.
keys s
wait_for "SAVE TO <DR:FILENAME.EXT>:"
keys shot.txt Enter
wait_for "$menu"
settle
file="$E2E_DIR/shot.txt"
[ -f "$file" ] || fail "no file written"
[ "$(stat -c %s "$file" 2>/dev/null)" = 1968 ] || fail "the file is not 1968 bytes"
[ "$(grep -c $'\r$' "$file")" = 24 ] || fail "the file lacks 24 lines ending in CR LF"
diff <(tr -d '\r' < "$file" | sed 's/ *$//') <(screen | head -24) >/dev/null \
    || fail "the file differs from the pane"

# A name that cannot be created says so on the command line, then the
# command line comes back and nothing was written.
keys s
wait_for "SAVE TO <DR:FILENAME.EXT>:"
keys nodir/x.txt Enter
wait_for "!! CANNOT SAVE TO: nodir/x.txt              !!"
wait_for "$menu"
[ -e "$E2E_DIR/nodir" ] && fail "a missing directory was created"

keys q
wait_for "DO YOU REALLY WANT TO QUIT"
keys y
expect_terminal_restored
finish
