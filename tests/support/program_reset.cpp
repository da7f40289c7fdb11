/*
 * Resets the program's own state where the test program links the program's code.
 */
#include "tests/support/program_state.h"

#include "app/commands/mainprog.h"
#include "app/commands/mapview.h"
#include "app/numerics/legend.h"
#include "app/state/appdata.h"

void reset_program_state() {
    reset_app_data();
    reset_main_state();
    reset_legend_state();
    reset_view_fit();
}
