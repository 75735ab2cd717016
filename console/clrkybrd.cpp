#include "toolkit.h"

// Not built yet.
void clr_kybrd(Console&) {}
