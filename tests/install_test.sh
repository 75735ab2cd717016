#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there.
set -u
build=$1
source=$2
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
# The examples go with the documentation, and the man pages name where.
examples="$prefix/share/doc/kalvorin/examples"
for file in EXAMPLE1.TXT site.csv site-with-errors.csv; do
    [ -f "$examples/$file" ] || { echo "FAIL: $file not installed in $examples"; status=1; }
done
for program in kalvorin kalvorin-report; do
    grep -q -F "$examples" "$prefix/share/man/man1/$program.1" ||
        { echo "FAIL: $program.1 does not name $examples"; status=1; }
    grep -qE '@[A-Z_]+@' "$prefix/share/man/man1/$program.1" && { echo "FAIL: $program.1 keeps a placeholder"; status=1; }
    # The page in docs/ is the installed one, but for the place of the examples,
    # which it names where an install to /usr/local puts them.
    sed "s|$examples|/usr/local/share/doc/kalvorin/examples|g" "$prefix/share/man/man1/$program.1" |
        cmp -s - "$source/docs/$program.1" ||
        { echo "FAIL: docs/$program.1 is not the installed page for /usr/local"; status=1; }
    "$prefix/bin/$program" --version | grep -q "^$program [0-9]" ||
        { echo "FAIL: $program --version"; status=1; }
done
# The page, where the build made it, goes with the documentation too.
if [ -f "$build/web/web/kalvorin.html" ]; then
    cmp -s "$build/web/web/kalvorin.html" "$prefix/share/doc/kalvorin/kalvorin.html" ||
        { echo "FAIL: kalvorin.html not installed with the documentation"; status=1; }
fi
"$prefix/bin/kalvorin-report" --help | grep -q '^Usage: kalvorin-report' ||
    { echo "FAIL: the installed kalvorin-report does not run"; status=1; }
[ $status -eq 0 ] && echo "install: all passed"
exit $status
