// What a frequency heard says of a guy: its sideways (out-of-plane) modes
// ring at f_n = n / t, t the round trip of a pulse along the arc, as long as
// the wire is a string. Two things part a guy's ringing from that: its sag,
// which stiffens the in-plane modes against the sideways ones, and its
// bending stiffness, which raises every mode of a short, stout guy.
#pragma once

#include "catenary.h"

// Irvine's lambda^2 (Irvine, "Cable Structures", 1981, 3.4) of the guy on its
// catenary: (w l cos(theta) / T*)^2 l / (T* L_e / (E A)), l the chord,
// theta its angle, T* = H / cos(theta) the tension along the chord, L_e =
// l (1 + (w l cos(theta) / T*)^2 / 8). Above 1 the first in-plane mode rings
// apart from the first sideways one; at 4 pi^2 the two cross over.
double irvine_lambda2(const GuySpan& span, const Catenary& c, double ea_lb);

// How much a bending stiffness EI raises the fundamental of a guy held fast
// at both ends over a string's, as a fraction: 2 sqrt(EI / (T L^2)) to first
// order (Mehrabi and Tabatabai, "Unified Finite Difference Formulation for
// Free Vibration of Cables", J. Struct. Eng. 1998).
double bending_rise(double ei_lb_ft2, double tension_lb, double length_ft);

// The most a strand's EI can be, lb ft^2: its metallic area as one solid
// round bar, E A^2 / (4 pi); its wires bending apart give less.
double strand_bending_stiffness_lb_ft2(double modulus_ksi, double area_in2);

// A guy whose bending raises its fundamental by more than this is told of:
// the tension from its frequency is then high by twice as much, 0.5 %.
constexpr double bending_rise_told = 0.0025;
