// The searches of a guy, run once while its site is made.
#pragma once

#include "guy_results.h"

// Runs the guy's searches of the exact catenary and the thermal model, in
// the order each needs the one before, and keeps in the guy the one number
// each ended in, with what it is (its readings, the intercept entered, the
// verdicts) for the levels and the views; gives what they found, as they
// gave it, which results_from turns into the same results as kept_found.
Found search_guy(const Site& site, Guy& g);
