#!/usr/bin/env bash
# Runs the built kalvorin-report on the shipped example files, as a user would.
set -u
report=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect_status WANT COMMAND...: runs it with its output in $work/out and $work/err.
expect_status() {
    local want=$1
    shift
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$want" ] || fail "$* exited $got, not $want: $(cat "$work/err")"
}

expect_in() {
    grep -qF -- "$2" "$work/$1" || fail "$1 lacks: $2"
}

cd "$examples/.." || exit 1
site=examples/site.csv

expect_status 0 "$report" "$site"
[ -s "$work/err" ] && fail "standard error not empty for the example site"
expect_in out "9 guys from 19 readings."
expect_in out "L3-SE  intercept +63.9 % HIGH, pulse +63.1 % HIGH"
expect_in out "L2-SE  pulse -6.7 % UNSURE"
expect_in out "         time 20 returns with a stopwatch"
cp "$work/out" "$work/from_file"

expect_status 0 "$report" - <"$site"
# Only the name and the path of what was read differ.
diff <(tail -n +3 "$work/from_file") <(tail -n +3 "$work/out") >/dev/null ||
    fail "standard input gives another report than the file"
expect_in out "Site report: standard input"

expect_status 0 "$report" --format md "$site"
expect_in out "## Tensions at the anchor by the exact catenary, from the mean of the readings"
expect_in out "| L3-SE | :  54.1 | =   7.22 | 3408.7 | 16.4 | 3391.9 | 16.3 | 0.5 |"

if command -v jq >/dev/null; then
    expect_status 0 "$report" --format json "$site"
    jq -e '(.guys | length) == 9 and all(.guys[]; (.pulse_tension.pounds | type) == "number")
           and (.levels | length) == 3' "$work/out" >/dev/null ||
        fail "the JSON report is not what it should be"
fi

expect_status 1 "$report" examples/site-with-errors.csv
errors=examples/site-with-errors.csv
cat >"$work/want_err" <<WANT
$errors:3: 9 fields where the header has 8, separated by commas; a decimal comma (such as 4,3) cannot be told from a separator in a file separated by commas: write a decimal point (4.3); row left out
$errors:5: intercept_distance_ft: 488 is above the guy height 100 of L1-SE: a tangent below the horizontal at the anchor holds no guy; left out of this row, its other readings kept
$errors:6: wire: "23" is not a wire type of the guy line table (1 to 19); row left out
$errors:7: pulses: "seven" is not a number; row left out
$errors:8: pulse_period_s: "0" is outside 0.01 to 999.9; a pulse period of nothing cannot be; left out of this row, its other readings kept
$errors:8: pulses: left out with the pulse period of this row, which cannot be
$errors:10: guy_height_ft: 220 differs from 200 given for L2-SE on line 9; row left out
$errors:12: pulses: "8,0" has a decimal comma, which a file separated by commas cannot tell from a separator; write a decimal point (such as 4.3); row left out
WANT
diff "$work/want_err" "$work/err" || fail "the refused rows are not named as they should be, in the order of their lines"
expect_in out "5 guys from 6 readings, and 1 guy without a row that could be used; 5 rows left"
expect_in out "out, see the messages."
expect_in out "Guys without a row that could be used"
expect_in out "Not judged: 5 rows left out of the report, named on standard error."

expect_status 2 "$report" examples/no-such-site.csv
[ -s "$work/out" ] && fail "a report was written for a file that does not exist"
expect_in err "kalvorin-report: cannot read examples/no-such-site.csv"

# Streams that cannot be read or written: status 2 and a message, never an abort.
expect_status 2 "$report" - <"$work"
expect_in err "kalvorin-report: cannot read standard input: Is a directory"
# A full disk in every format, the workbook's too: its one message says why,
# for a report that fits the output's buffer and for one that does not.
awk 'BEGIN { print "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses"
             for (i = 0; i < 1000; i++) print "G" i ",200," 100 + 3 * i ",3,10,9.5" }' >"$work/large.csv"
formats="text md csv json html"
"$report" --format xlsx "$site" >/dev/null 2>&1 && formats="$formats xlsx"
if [ -w /dev/full ]; then
    for format in $formats; do
        for file in "$site" "$work/large.csv"; do
            "$report" --format "$format" "$file" >/dev/full 2>"$work/err"
            status=$?
            [ "$status" -eq 2 ] || fail "writing $format of $file to /dev/full exited $status, not 2"
            [ "$(cat "$work/err")" = "kalvorin-report: cannot write the output: No space left on device" ] ||
                fail "writing $format of $file to /dev/full says: $(cat "$work/err")"
        done
    done
fi
"$report" "$site" >&- 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "writing to a closed standard output exited $status, not 2"
expect_in err "kalvorin-report: cannot write the output"

# An endless line ends at the line limit.
expect_status 2 "$report" /dev/zero
expect_in err "kalvorin-report: /dev/zero:1: the header cannot be read: the line is longer than 1048576 bytes"

