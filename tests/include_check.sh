#!/usr/bin/env bash
# scripts/check-includes on copies of the checkout, each with one include (or
# one row of HACKING.md's table) changed, and the build's own include path:
# a report/ file compiled as the build compiles it finds, of the worksheet's
# headers, saved_screen.h alone.
#   tests/include_check.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=$1
build=$2
check=$src/scripts/check-includes
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The checkout's files as git has them (tracked, or new and not ignored),
# outside git, so that the copy is walked as a tree.
mkdir "$tmp/base"
(cd "$src" && git ls-files --cached --others --exclude-standard -z | xargs -0 cp --parents -t "$tmp/base" 2>/dev/null) ||
    (cd "$src" && tar --exclude='./build*' --exclude=node_modules --exclude=.git -cf - . | tar -C "$tmp/base" -xf -)

out=$("$check" "$tmp/base" 2>&1)
status=$?
[ $status -eq 0 ] || fail "the checkout as it is: exit $status, not 0: $out"

# One case a line: the file, the line added to it, the exit status, and what
# the message must hold.
while IFS='|' read -r file line want message; do
    [ -n "$file" ] || continue
    rm -rf "$tmp/case" && cp -r "$tmp/base" "$tmp/case"
    mkdir -p "$(dirname "$tmp/case/$file")"
    printf '%s\n' "$line" >> "$tmp/case/$file"
    out=$("$check" "$tmp/case" 2>&1)
    status=$?
    [ "$status" -eq "$want" ] || fail "$file + '$line': exit $status, not $want: $out"
    [[ $out == *"$message"* ]] || fail "$file + '$line': the message does not say '$message': $out"
done <<'EOF'
report/site.cpp|#include "texts.h"|1|report/site.cpp:
report/site.cpp|#include "texts.h"|1|is worksheet/texts.h, which report/ may not include (HACKING.md: report/ may include core/, worksheet/saved_screen.h)
report/columns.cpp|#include "../worksheet/worksheet.h"|1|is worksheet/worksheet.h, which report/ may not include
report/site.cpp|#include "saved_screen.h"|0|as HACKING.md's table of rooms allows them
core/units.cpp|#include "site.h"|1|core/units.cpp:
core/units.cpp|#include "site.h"|1|is report/site.h, which core/ may not include (HACKING.md: core/ may include no other room)
core/units.h|  #  include "toolkit.h"|1|is console/toolkit.h, which core/ may not include
console/console.cpp|#include "wire_type.h"|1|is core/wire_type.h, which console/ may not include
worksheet/calc.cpp|#include "csv.h"|1|is report/csv.h, which worksheet/ may not include
web/main.cpp|#include "site.h"|1|is report/site.h, which web/ may not include
web/main.cpp|#include "report.h"|0|as HACKING.md's table of rooms allows them
tests/calc_test.cpp|#include "../report/site.h"|0|as HACKING.md's table of rooms allows them
report/site.cpp|#include "no_such_header.h"|1|report/site.cpp:
report/site.cpp|#include "no_such_header.h"|1|#include "no_such_header.h" is no file of any room
report/site.cpp|#include "catenary.h"|0|as HACKING.md's table of rooms allows them
console/console.cpp|#include "catenary.h"|1|names headers of several rooms (core/catenary.h, tests/catenary.h), none of which console/ may include
report/site.cpp|#include "support.h"|1|is tests/support.h, which report/ may not include
report/site.cpp|// #include "texts.h"|0|as HACKING.md's table of rooms allows them
plugins/extra.cpp|#include "units.h"|1|plugins/extra.cpp: a C++ file in no room of HACKING.md's table
EOF

# A table that names what is not there, or is not there, is refused.
rm -rf "$tmp/case" && cp -r "$tmp/base" "$tmp/case"
sed -i 's|`report/report.h`|`report/no_such_header.h`|' "$tmp/case/HACKING.md"
out=$("$check" "$tmp/case" 2>&1)
status=$?
[ $status -eq 2 ] && [[ $out == *'may include `report/no_such_header.h`, which is no header of a room'* ]] ||
    fail "a table naming a header that is not there: exit $status: $out"
rm -rf "$tmp/case" && cp -r "$tmp/base" "$tmp/case"
sed -i 's|^## The rooms$|## Rooms|' "$tmp/case/HACKING.md"
out=$("$check" "$tmp/case" 2>&1)
status=$?
[ $status -eq 2 ] && [[ $out == *'has no section "## The rooms"'* ]] || fail "no table: exit $status: $out"

# The build's include path: report/site.cpp's own command, preprocessing one
# include of each header of worksheet/ instead.
command=$(python3 - "$build/compile_commands.json" <<'PY'
import json, shlex, sys
for e in json.load(open(sys.argv[1])):
    if e["file"].endswith("/report/site.cpp"):
        words = shlex.split(e["command"])
        kept, skip = [], False
        for w in words:
            if skip:
                skip = False
            elif w in ("-o", "-c"):
                skip = True
            elif not w.startswith(("-MD", "-MF", "-MT")):
                kept.append(w)
        print(shlex.join(kept))
        break
PY
)
[ -n "$command" ] || fail "no command for report/site.cpp in $build/compile_commands.json"
if [ -n "$command" ]; then
    found=()
    for header in "$src"/worksheet/*.h; do
        name=$(basename "$header")
        if (cd "$tmp" && printf '#include "%s"\n' "$name" | eval "$command -E -x c++ -o /dev/null -" 2>"$tmp/err"); then
            found+=("$name")
        elif ! grep -q "$name: No such file" "$tmp/err"; then
            fail "report/site.cpp's command on #include \"$name\" fails for another reason: $(cat "$tmp/err")"
        fi
    done
    [ "${found[*]}" = saved_screen.h ] || fail "report/ finds of worksheet/ ${found[*]:-nothing}, not saved_screen.h alone"
fi

if [ $failures -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "include check: every case as expected"
