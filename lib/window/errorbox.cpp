/*
 * Passes the error reporter's message box straight to the dialog manager's WMessageBox, unchanged.
 */
#include "lib/window/errorbox.h"

#include <string>

#include "lib/dialog/dialog.h"

void yywmessagebox(MessageBoxButtons buttons, MessageBoxIcon icon, MessageBoxResult default_button,
                   std::string_view text, std::string_view title) {
    WMessageBox(buttons, icon, default_button, text, title);
}
