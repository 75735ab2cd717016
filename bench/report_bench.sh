#!/usr/bin/env bash
# The site report beside GNU datamash computing the per-guy means of the same
# generated file: 3.8 million readings of 90 guys (about 100 MB), and sites
# of a quarter, a half and a whole million guys. Each command runs three
# times; the figures are the median time and the largest resident memory.
# Usage: bench/report_bench.sh BUILD-DIR (with kalvorin-report and bench/runstat)
set -euo pipefail
build=$1
report=$build/kalvorin-report
runstat=$build/bench/runstat
work=$build/report-bench
mkdir -p "$work"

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
[ "$misses" -eq 0 ] || { echo "$misses targets missed"; exit 1; }
echo "every target met"
