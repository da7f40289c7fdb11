#pragma once
// The message box the error reporter shows in report mode 4: the dialog
// manager's WMessageBox.
#include <string_view>

#include "lib/dialog/dialog.h"

// Buttons, icon and default button as WMessageBox takes them (the default
// button named by its answer). A box that cannot be shown reports error 1004
// under "WMessageBox" and leaves the last result as it was.
void yywmessagebox(MessageBoxButtons buttons, MessageBoxIcon icon, MessageBoxResult default_button,
                   std::string_view text, std::string_view title);
