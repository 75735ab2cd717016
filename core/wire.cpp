// The guy line table text, apart from the worksheet's screens so that the
// calculation core can read the wire types without them.
#include "wire_type.h"

// The guy line table shown by the G command: a title, a frame of "#" and the
// 19 wire types, then the question on row 25. Each type line is read back
// when chosen: the description from columns 11-30, the breaking strength by
// strtod from column 31 and the weight per foot by strtod from column 62, so
// those columns must not move. Rows 2-25 are 76 characters; the rest of each
// 81-byte slot is NUL.
const char wire[wire_rows][wire_cols + 1] = {
    "KALVORIN.C01       ++++ Indirect Guy Tension Measurement ++++                   ",
    "   #########################################################################",
    "   #                                                                       #",
    "   #   <1> 3/16 EHS  7-strand   3990 lbs. Breaking strength   0.073 lb/ft  #",
    "   #   <2> 1/4  EHS  7-strand   6650 lbs. Breaking strength   0.120 lb/ft  #",
    "   #   <3> 5/16 EHS  7-strand  11200 lbs. Breaking strength   0.205 lb/ft  #",
    "   #   <4> 3/8  EHS  7-strand  15400 lbs. Breaking strength   0.273 lb/ft  #",
    "   #   <5> 7/16 EHS  7-strand  20800 lbs. Breaking strength   0.399 lb/ft  #",
    "   #   <6> 1/2  EHS  7-strand  26900 lbs. Breaking strength   0.517 lb/ft  #",
    "   #   <7> 9/16 EHS  7-strand  35000 lbs. Breaking strength   0.671 lb/ft  #",
    "   #   <8> 5/8  EHS  7-strand  42400 lbs. Breaking strength   0.813 lb/ft  #",
    "   #   <9> 3/4  EHS 19-strand  58300 lbs. Breaking strength   1.155 lb/ft  #",
    "   #  <10> 7/8  EHS 19-strand  79700 lbs. Breaking strength   1.581 lb/ft  #",
    "   #  <11> 1.0  Bridge-strand 122000 lbs. Breaking strength   2.100 lb/ft  #",
    "   #  <12> 0.20 Philly-strand   4000 lbs. Breaking strength   0.018 lb/ft  #",
    "   #  <13> 0.29 Philly-strand   6700 lbs. Breaking strength   0.031 lb/ft  #",
    "   #  <14> 0.42 Philly-strand  11200 lbs. Breaking strength   0.055 lb/ft  #",
    "   #  <15> 0.46 Philly-strand  15400 lbs. Breaking strength   0.069 lb/ft  #",
    "   #  <16> 0.53 Philly-strand  20800 lbs. Breaking strength   0.093 lb/ft  #",
    "   #  <17> 0.58 Philly-strand  27000 lbs. Breaking strength   0.115 lb/ft  #",
    "   #  <18> 0.63 Philly-strand  35000 lbs. Breaking strength   0.142 lb/ft  #",
    "   #  <19> 0.68 Philly-strand  42400 lbs. Breaking strength   0.167 lb/ft  #",
    "   #                                                                       #",
    "   #########################################################################",
    "   SELECT TYPE of GUY WIRE <1 ... 19>:                                      ",
};
