#!/usr/bin/env bash
# Runs every end-to-end script against the given program.
set -u
export KALVORIN=$1
here=$(cd "$(dirname "$0")" && pwd)
status=0
for test in "$here"/test_*.sh; do
    bash "$test" || status=1
done
exit $status
