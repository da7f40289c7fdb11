/*
 * Starts each of the five progress links as a routine that does nothing.
 */
#include "app/state/progress.h"

ProgressLinks progress_links{
    [](std::string_view) {},
    [](int, int, int, int, int, int, int, int, int) {},
    [] {},
    [](float, float, float, float, float, float) {},
    [] {},
};
