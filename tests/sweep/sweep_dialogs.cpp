// The edge sweep's rows of the dialog manager (lib/dialog): the dialog
// table, fields, message boxes and the common dialogs.
#include <array>
#include <string>
#include <vector>

#include "lib/dialog/commondlg.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fieldrec.h"
#include "lib/dialog/fields.h"
#include "lib/window/quinda_state.h"
#include "platform/controls/os_dialog.h"
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptI = std::optional<Int>;
using OptS = std::optional<std::string_view>;

}  // namespace

std::vector<Row> dialog_rows() {
    constexpr Int edit = 9701, integer = 9702, real = 9703, check = 9704, radio = 9705, menu = 9707;
    static const std::string options[] = {"a", "b", "c"};
    return {
        not_swept("yyregistersuperclass", "no arguments"),
        not_swept("yyregistersubclass", "no arguments"),
        not_swept("yygetatoms", "no arguments"),
        not_swept("WDialogHide", "no arguments"),
        row("WDialogSelect", DialogLoaded, &WDialogSelect, [] { return args(Int(9700)); }),
        row("yydialogfind", DialogLoaded, &yydialogfind, [] { return args(Int(9700)); }),
        row("WDialogShow", DialogLoaded, &WDialogShow, [] { return args(OptI(-1), OptI(-1), OptI(0), OptI(2)); }),
        row("WDialogTitle", DialogLoaded, &WDialogTitle, [] { return args(OptS("Sweep"), OptI()); }),
        row("WDialogSetField", DialogLoaded, &WDialogSetField, [] { return args(Int(edit), OptI()); }),
        row("WDialogPutString", DialogLoaded, &WDialogPutString, [] { return args(Int(edit), sv("text")); }),
        row("WDialogGetString", DialogLoaded, &WDialogGetString, [] { return args(Int(edit), std::string(20, ' ')); }),
        row("WDialogGetStringLength", DialogLoaded, &WDialogGetStringLength, [] { return args(Int(edit), Int()); }),
        row("WDialogPutInteger", DialogLoaded, &WDialogPutInteger, [] { return args(Int(integer), Int(5)); }),
        row("WDialogGetInteger", DialogLoaded, &WDialogGetInteger, [] { return args(Int(integer), Int()); }),
        row("WDialogRangeInteger", DialogLoaded, &WDialogRangeInteger, [] { return args(Int(integer), OptI(0), OptI(10)); }),
        row("WDialogPutReal", DialogLoaded, &WDialogPutReal, [] { return args(Int(real), 1.5f, OptText()); }),
        row("WDialogGetReal", DialogLoaded, &WDialogGetReal, [] { return args(Int(real), 0.0f); }),
        row("WDialogPutCheckBox", DialogLoaded, &WDialogPutCheckBox, [] { return args(Int(check), Int(1)); }),
        row("WDialogGetCheckBox", DialogLoaded, &WDialogGetCheckBox, [] { return args(Int(check), Int()); }),
        row("WDialogPutRadioButton", DialogLoaded, &WDialogPutRadioButton, [] { return args(Int(radio)); }),
        row("WDialogGetRadioButton", DialogLoaded, &WDialogGetRadioButton, [] { return args(Int(radio), Int()); }),
        row("WDialogPutMenu", DialogLoaded, &WDialogPutMenu,
            [] { return args(Int(menu), std::span<const std::string>(options), Int(3), Int(1), OptText()); }),
        row("WDialogPutOption", DialogLoaded, &WDialogPutOption, [] { return args(Int(menu), Int(2)); }),
        row("WDialogGetMenu", DialogLoaded, &WDialogGetMenu, [] { return args(Int(menu), Int(), static_cast<std::string*>(nullptr)); }),
        row("WDialogFieldState", DialogLoaded, &WDialogFieldState, [] { return args(Int(edit), Int(1)); }),
        row("WDialogFieldOptions", DialogLoaded, &WDialogFieldOptions, [] { return args(Int(edit), Int(1), Int(0)); }),
        row("winfodialog", DialogLoaded, &winfodialog, [] { return args(Int(4)); }),
        row("winfodialogfield", DialogLoaded, &winfodialogfield, [] { return args(Int(edit), Int(1)); }),
        row("yyfieldselect", DialogLoaded, &yyfieldselect, [] { return args(Int(0), Int(), Int()); },
            Opts{.may_change = Drawable}),
        row("yyfieldclear", DialogLoaded, &yyfieldclear, [] { return args(Int(edit)); }),
        row("yyFieldColour2", DialogLoaded, &yyFieldColour2,
            [] { return args(Int(os_get_dlg_item(yycurrentdialog(), edit)), Int(1), Int(10), Int(20), Int(30)); },
            Opts{.handles = 1}),
        row("yyoutofrange", DialogLoaded, &yyoutofrange,
            [] {
                const Int f = os_get_dlg_item(yycurrentdialog(), integer);
                return args(f, f, Int(1));
            },
            Opts{.handles = 3}),
        row("yyIsResizableDialog", DialogLoaded, &yyIsResizableDialog, [] { return args(Int(yycurrentdialog())); },
            Opts{.handles = 1}),
        row("yyismodaldialog", DialogLoaded, &yyismodaldialog, [] { return args(Int(yycurrentdialog())); },
            Opts{.handles = 1}),
        row("yytabdialogend", DialogLoaded, &yytabdialogend, [] { return args(Int(yycurrentdialog())); },
            Opts{.handles = 1}),
        row("yyresizefield", DialogLoaded, &yyresizefield, [] { return args(Int(9700), Int(0), Int(100), Int(80)); }),
        row("yygetwindowbitmap", DialogLoaded, &yygetwindowbitmap, [] { return args(Int(0), Int(0), Int()); }),
        row("yyDisableDialogs", DialogLoaded, &yyDisableDialogs, [] { return args(Int(yycurrentdialog()), false); },
            Opts{.handles = 1}),
        row("yyEnableDialogs", DialogLoaded, &yyEnableDialogs, [] { return args(Int(yycurrentdialog()), false); },
            Opts{.handles = 1}),
        row("yydialoghide", DialogLoaded, &yydialoghide, [] { return args(Int(-1)); }),
        not_swept("WDialogLoad", "loads a dialog, which changes the dialog table; its edges are yydialogload2's"),
        not_swept("yydialogload2", "loads a dialog into a window slot; the dialog table's own tests"),
        not_swept("WDialogUnload", "unloads the current dialog; the sweep's dialog must stay"),
        not_swept("yydialogunload", "as WDialogUnload"),
        not_swept("yydialogqdx", "reads a companion resource into a dialog record it does not own"),
        not_swept("yydialogshow", "the back end of WDialogShow, swept through it"),
        not_swept("yydialogcopy", "copies a dialog into its modal copy; the modal display's own tests"),
        not_swept("yydialogproc", "the dialog procedure: the platform calls it with its messages"),
        row("WMessageBox", RootWindow, &WMessageBox,
            [] { return args(BoxOkCancel, IconExclamation, AnswerOk, sv("Text"), sv("Title")); }),
        row("WSelectFile", RootWindow, &WSelectFile,
            [] { return args(sv("All files|*.*|"), Int(0), std::string(260, ' '), sv("Open"), static_cast<Int*>(nullptr)); }),
        row("yywsfile", RootWindow, &yywsfile,
            [] { return args(Int(-1), sv("All files|*.*|"), Int(0), std::string(260, ' '), sv("Open"), Int(1), Int(0)); }),
        row("yygetmeasure", RootWindow, &yygetmeasure, [] { return args(Int()); }),
        row("yyshowcd", DialogLoaded, &yyshowcd, [] { return args(Int(0), Int(2), Int(0)); }),
        not_swept("yyprintdialog", "the page set-up dialog; swept through WHardcopyOptions"),
    };
}

}  // namespace sweep
