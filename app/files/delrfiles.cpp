#include "app/files/delrfiles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/files/femread.h"
#include "lib/window/text.h"

namespace {

// Summed in double and rounded once per centre: summed in single precision,
// 500 widths on a 10 km model put the last centres tenths of a metre off.
void centres(int n, const ModflowArray& d, float origin, ModflowArray& c) {
    if (n < 1) return;
    double at = static_cast<double>(origin) + static_cast<double>(d(1)) / 2;
    c(1) = static_cast<float>(at);
    for (int i = 2; i <= n; ++i) {
        at = (at + static_cast<double>(d(i - 1)) / 2) + static_cast<double>(d(i)) / 2;
        c(i) = static_cast<float>(at);
    }
}

// The centres into c; false (reported, ierr set) when widths whose sum passes
// the range of numbers would put cells at infinity.
bool finite_centres(int n, const ModflowArray& d, float origin, ModflowArray& c, const std::string& name, int& ierr) {
    centres(n, d, origin, c);
    if (n < 1 || std::isfinite(c(n) + d(n) / 2)) return true;
    app_input_error("input error in file " + shown_name(name) + ": the widths add up beyond the range of numbers");
    ierr = ExitInputError;
    return false;
}

}  // namespace

void delr_c(std::string_view filename, int readflag, int& n, ModflowArray& d, float origin, ModflowArray& c,
            int& ierr) {
    ierr = 0;
    if (readflag != 1) {
        ModflowArray wc;
        const int m = std::clamp(n, 0, MaxModflow);
        if (finite_centres(m, d, origin, wc, txt_c(filename), ierr)) std::copy_n(wc.a.begin(), m, c.a.begin());
        return;
    }
    const std::string name = txt_c(filename);
    TextIn in;
    if (!in.open(name, WidthFileLimits)) {
        app_io_error("cannot read", in);
        ierr = ExitInputError;
        return;
    }
    ModflowArray w;
    int count = 0;
    std::string_view line;
    while (in.next_line(line)) {
        const int f = nveld(line);
        for (int k = 1; k <= f; ++k) {
            if (count + k > MaxModflow) {
                app_file_error(in, "max ncol/nrow 500");
                ierr = ExitMaxColumnsRows;
                return;
            }
            float v = 0;
            if (!datstr(k, line, v) || !std::isfinite(v)) {
                app_file_error(in, "field " + std::to_string(k) + " is not a number");
                ierr = ExitInputError;
                return;
            }
            // A negative width would turn the cells back over their
            // neighbours, leaving a grid outside itself.
            if (v < 0) {
                app_file_error(in, "field " + std::to_string(k) + ": widths must be positive");
                ierr = ExitInputError;
                return;
            }
            w(count + k) = v;
        }
        count += f;
    }
    if (app_read_failed(in)) {
        ierr = ExitInputError;
        return;
    }
    if (count == 0) {
        app_input_error("file " + shown_name(name) + " holds no widths");
        ierr = ExitInputError;
        return;
    }
    ModflowArray wc;
    if (!finite_centres(count, w, origin, wc, name, ierr)) return;
    n = count;
    for (int i = 1; i <= count; ++i) d(i) = w(i);
    for (int i = 1; i <= count; ++i) c(i) = wc(i);
}

void keerom(int n, ModflowArray& a) {
    n = std::clamp(n, 0, MaxModflow);
    std::reverse(a.a.begin(), a.a.begin() + n);
}
