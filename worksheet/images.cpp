// The worksheet's fixed screens and texts, written row by row as they stand
// on the screen, so that each block below can be read as its screen.
#include "texts.h"

// The worksheet: titles, the item rows with their value placeholders, the
// drawing of the tower, its guy and the line of sight on the right, the
// standing instructions on rows 23-24 and the command line on row 25.
// The Worksheet's constructor turns this into the cell image with attribute
// 0x20, and start_up patches the value fields and the command line.
constexpr char page_1_text[screen_rows][screen_cols + 1] = {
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
static_assert(full_width(page_1_text), "every row of the worksheet is 80 printable characters");

// The item pop-ups, one for each input row from ANCHOR DISTANCE down to
// PULSES/PERIOD. Typing '?' or '/' during an entry shows the selected row's
// pop-up over rows 23-25 until the next key; its last row always ends with
// PRESS <ENTER> in columns 68-80.
constexpr char data_info_text[data_info_count][data_info_rows][screen_cols + 1] = {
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
static_assert(full_width(data_info_text), "every row of the pop-ups is 80 printable characters");
