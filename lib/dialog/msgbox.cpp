// The message box: the platform's box with the library's button sets,
// icons and default button, run as a modal phase of the library.
#include "lib/dialog/dialog.h"

#include "lib/window/errors.h"
#include "lib/window/text.h"
#include "platform/controls/os_dialog.h"
#include "platform/controls/os_msgbox.h"

namespace {

// The default button, given as the result of the wanted button, as a position 1..3.
std::int32_t default_position(MessageBoxButtons buttons, MessageBoxResult wanted) {
    // Maps the wanted result to the button's position in the chosen set, for example
    // BoxYesNoCancel with AnswerNo gives 2.
    switch (buttons) {
    case BoxOk: return 1;
    // Only AnswerOk picks the first button; any other wanted result picks the second.
    case BoxOkCancel: case BoxRetryCancel: case BoxYesNo: return wanted == AnswerOk ? 1 : 2;
    case BoxYesNoCancel: return wanted == AnswerYes ? 1 : (wanted == AnswerNo ? 2 : 3);
    // Abort is first and Retry second; any other result, such as Ignore, gives 3.
    case BoxAbortRetryIgnore: return wanted == AnswerRetry ? 2 : (wanted == AnswerAbort ? 1 : 3);
    }
    // A button set outside the cases above falls back to the first button.
    return 1;
}

}  // namespace

void yymessagebox(MessageBoxButtons buttons, MessageBoxIcon icon, std::int32_t position, MessageBoxResult& result,
                  std::string_view text, std::string_view caption) {
    // Buttons, icon and default button.
    static constexpr unsigned sets[] = {OS_MB_OK, OS_MB_OKCANCEL, OS_MB_RETRYCANCEL, OS_MB_YESNO, OS_MB_YESNOCANCEL,
                                        OS_MB_ABORTRETRYIGNORE};
    // The array is indexed by the enum value itself; a value outside the range gives a plain OK
    // box.
    unsigned style = buttons >= BoxOk && buttons <= BoxAbortRetryIgnore ? sets[buttons] : OS_MB_OK;
    static constexpr unsigned icons[] = {0, OS_MB_ICONSTOP, OS_MB_ICONQUESTION, OS_MB_ICONEXCLAMATION,
                                         OS_MB_ICONINFORMATION};
    if (icon >= IconStop && icon <= IconInformation) style |= icons[icon];
    // Any position other than 2 or 3 leaves the first button as the default.
    if (position == 2) style |= OS_MB_DEFBUTTON2;
    else if (position == 3) style |= OS_MB_DEFBUTTON3;
    int answer = 0;
    {
        // The frame covers only the box, so the modal phase ends before the answer is mapped.
        ModalFrame frame;
        answer = os_message_box(std::string(text), std::string(caption), style);
    }
    // The result by the button pressed.
    switch (answer) {
    // Ok, Retry and Yes all become AnswerOk, so callers cannot tell them apart.
    case OS_IDOK: case OS_IDRETRY: case OS_IDYES: result = AnswerOk; break;
    case OS_IDCANCEL: case OS_IDIGNORE: result = AnswerCancel; break;
    case OS_IDABORT: case OS_IDNO: result = AnswerNo; break;
    default: result = AnswerNone; break;
    }
}

void WMessageBox(MessageBoxButtons buttons, MessageBoxIcon icon, MessageBoxResult default_button,
                 std::string_view text, std::string_view caption) {
    const std::int32_t position = default_position(buttons, default_button);
    std::int32_t status = 0;
    yygetwindowbitmap(1, -1, status);
    // A failing status is reported, but the box is still shown.
    if (status != 0) yyerror(status, "WMessageBox");
    MessageBoxResult result = AnswerNone;
    yymessagebox(buttons, icon, position, result, txt_arg(text), txt_arg(caption));
    yygetwindowbitmap(0, -1, status);
    dialog_state.exit_field = 0;
    // AnswerNone raises error 1004 and leaves last_result as it was; exit_field is cleared either
    // way.
    if (result == AnswerNone) return yyerror(1004, "WMessageBox");
    dialog_state.last_result = result;
}

