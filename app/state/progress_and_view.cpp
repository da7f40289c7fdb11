/*
 * Each of the five routines draws nothing until install_progress_and_view replaces it.
 */
#include "app/state/progress_and_view.h"

ProgressAndView progress_and_view{
    [](std::string_view) {},
    [](int, int, int, int, int, int, int, int, int) {},
    [] {},
    [](float, float, float, float, float, float) {},
    [] {},
};
