#!/bin/sh
# A site of GUYS distinct guys for the catenary's cost per guy: two rounds of
# readings each, an intercept angle half a degree to two and a half below
# the chord and pulses counted in 10 s, over thirty spans and five wires.
# Usage: bench/solver_site.sh GUYS > FILE, then for instance
#   valgrind --tool=callgrind kalvorin-report --format csv FILE >/dev/null
#   /usr/bin/time -v taskset -c 0 kalvorin-report --format csv FILE >/dev/null
set -eu
awk -v guys="$1" 'BEGIN {
    srand(11)
    print "guy,anchor_distance_ft,guy_height_ft,wire,intercept_angle_deg,pulse_period_s,pulses"
    for (r = 0; r < 2; r++)
        for (g = 0; g < guys; g++) {
            d = 150 + (g % 30) * 8; h = 10 * (1 + g % 30) + 100
            chord = atan2(h, d) * 45 / atan2(1, 1)
            if (r == 0) printf "G%07d,%.1f,%d,%d,", g, d, h, 3 + g % 5
            else printf "G%07d,,,,", g
            printf "%.2f,10.0,%.2f\n", chord - 0.5 - rand() * 2, 5 + rand() * 5
        }
}'
