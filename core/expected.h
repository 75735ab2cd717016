// The worksheet's two tension formulas solved for the reading that would give
// a wanted anchor tension, so that a crew knows what to look for before it
// plucks or sights a guy.
#pragma once

#include "calc_core.h"

#include <optional>

// The pulses in pulse_tx seconds that give the anchor tension ta by the pulse
// method; nothing when ta is below the least tension the method gives.
std::optional<double> pulses_for_tension(double ta, double tguy_wght, double guy_dist, double guy_hght,
                                         double pulse_tx);

// The intercept distance that gives the anchor tension ta by the tangent
// intercept method; nothing when ta is below the tension of a sight line at
// the anchor's level (an intercept distance equal to the height).
std::optional<double> intercept_distance_for_tension(double ta, double tguy_wght, double guy_dist,
                                                     double guy_hght);
