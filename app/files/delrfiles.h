#pragma once
// DELR and DELC files: the column widths and row heights of a MODFLOW grid,
// one width a field, and the cell centres they give from the grid's origin.
#include <cstddef>
#include <string_view>

#include "app/records/records.h"
#include "app/state/appdata.h"

// Exit code of "max ncol/nrow 500".
constexpr int ExitMaxColumnsRows = 24;

// The largest DELR or DELC file read: 500 widths take a few kilobytes, and a
// file of any size would otherwise be read whole before its first width.
constexpr std::size_t MaxWidthFileBytes = 1 << 20;
// Its longest line: 500 widths on one line, with room to spare.
constexpr TextLimits WidthFileLimits{MaxWidthFileBytes, 45000};

// With readflag 1 reads the widths of the named file into d(1..n) and sets n;
// with readflag 0 keeps d and n. Then computes the centres c(1..n) from the
// origin. ierr: 0 success, or the exit code of a batch run that meets the
// error: ExitMaxColumnsRows for more than 500 values, ExitInputError for a
// file that cannot be read, holds no values, holds a field that is not a
// finite number, or holds widths whose sum (from the origin) passes the range
// of numbers. On an error it is reported and d, n and c are left as they
// were; the caller abandons its command (or, in a batch run, ends with ierr).
void delr_c(std::string_view filename, int readflag, int& n, ModflowArray& d, float origin, ModflowArray& c,
            int& ierr);

// Reverses a(1..n) in place.
void keerom(int n, ModflowArray& a);
