#include "toolkit.h"

// Not built yet: the pages close at once.
int help(Console&, PageText, int) { return 27; }
