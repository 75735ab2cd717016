#include "field.h"

#include <cstdio>

Field Field::shown(Shown s, double value, int places, const char* mark)
{
    switch (s) {
    case Shown::number:
        return of(value, places);
    case Shown::too_big:
        return marked(mark);
    case Shown::blank:
        break;
    }
    return {};
}

std::string Field::text() const
{
    switch (kind) {
    case number:
        return fixed(value, places);
    case marker:
        return mark;
    case blank:
        break;
    }
    return "";
}

std::string fixed(double value, int places)
{
    const int size = std::snprintf(nullptr, 0, "%.*f", places, value);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", places, value);
    text.pop_back();
    return text;
}
