#include "tests/support/program_state.h"

// A test program of the library alone holds no state of the program's.
void reset_program_state() {}
