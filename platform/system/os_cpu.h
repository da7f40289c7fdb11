#pragma once
// What the processor offers beyond the instructions the program is built
// for, asked once, so that a reader can choose a faster way that gives the
// same results.

// Whether the processor has the byte shuffle and byte multiply-add (SSSE3);
// false on a processor of another family.
bool os_cpu_has_ssse3();
