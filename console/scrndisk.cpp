#include "toolkit.h"

// Not built yet: S saves nothing.
void save_scrn_to_disk(Console&) {}
