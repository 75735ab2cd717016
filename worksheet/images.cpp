// The worksheet's fixed screens and texts, written row by row as they stand
// on the screen, so that each block below can be read as its screen.
#include "texts.h"

// The worksheet: titles, the item rows with their value placeholders, the
// drawing of the tower, its guy and the line of sight on the right, the
// standing instructions on rows 23-24 and the command line on row 25.
// main() turns this into the cell image with attribute 0x20 and patches the
// value fields and the command line afterwards.
const char page_1_text[screen_rows][screen_cols + 1] = {
    "KALVORIN.C01       ++++ Indirect Guy Tension Measurement ++++                   ",
    "                   + by Tangent Intercept and Pulse Methods +                   ",
    "*Function Menu*                                                                 ",
    "ANCHOR DISTANCE: ####.## FT                                 /*x ----------------",
    "GUY LINE HEIGHT: ####.## FT                               / * X    |        |   ",
    "GUY CHORD LNGTH= ####.## FT                              / *  X  Intercept  |   ",
    "GUY LINE ANGLE =  ###.# DEG                            /  *   X  Distance   |   ",
    "GUY LINE TYPE  : ____________________                /   *    X    |        |   ",
    "GUY BRK STRNGTH: #####.## #                   Guy  /    *     X -------    Guy  ",
    "GUY WEIGHT/FOOT:  ###.### #                  Chord     *     /X           Height",
    "TOTAL GUY WGHT.= #####.## #                 Length   *     /  X             |   ",
    "                                             /      *   /     X             |   ",
    "INTERCEPT ANGLE:  ###.# DEG                /      *  /        X             |   ",
    "INTERCEPT DIST.: ####.## FT              /      * /  sight    X             |   ",
    "ANCHOR TENSION = ######.# #            /     * /   of         X             |   ",
    "                                     /     */   line          X             |   ",
    "PULSE TX PERIOD:   ##.# SEC        /    */                    X             |   ",
    "PULSES/PERIOD  :  ###.#          /  * /   )                   X             |   ",
    "ANCHOR TENSION = ######.# #    / * /       ) Intercept Angle  X             |   ",
    "                             /* /          )                  X             |   ",
    "                            # <------ Anchor Distance ------> X ----------------",
    "                                                                                ",
    "*** PRESS the UP/DWN CURSOR KEYS to SELECT the GUY LINE DATA item to ENTER. *** ",
    "*** Then ENTER the DATA VALUE or PRESS ? for INFORMATION on the DATA item.  *** ",
    "PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < > ",
};

// The item pop-ups, one for each input row from ANCHOR DISTANCE down to
// PULSES/PERIOD. Typing '?' or '/' during an entry shows the selected row's
// pop-up over rows 23-25 until the next key; its last row always ends with
// PRESS <ENTER> in columns 68-80.
const char data_info_text[data_info_count][data_info_rows][screen_cols + 1] = {
    // Anchor distance.
    {
        "ANCHOR DISTANCE is the HORIZONTAL distance from the guy wire attachment on the  ",
        "tower to its attachment at the anchor, entered in feet. Use real-world values.  ",
        "The program tests only for the size of the number.                 PRESS <ENTER>",
    },
    // Guy line height.
    {
        "GUY LINE HEIGHT is the VERTICAL distance from the guy wire attachment on the    ",
        "tower to its attachment at the anchor, entered in feet. Use real-world values.  ",
        "The program tests only for the size of the number.                 PRESS <ENTER>",
    },
    // Guy line type.
    {
        "GUY LINE TYPE is a 20 character description of the guy wire. Press <G> on the   ",
        "*Function Menu* row to select a type from the guy line table; its break strength",
        "and weight per foot are filled in with it.                         PRESS <ENTER>",
    },
    // Guy break strength.
    {
        "GUY BREAK STRENGTH is the breaking strength of the guy wire. Initial guy tension",
        "is usually set to about 10% of the breaking strength. This item is for reference",
        "only: no calculation uses it.                                      PRESS <ENTER>",
    },
    // Guy weight per foot.
    {
        "GUY WEIGHT/FOOT is the per foot weight (lbs) of the guy wire. Use real-world    ",
        "values. The weight may be adjusted up or down to simulate age (rust) or         ",
        "environment (ice).                                                 PRESS <ENTER>",
    },
    // Intercept angle.
    {
        "INTERCEPT ANGLE is the tangential angle, measured with a transit or an angle    ",
        "finder, of the slope of the guy line at the anchor. The measured tension depends",
        "directly on the accuracy of this angle.                            PRESS <ENTER>",
    },
    // Intercept distance.
    {
        "INTERCEPT DISTANCE is the distance down from the guy attachment of the tangent  ",
        "line-of-sight point on the tower, found with a sight bar or a transit. The      ",
        "accuracy of the measured tension depends on this distance as well. PRESS <ENTER>",
    },
    // Pulse time period.
    {
        "PULSE TIME PERIOD is the period of time used to count the PULSES/PERIOD of the  ",
        "guy line after plucking it. Several measurements should be made and averaged.   ",
        "                                                                   PRESS <ENTER>",
    },
    // Pulses per period.
    {
        "PULSES/PERIOD is the number of pulses of the guy line in the PULSE TIME PERIOD  ",
        "counted after plucking the guy line. Several measurements should be made and    ",
        "averaged.                                                          PRESS <ENTER>",
    },
};

// The guy line table shown by the G command: a title, a frame of "#" and the
// 19 wire types, then the question on row 25. Each type line is read back
// when chosen: the description from columns 11-30, the breaking strength by
// strtod from column 31 and the weight per foot by strtod from column 62, so
// those columns must not move. Rows 2-25 are 76 characters; the rest of each
// 81-byte slot is NUL.
const char wire[screen_rows][screen_cols + 1] = {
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
