#!/usr/bin/env bash
# The site report beside GNU datamash computing the per-guy means of the same
# generated file: 3.8 million readings of 90 guys (about 100 MB), and sites
# of a quarter, a half and a whole million guys. Each command runs three
# times; the figures are the median time and the largest resident memory.
# First the four figures of the report's targets, beside datamash in
# interleaved pairs (targets below); "targets" as the second argument
# measures those alone.
# Usage: bench/report_bench.sh BUILD-DIR [targets] (with kalvorin-report and bench/runstat)
set -euo pipefail
build=$1
only=${2:-}
report=$build/kalvorin-report
runstat=$build/bench/runstat
work=$build/report-bench
mkdir -p "$work"
here=$(dirname "$0")

# Readings in rounds over the guys, as a crew takes them; the guy's own
# values on its first row only.
readings_file() {
    awk -v rows="$1" 'BEGIN {
        srand(7)
        print "guy,anchor_distance_ft,guy_height_ft,wire,intercept_angle_deg,pulse_period_s,pulses"
        split("N SE SW", dir, " ")
        n = 0
        for (l = 1; l <= 30; l++)
            for (d = 1; d <= 3; d++) { n++; label[n] = "L" l "-" dir[d]; height[n] = 10 * l }
        for (i = 0; i < rows; i++) {
            g = i % n + 1
            if (i < n) printf "%s,%.1f,%d,%d,", label[g], 150 + height[g] * 0.8, height[g], 3 + g % 5
            else printf "%s,,,,", label[g]
            printf "%.2f,10.0,%.2f\n", 40 + rand() * 10, 5 + rand() * 5
        }
    }'
}

# Two rounds of readings over this many guys, at thirty heights.
guys_file() {
    awk -v guys="$1" 'BEGIN {
        srand(11)
        print "guy,anchor_distance_ft,guy_height_ft,wire,intercept_angle_deg,pulse_period_s,pulses"
        for (r = 0; r < 2; r++)
            for (g = 0; g < guys; g++) {
                if (r == 0) printf "G%07d,%.1f,%d,%d,", g, 150 + (g % 30) * 8, 10 * (1 + g % 30), 3 + g % 5
                else printf "G%07d,,,,", g
                printf "%.2f,10.0,%.2f\n", 40 + rand() * 10, 5 + rand() * 5
            }
    }'
}

# Files made to make the CSV reader read lines again or hold rows: lines of
# a"," that each open a quoted field the next closes and opens again, and
# rows that wait for the decimal mark behind a number that reads two ways
# (4.300), each of 300 fields, the last or all of them filled.
open_quotes_file() {
    awk -v bytes="$1" 'BEGIN {
        print "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses"
        for (i = 0; i < bytes / 5; i++) print "a\",\""
    }'
}
waiting_file() {
    awk -v rows="$1" -v filled="$2" 'BEGIN {
        print "guy;anchor_distance_ft;guy_height_ft;wire;intercept_distance_ft;pulse_period_s;pulses"
        print "L1;200;100;3;4.300;10;9"
        line = ""
        for (f = 1; f < 300; f++) line = line (f < filled ? "x;" : ";")
        for (i = 0; i < rows; i++) print line "x"
    }'
}

# Readings in rounds over this many guys, their own values on their first
# rows only: heights of 200 to 490 ft, anchors at 0.8 of the height, an
# intercept angle of 40 to 48 degrees (below the chord's 51.3) and 5 to 10
# pulses in 10 s.
rounds_file() {
    awk -v rows="$1" -v guys="$2" 'BEGIN {
        srand(7)
        print "guy,anchor_distance_ft,guy_height_ft,wire,intercept_angle_deg,pulse_period_s,pulses"
        for (i = 0; i < rows; i++) {
            g = i % guys
            h = 200 + (g % 30) * 10
            if (i < guys) printf "G%04d,%.1f,%d,%d,", g, h * 0.8, h, 3 + g % 5
            else printf "G%04d,,,,", g
            printf "%.2f,10.0,%.2f\n", 40 + rand() * 8, 5 + rand() * 5
        }
    }'
}

