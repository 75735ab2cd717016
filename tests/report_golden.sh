#!/usr/bin/env bash
# Runs the built kalvorin-report on every example file and on a file of edge
# cases, in every format, and compares each output, its standard error and
# its exit status with the ones kept in tests/golden/report. With --update it
# writes them instead: run it so only on purpose, and read the diff.
set -u
report=$1
top=$2  # the source tree
update=${3:-}
golden=$top/tests/golden/report
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
formats="text md csv json html"

# Each case: its name, then its arguments, run from the top of the tree.
cases=(
    "site|examples/site.csv"
    "site-si|--units si examples/site.csv"
    "site-band|--band 8,15 --target 12 examples/site.csv"
    "site-since|--previous examples/site-2025.csv --site Kalvorin~Hill --date 2026-05-14 --inspector A.~Inspector examples/site.csv"
    "site-since-si|--units si --previous examples/site-2025.csv examples/site.csv"
    "site-2025|examples/site-2025.csv"
    "site-inspection|examples/site-inspection.csv"
    "site-inspection-since|--previous examples/site.csv --tolerance 5 examples/site-inspection.csv"
    "site-inspection-metric|examples/site-inspection-metric.csv"
    "site-inspection-metric-us|--units us examples/site-inspection-metric.csv"
    "site-inspection-plumb|--twist-limit-deg 0.5 --plumb examples/site-inspection-plumb.csv examples/site-inspection.csv"
    "site-with-errors|examples/site-with-errors.csv"
    "site-returns|examples/site-returns.csv"
    "site-listen|examples/site-listen.csv"
    "example1-txt|examples/EXAMPLE1.TXT"
    "edge-cases|tests/golden/edge-cases.csv"
    "edge-cases-si|--units si --judge-by angle --check-limit 50 tests/golden/edge-cases.csv"
    "edge-cases-band|--band 5,12 --period 12 --level-tolerance 60 tests/golden/edge-cases.csv"
    "edge-cases-since|--previous examples/site.csv tests/golden/edge-cases.csv"
    "help|--help"
    "format-unknown|--format pdf examples/site.csv"
    "option-unknown|--frmat text examples/site.csv"
    "option-no-value|examples/site.csv --target"
    "band-reversed|--band 15,8 examples/site.csv"
    "units-unknown|--units=metric examples/site.csv"
    "period-outside|--period 0.5 examples/site.csv"
    "two-files|examples/site.csv examples/site-2025.csv"
)

cd "$top" || exit 1
mkdir -p "$golden"
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    # Words are split at blanks; a tilde stands for a blank inside one.
    read -r -a args <<<"${entry#*|}"
    args=("${args[@]//\~/ }")
    for format in $formats; do
        "$report" --format "$format" "${args[@]}" >"$work/out" 2>"$work/err"
        status=$?
        { echo "status $status"; cat "$work/err"; } >"$work/status"
        out=$golden/$name.$format
        if [ "$update" = --update ]; then
            cp "$work/out" "$out"
            cp "$work/status" "$golden/$name.err"
            continue
        fi
        diff -u "$out" "$work/out" >"$work/diff" ||
            { echo "FAIL: $name in $format differs:"; head -40 "$work/diff"; failures=$((failures + 1)); }
        diff -u "$golden/$name.err" "$work/status" >"$work/diff" ||
            { echo "FAIL: $name in $format: status or messages differ:"; head -20 "$work/diff"; failures=$((failures + 1)); }
    done
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "report golden outputs: all the same"
