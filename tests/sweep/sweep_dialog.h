#pragma once
// The sweep's dialog 9700, loaded, current and shown modeless by the dialog
// rows: the numbers of its fields (tests/sweep/resources/sweep.qrs) and the
// control of a field.
#include "lib/dialog/dialog.h"
#include "platform/controls/os_dialog.h"
#include "tests/sweep/sweep.h"

namespace sweep {

constexpr Int Edit = 9701, Integer = 9702, Real = 9703, Box = 9704, Radio = 9705, Radio2 = 9706, Menu = 9707,
              Double = 9709, Progress = 9711, Track = 9712, List = 9713, Tree = 9714, Spin = 9716, Label = 9717,
              Multi = 9718;

inline OsHandle control(Int id) { return os_get_dlg_item(yycurrentdialog(), id); }

}  // namespace sweep
