#pragma once
// The program's own state, reset before each test with the library's.
// A test program that holds the program's code resets it
// (tests/support/program_reset.cpp); one that tests the library alone holds
// none of it (tests/support/library_alone.cpp): it neither links the
// program's code nor carries its data blocks, tens of megabytes that the
// sanitizer's leak check at the end of each test would read through.
void reset_program_state();