# The targets, each figure from interleaved runs, the order turned about
# from one round to the next, and the median of the rounds: on one
# processor (taskset -c $cpu, the processor time the system counts) a
# repeated reading (10^6 rows of 1,000 guys less 10^3 rows of them, over
# the rows between) and a distinct guy (20,000 guys of bench/solver_site.sh
# less 200, over the guys between), in the whole CSV report; on every
# processor the report of 10^6 rows of 1,000 guys and of 10^6 distinct guys
# (2 x 10^6 rows) against datamash's means of the same file, its sort
# included, in wall time.
cpu=${KALVORIN_BENCH_CPU:-$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')}
rounds=${KALVORIN_BENCH_ROUNDS:-7}
means=(datamash -t, --header-in -s -g 1 mean 5 mean 6 mean 7)
[ -s "$work/rounds-1m.csv" ] || rounds_file 1000000 1000 >"$work/rounds-1m.csv"
[ -s "$work/rounds-1k.csv" ] || rounds_file 1000 1000 >"$work/rounds-1k.csv"
[ -s "$work/distinct-20k.csv" ] || sh "$here/solver_site.sh" 20000 >"$work/distinct-20k.csv"
[ -s "$work/distinct-200.csv" ] || sh "$here/solver_site.sh" 200 >"$work/distinct-200.csv"
[ -s "$work/distinct-1m.csv" ] || sh "$here/solver_site.sh" 1000000 >"$work/distinct-1m.csv"

# timed WHAT INPUT COMMAND...: the processor seconds (user and system) and
# the wall seconds of the command on the input, into ${cpu_s[WHAT]} and
# ${wall_s[WHAT]}.
declare -A cpu_s wall_s
timed() {
    local what=$1 input=$2 real user sys
    shift 2
    TIMEFORMAT='%R %U %S'
    { time "$@" <"$input" >/dev/null 2>"$work/stderr"; } 2>"$work/time" ||
        { echo "$* exited $?: $(head -c 300 "$work/stderr")" >&2; exit 1; }
    read -r real user sys <"$work/time"
    cpu_s[$what]=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
    wall_s[$what]=$real
}

# round N COMMANDS...: runs the named commands (functions), in this order
# in an even round and the other way in an odd one.
round() {
    local n=$1 i
    shift
    local names=("$@")
    if [ $((n % 2)) -eq 0 ]; then
        for i in "${names[@]}"; do "$i"; done
    else
        for ((i = ${#names[@]} - 1; i >= 0; i--)); do "${names[i]}"; done
    fi
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

one_rows() { timed rows "$work/rounds-1m.csv" taskset -c "$cpu" "$report" --format csv -; }
one_rows_small() { timed rows_small "$work/rounds-1k.csv" taskset -c "$cpu" "$report" --format csv -; }
one_rows_datamash() { timed rows_datamash "$work/rounds-1m.csv" taskset -c "$cpu" "${means[@]}"; }
one_guys() { timed guys "$work/distinct-20k.csv" taskset -c "$cpu" "$report" --format csv -; }
one_guys_small() { timed guys_small "$work/distinct-200.csv" taskset -c "$cpu" "$report" --format csv -; }
one_guys_datamash() { timed guys_datamash "$work/distinct-20k.csv" taskset -c "$cpu" "${means[@]}"; }
all_rows() { timed all_rows "$work/rounds-1m.csv" "$report" --format csv -; }
all_rows_datamash() { timed all_rows_datamash "$work/rounds-1m.csv" "${means[@]}"; }
all_guys() { timed all_guys "$work/distinct-1m.csv" "$report" --format csv -; }
all_guys_datamash() { timed all_guys_datamash "$work/distinct-1m.csv" "${means[@]}"; }

targets_missed=0
# verdict FIGURE LIMIT: "met" when the figure is at most the limit.
verdict() {
    if awk -v f="$1" -v l="$2" 'BEGIN { exit !(f <= l) }'; then echo met; else
        targets_missed=$((targets_missed + 1))
        echo "NOT met"
    fi
}
echo "The targets, on processor $cpu alone and then on all of $(nproc) ($rounds rounds; the last, 3):"
per_row=() row_ratio=() per_guy=() guy_ratio=() all_row_ratio=() all_guy_ratio=()
for ((r = 0; r < rounds; r++)); do
    round "$r" one_rows one_rows_small one_rows_datamash
    per_row+=("$(awk -v a="${cpu_s[rows]}" -v b="${cpu_s[rows_small]}" 'BEGIN { printf "%.3f", (a - b) / 999000 * 1e6 }')")
    row_ratio+=("$(awk -v a="${cpu_s[rows]}" -v b="${cpu_s[rows_datamash]}" 'BEGIN { printf "%.3f", a / b }')")
    round "$r" one_guys one_guys_small one_guys_datamash
    per_guy+=("$(awk -v a="${cpu_s[guys]}" -v b="${cpu_s[guys_small]}" 'BEGIN { printf "%.2f", (a - b) / 19800 * 1e6 }')")
    guy_ratio+=("$(awk -v a="${cpu_s[guys]}" -v b="${cpu_s[guys_datamash]}" 'BEGIN { printf "%.2f", a / b }')")
    round "$r" all_rows all_rows_datamash
    all_row_ratio+=("$(awk -v a="${wall_s[all_rows]}" -v b="${wall_s[all_rows_datamash]}" 'BEGIN { printf "%.3f", a / b }')")
done
for ((r = 0; r < 3 && r < rounds; r++)); do
    round "$r" all_guys all_guys_datamash
    all_guy_ratio+=("$(awk -v a="${wall_s[all_guys]}" -v b="${wall_s[all_guys_datamash]}" 'BEGIN { printf "%.3f", a / b }')")
done
m=$(printf '%s\n' "${per_row[@]}" | median)
printf '  a repeated reading, one processor:   %6s us a row (%s x datamash)   target 0.5 us: %s\n' \
    "$m" "$(printf '%s\n' "${row_ratio[@]}" | median)" "$(verdict "$m" 0.5)"
m=$(printf '%s\n' "${per_guy[@]}" | median)
printf '  a distinct guy, one processor:       %6s us a guy (%s x datamash)   target 10 us: %s\n' \
    "$m" "$(printf '%s\n' "${guy_ratio[@]}" | median)" "$(verdict "$m" 10)"
m=$(printf '%s\n' "${all_row_ratio[@]}" | median)
printf '  10^6 rows of 1,000 guys, all:        %6s x datamash   target 1 x: %s\n' "$m" "$(verdict "$m" 1)"
m=$(printf '%s\n' "${all_guy_ratio[@]}" | median)
printf '  10^6 distinct guys, all:             %6s x datamash   target 2 x: %s\n' "$m" "$(verdict "$m" 2)"
printf '  (each round: %s)\n' "rows ${per_row[*]} us; guys ${per_guy[*]} us; all rows ${all_row_ratio[*]} x; all guys ${all_guy_ratio[*]} x"
if [ "$only" = targets ]; then
    [ "$targets_missed" -eq 0 ] || { echo "$targets_missed targets missed"; exit 1; }
    exit 0
fi
echo

[ -s "$work/rows.csv" ] || readings_file 3800000 >"$work/rows.csv"
for n in 250000 500000 1000000; do
    [ -s "$work/guys-$n.csv" ] || guys_file "$n" >"$work/guys-$n.csv"
done
for size in 4 16; do
    [ -s "$work/quotes-$size.csv" ] || open_quotes_file $((size * 1000000)) >"$work/quotes-$size.csv"
done
[ -s "$work/waiting-1.csv" ] || waiting_file 100000 1 >"$work/waiting-1.csv"
[ -s "$work/waiting-300.csv" ] || waiting_file 50000 300 >"$work/waiting-300.csv"

# measure NAME COMMAND...: sets $seconds (median of three) and $mb (largest).
measure() {
    local times=() peak=0 t kb status
    for _ in 1 2 3; do
        "$runstat" "$work/stats" "$@" >/dev/null 2>"$work/stderr" <"$input"
        read -r t kb status <"$work/stats"
        if [ "$status" -ne "${expected_status:-0}" ]; then
            echo "$* exited $status: $(head -c 300 "$work/stderr")" >&2
            exit 1
        fi
        times+=("$t")
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    seconds=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
    mb=$((peak / 1024))
}

misses=0
declare -A quotes_seconds
# row INPUT-LABEL WHAT SECONDS MB LIMIT-MB [RATIO-LIMIT]
row() {
    local ratio verdict=ok
    ratio=$(awk -v a="$3" -v b="$datamash_seconds" 'BEGIN { printf "%.2f", a / b }')
    [ "$4" -lt "$5" ] || verdict="OVER ${5} MB"
    if [ -n "${6:-}" ] && awk -v r="$ratio" -v l="$6" 'BEGIN { exit !(r > l) }'; then
        verdict="OVER ${6} x datamash"
    fi
    [ "$verdict" = ok ] || misses=$((misses + 1))
    printf '%-22s %-14s %8s s %6s x %6s MB  %s\n' "$1" "$2" "$3" "$ratio" "$4" "$verdict"
}

printf '%-22s %-14s %10s %8s %9s\n' "input" "command" "time" "ratio" "resident"
formats=(text md csv json)
means=(datamash -t, --header-in -s -g 1 mean 5 mean 6 mean 7)

input=$work/rows.csv
label="3.8 M readings ($(($(stat -c %s "$input") / 1000000)) MB)"
measure "${means[@]}"
datamash_seconds=$seconds
row "$label" "datamash" "$seconds" "$mb" 100000
for f in "${formats[@]}"; do
    measure "$report" --format "$f" -
    row "$label" "report $f" "$seconds" "$mb" 200 2
done

# The CSV reader in linear time, however its quotes run (four times the
# bytes in at most 6 x the time), and rows waiting for the decimal mark in
# memory a small multiple of their bytes, under 64 MB; the rows are all
# refused (status 1).
echo
expected_status=1
for size in 4 16; do
    input=$work/quotes-$size.csv
    measure "$report" --format csv -
    quotes_seconds[$size]=$seconds
    verdict=ok
    [ "$mb" -lt 64 ] || { verdict="OVER 64 MB"; misses=$((misses + 1)); }
    printf '%-22s %-14s %8s s %6s MB  %s\n' "a\",\" lines ($size MB)" "report csv" "$seconds" "$mb" "$verdict"
done
growth=$(awk -v a="${quotes_seconds[4]}" -v b="${quotes_seconds[16]}" 'BEGIN { printf "%.2f", b / (a > 0.001 ? a : 0.001) }')
verdict=ok
if awk -v g="$growth" -v b="${quotes_seconds[16]}" 'BEGIN { exit !(g > 6 && b > 0.05) }'; then
    verdict="NOT LINEAR"
    misses=$((misses + 1))
fi
printf 'a\",\" lines 16 MB / 4 MB: %5s x the time (4 x is linear)  %s\n' "$growth" "$verdict"
for filled in 1 300; do
    input=$work/waiting-$filled.csv
    measure "$report" --format csv -
    verdict=ok
    [ "$mb" -lt 64 ] || { verdict="OVER 64 MB"; misses=$((misses + 1)); }
    printf '%-22s %-14s %8s s %6s MB  %s\n' "waiting, $filled/300 ($(($(stat -c %s "$input") / 1000000)) MB)" \
        "report csv" "$seconds" "$mb" "$verdict"
done
expected_status=0
echo

# The sites of many guys in the HTML report and, where the build has
# libxlsxwriter, the workbook too: every format holds a million guys.
guy_formats=("${formats[@]}" html)
if printf 'guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\nA,200,100,3,10,9.5\n' |
    "$report" --format xlsx - >/dev/null 2>&1; then
    guy_formats+=(xlsx)
fi

declare -A per_guy
for n in 250000 500000 1000000; do
    input=$work/guys-$n.csv
    label="$((n / 1000))k guys, 2 readings"
    measure "${means[@]}"
    datamash_seconds=$seconds
    row "$label" "datamash" "$seconds" "$mb" 100000
    for f in "${guy_formats[@]}"; do
        measure "$report" --format "$f" -
        row "$label" "report $f" "$seconds" "$mb" 500
        per_guy[$f,$n]=$seconds
    done
done

# Linear time: a million guys take no more than 1.5 times four times as
# long as a quarter million.
echo
for f in "${guy_formats[@]}"; do
    growth=$(awk -v a="${per_guy[$f,250000]}" -v b="${per_guy[$f,1000000]}" 'BEGIN { printf "%.2f", b / a }')
    verdict=ok
    if awk -v g="$growth" 'BEGIN { exit !(g > 6) }'; then
        verdict="NOT LINEAR"
        misses=$((misses + 1))
    fi
    printf 'report %-5s 1M guys / 250k guys: %5s x the time (4 x is linear)  %s\n' "$f" "$growth" "$verdict"
done
misses=$((misses + targets_missed))
[ "$misses" -eq 0 ] || { echo "$misses targets missed"; exit 1; }
echo "every target met"
