#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
status=0

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
for program in kalvorin kalvorin-report; do
    [ -x "$prefix/bin/$program" ] || { echo "FAIL: bin/$program not installed"; status=1; }
    page="$prefix/share/man/man1/$program.1"
    if [ ! -f "$page" ]; then
        echo "FAIL: man page $program.1 not installed"
        status=1
    elif command -v groff >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || { echo "FAIL: $program.1: $warnings"; status=1; }
    fi
done
"$prefix/bin/kalvorin-report" --help | grep -q '^Usage: kalvorin-report' ||
    { echo "FAIL: the installed kalvorin-report does not run"; status=1; }
[ $status -eq 0 ] && echo "install: all passed"
exit $status