# Out of memory is a message too. The sanitizers reserve more address space
# than the limit, so this is left to the plain build.
if ! ldd "$report" 2>/dev/null | grep -q -E 'lib(asan|ubsan)'; then
    (
        ulimit -v 200000
        awk 'BEGIN { print "guy,pulses"; for (i = 0; i < 4000000; i++) print "G" i ",9.5" }' |
            "$report" --format csv - >/dev/null 2>"$work/err"
        echo $? >"$work/status"
    )
    [ "$(cat "$work/status")" = 2 ] || fail "out of memory exited $(cat "$work/status"), not 2"
    expect_in err "kalvorin-report: out of memory; no report"
fi

# The 80.0 deg guy 50 ft out, to the foot: a height a foot out reaches the
# chord, and the low end is what the moved readings still allow, never 0.
printf 'guy,anchor_distance_ft,guy_height_ft,wire,intercept_angle_deg,design_tension_lb\nG80,50,284,3,80.0,9000\n' \
    >"$work/steep.csv"
expect_status 0 "$report" --format csv "$work/steep.csv"
low=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "intercept_tension_low_lb") c = i }
               NR == 2 { print $c }' "$work/out")
awk -v low="$low" 'BEGIN { exit !(low > 1000) }' || fail "the 80.0 deg guy's low end is $low, not above 1000 lb"

expect_status 0 "$report" --help
expect_in out "Usage: kalvorin-report [options] FILE"
expect_in out "  --version "
grep -q "^  anchor_distance_ft " "$work/out" && fail "--help lists the columns, which --help columns is for"
expect_status 0 "$report" --help columns
expect_in out "  anchor_distance_ft     0.99 to 9999.99"
expect_status 0 "$report" --version
grep -qE "^kalvorin-report [0-9]+\.[0-9]+\.[0-9]+$" "$work/out" || fail "--version prints $(cat "$work/out")"
expect_status 2 "$report" --help=rows
expect_in err "kalvorin-report: --help takes columns or nothing, not \"rows\""

# The README's worked report is what the command prints: its command run as
# written, each line it shows found in the output in its order ("..." stands
# for lines left out).
readme=$(sed -n '/^    \$ build\/kalvorin-report /,/^$/p' README.md)
command=$(printf '%s\n' "$readme" | sed -n '1,/[^\\]$/p' | sed 's/^    \$ //; s/\\$//' | tr '\n' ' ')
shown=$(printf '%s\n' "$readme" | sed '1,/[^\\]$/d; s/^    //')
[ -n "$command" ] && [ -n "$shown" ] || fail "the README shows no worked report"
eval "\"\$report\" ${command#build/kalvorin-report }" >"$work/readme_out" 2>"$work/err" ||
    fail "the README's command failed: $(cat "$work/err")"
at=0
while IFS= read -r line; do
    [ "$line" = "..." ] && continue
    found=$(tail -n +$((at + 1)) "$work/readme_out" | grep -n -x -F -- "$line" | head -n 1 | cut -d: -f1)
    if [ -z "$found" ]; then
        fail "the README shows a line the report does not print there: $line"
        break
    fi
    at=$((at + found))
done <<<"$shown"

# In every format the report opens with its heading and what to do, worst
# first: the furthest guy's length to turn before the next one's, and both
# before the first table. Each case: its arguments, then the first and the
# second thing to do, then where the tables begin in each format.
first_cases=(
    "examples/site.csv|let out 2.16 in at the anchor|take in 1.08 in at the anchor"
    "--plumb examples/site-inspection-plumb.csv examples/site-inspection.csv|let out 2.03 in at the anchor|bows 0.120 ft toward 50.0 deg"
)
tables_begin() {
    case $1 in
    text) echo "Guys" ;;
    md) echo "## Guys" ;;
    html) echo "<section class=\"level\"" ;;
    json) echo "\"guys\":" ;;
    esac
}
for entry in "${first_cases[@]}"; do
    IFS='|' read -r args first second <<<"$entry"
    read -r -a words <<<"$args"
    for format in text md html json xlsx; do
        out="$work/first.$format"
        "$report" --format "$format" "${words[@]}" >"$out" 2>/dev/null || fail "$format of $args failed"
        if [ "$format" = xlsx ]; then
            # The first sheet holds the heading and what to do, before the tables' sheets.
            unzip -p "$out" xl/worksheets/sheet1.xml >"$work/first.sheet" 2>/dev/null || fail "no first sheet"
            unzip -p "$out" xl/sharedStrings.xml >>"$work/first.sheet" 2>/dev/null
            grep -qF -- "$first" "$work/first.sheet" || fail "xlsx of $args: the first sheet lacks: $first"
            continue
        fi
        line_of() { grep -n -F -m 1 -- "$1" "$out" | cut -d: -f1; }
        a=$(line_of "$first") b=$(line_of "$second") t=$(line_of "$(tables_begin "$format")")
        if [ -z "$a" ] || [ -z "$b" ] || [ -z "$t" ]; then
            fail "$format of $args lacks what to do or its tables ($a, $b, $t)"
        elif [ "$a" -ge "$b" ] || [ "$b" -ge "$t" ]; then
            fail "$format of $args: what to do is not first and worst first (lines $a, $b, tables at $t)"
        fi
    done
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "report command: all passed"
