#pragma once
// The Profile commands: the dialog of the profile line and the line drawn
// on the map, the profile window with the curves of the last profile, and
// the settings file that keeps the dialog's texts between runs.
#include <string>
#include <string_view>

#include "app/records/records.h"
#include "app/state/appdata.h"

// The profile settings file: six lines of 80 characters (a longer line is
// cut there), but for the results file's name, kept whole: a line for the
// longest name the system opens.
constexpr TextLimits ProfileSettingsLimits{8192, 4096};

// The dialog's texts kept between the profile commands: the end coordinates
// and the point count as shown (80 characters each).
struct ProfileTexts {
    std::string ptx1 = std::string(TextLength, ' ');
    std::string pty1 = std::string(TextLength, ' ');
    std::string ptx2 = std::string(TextLength, ' ');
    std::string pty2 = std::string(TextLength, ' ');
    std::string ptn = std::string(TextLength, ' ');
};
extern ProfileTexts profile_texts;

// Opens the profile window when open is 0 (open becomes 1, slot its slot)
// and draws the curves of the n points of `values` into it; afterwards the
// root window is current with the map view's area and units.
void plprof(int& slot, int& open, float x0, float ylo, float xhi, float yhi, int n,
            const Arr2<float, MaxProfilePoints, NumGridOptions, 1, 0>& values, std::string_view title);
// What plprof draws, in the current window: frame, curves (red 170, a gap
// where a value's magnitude reaches 1.0E10) and scales. A range without
// width or height is widened by one unit each side.
void draw_profile(float x0, float ylo, float xhi, float yhi, int n,
                  const Arr2<float, MaxProfilePoints, NumGridOptions, 1, 0>& values);

// Profile > Numerical (MenuProfileNumerical, DialogProfile) and Profile >
// Graphical (MenuProfileGraphical).
void cmd_profile_numerical();
void cmd_profile_graphical();

// While the profile window is open: redraws it and draws the profile line
// in black on the map view.
void profile_overlay();
// While the profile window is open: redraws it alone.
void profile_window_redraw();
// A close request while the profile window is open closes it (true);
// false when it is not open.
bool close_profile_window();

// home + "zeltramo.pro": the five texts and the results file name.
std::string profile_settings_name();
void write_profile_settings();
// Reads the texts back from it, as many lines as it has (at most six).
void read_profile_settings();
