#include "toolkit.h"

// Not built yet: an empty answer.
void get_kybrd(Console&, char* field, std::int16_t limit)
{
    for (int i = 0; i < limit; ++i)
        field[i] = ' ';
    field[limit] = '\0';
}
