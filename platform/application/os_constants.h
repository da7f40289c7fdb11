/*
 * Keeps the style bits as X-macro lists of X(name, value) entries, where the expander passed as X
 * decides what each entry becomes, here a constant declaration. The window, extended and dialog
 * list and the control list stay separate macros, and OS_STYLE_CONSTANTS chains them for one pass
 * over every name. Only the control list is declared as constants in this header. Values are masks
 * tested with &, and many bits are reused between lists and classes, so a bit only means something
 * together with the kind of window or control it is tested on.
 */
#pragma once
// Named numbers that resource scripts and the window layer share: window and
// control style bits, and virtual-key codes (OS_VK_CONSTANTS, the one list
// of them, in platform/application/os_window.h). The values are the ones the
// library's dialog templates and key handling were written against.
// Each list is an X-macro so the resource compiler can read the names.
#include <cstdint>

#include "platform/application/os_window.h"

// Visits the window list, then the control list. In the window list WS_CAPTION (0x00C00000) is
// WS_BORDER (0x00800000) plus WS_DLGFRAME (0x00400000), so a caption is there only when both bits
// are set, ((style & WS_CAPTION) == WS_CAPTION), not whenever style & WS_CAPTION is non-zero.
// WS_GROUP and WS_MINIMIZEBOX share 0x00020000, and WS_TABSTOP and WS_MAXIMIZEBOX share
// 0x00010000; WS_OVERLAPPED is 0 and shows only as the absence of other bits.
#define OS_STYLE_CONSTANTS(X) OS_WINDOW_STYLE_CONSTANTS(X) OS_CONTROL_STYLE_CONSTANTS(X)

// Window, extended and dialog styles; platform/application/os_window.h gives their OS_ names.
#define OS_WINDOW_STYLE_CONSTANTS(X)                                                   \
    /* window styles */                                                                \
    X(WS_OVERLAPPED, 0x00000000) X(WS_POPUP, 0x80000000) X(WS_CHILD, 0x40000000)       \
    X(WS_MINIMIZE, 0x20000000) X(WS_VISIBLE, 0x10000000) X(WS_DISABLED, 0x08000000)    \
    X(WS_CLIPSIBLINGS, 0x04000000) X(WS_CLIPCHILDREN, 0x02000000)                      \
    X(WS_MAXIMIZE, 0x01000000) X(WS_CAPTION, 0x00C00000) X(WS_BORDER, 0x00800000)      \
    X(WS_DLGFRAME, 0x00400000) X(WS_VSCROLL, 0x00200000) X(WS_HSCROLL, 0x00100000)     \
    X(WS_SYSMENU, 0x00080000) X(WS_THICKFRAME, 0x00040000) X(WS_GROUP, 0x00020000)     \
    X(WS_TABSTOP, 0x00010000) X(WS_MINIMIZEBOX, 0x00020000)                            \
    X(WS_MAXIMIZEBOX, 0x00010000)                                                      \
    /* extended window styles */                                                       \
    X(WS_EX_DLGMODALFRAME, 0x00000001) X(WS_EX_NOPARENTNOTIFY, 0x00000004)             \
    X(WS_EX_TOPMOST, 0x00000008) X(WS_EX_TRANSPARENT, 0x00000020)                      \
    X(WS_EX_TOOLWINDOW, 0x00000080) X(WS_EX_WINDOWEDGE, 0x00000100)                    \
    X(WS_EX_CLIENTEDGE, 0x00000200) X(WS_EX_CONTEXTHELP, 0x00000400)                   \
    X(WS_EX_RIGHT, 0x00001000) X(WS_EX_CONTROLPARENT, 0x00010000)                      \
    X(WS_EX_STATICEDGE, 0x00020000)                                                    \
    /* dialog styles */                                                                \
    X(DS_ABSALIGN, 0x0001) X(DS_SYSMODAL, 0x0002) X(DS_3DLOOK, 0x0004)                 \
    X(DS_FIXEDSYS, 0x0008) X(DS_NOFAILCREATE, 0x0010) X(DS_SETFONT, 0x0040)            \
    X(DS_MODALFRAME, 0x0080) X(DS_NOIDLEMSG, 0x0100) X(DS_SETFOREGROUND, 0x0200)       \
    X(DS_CONTROL, 0x0400) X(DS_CENTER, 0x0800) X(DS_CENTERMOUSE, 0x1000)               \
    X(DS_CONTEXTHELP, 0x2000) X(SBARS_SIZEGRIP, 0x0100)                          \
    X(TBSTYLE_TOOLTIPS, 0x0100) X(TBSTYLE_WRAPABLE, 0x0200) X(TBSTYLE_FLAT, 0x0800)

// Button, edit and static styles reuse the same low bits, so 0x0001 is BS_DEFPUSHBUTTON, ES_CENTER
// or SS_CENTER depending on the class. Button and static types are values, not flags: (style &
// BS_TYPEMASK) == BS_AUTOCHECKBOX compares the low nibble with 3, and SS_TYPEMASK does the same
// over the low five bits. BS_CENTER (0x0300) is BS_LEFT with BS_RIGHT, and BS_VCENTER (0x0C00) is
// BS_TOP with BS_BOTTOM. The zero entries (BS_PUSHBUTTON, ES_LEFT, SS_LEFT, SBS_HORZ, TBS_HORZ,
// TBS_BOTTOM, TBS_RIGHT, TCS_TABS) are defaults that a test with & never finds; TBS_TOP and
// TBS_LEFT share 0x0004.
#define OS_CONTROL_STYLE_CONSTANTS(X)                                                  \
    /* buttons */                                                                      \
    X(BS_PUSHBUTTON, 0x0000) X(BS_DEFPUSHBUTTON, 0x0001) X(BS_CHECKBOX, 0x0002)        \
    X(BS_AUTOCHECKBOX, 0x0003) X(BS_RADIOBUTTON, 0x0004) X(BS_3STATE, 0x0005)          \
    X(BS_AUTO3STATE, 0x0006) X(BS_GROUPBOX, 0x0007) X(BS_USERBUTTON, 0x0008)           \
    X(BS_AUTORADIOBUTTON, 0x0009) X(BS_OWNERDRAW, 0x000B) X(BS_TYPEMASK, 0x000F)       \
    X(BS_LEFTTEXT, 0x0020) X(BS_ICON, 0x0040) X(BS_BITMAP, 0x0080) X(BS_LEFT, 0x0100)  \
    X(BS_RIGHT, 0x0200) X(BS_CENTER, 0x0300) X(BS_TOP, 0x0400) X(BS_BOTTOM, 0x0800)    \
    X(BS_VCENTER, 0x0C00) X(BS_PUSHLIKE, 0x1000) X(BS_MULTILINE, 0x2000)               \
    X(BS_NOTIFY, 0x4000) X(BS_FLAT, 0x8000)                                            \
    /* edit fields */                                                                  \
    X(ES_LEFT, 0x0000) X(ES_CENTER, 0x0001) X(ES_RIGHT, 0x0002) X(ES_MULTILINE, 0x0004) \
    X(ES_UPPERCASE, 0x0008) X(ES_LOWERCASE, 0x0010) X(ES_PASSWORD, 0x0020)             \
    X(ES_AUTOVSCROLL, 0x0040) X(ES_AUTOHSCROLL, 0x0080) X(ES_NOHIDESEL, 0x0100)        \
    X(ES_OEMCONVERT, 0x0400) X(ES_READONLY, 0x0800) X(ES_WANTRETURN, 0x1000)           \
    X(ES_NUMBER, 0x2000)                                                               \
    /* statics */                                                                      \
    X(SS_LEFT, 0x0000) X(SS_CENTER, 0x0001) X(SS_RIGHT, 0x0002) X(SS_ICON, 0x0003)     \
    X(SS_BLACKRECT, 0x0004) X(SS_GRAYRECT, 0x0005) X(SS_WHITERECT, 0x0006)             \
    X(SS_BLACKFRAME, 0x0007) X(SS_GRAYFRAME, 0x0008) X(SS_WHITEFRAME, 0x0009)          \
    X(SS_SIMPLE, 0x000B) X(SS_LEFTNOWORDWRAP, 0x000C) X(SS_OWNERDRAW, 0x000D)          \
    X(SS_BITMAP, 0x000E) X(SS_ETCHEDHORZ, 0x0010) X(SS_ETCHEDVERT, 0x0011)             \
    X(SS_ETCHEDFRAME, 0x0012) X(SS_TYPEMASK, 0x001F) X(SS_NOPREFIX, 0x0080)            \
    X(SS_NOTIFY, 0x0100) X(SS_CENTERIMAGE, 0x0200) X(SS_SUNKEN, 0x1000)                \
    /* list boxes */                                                                   \
    X(LBS_NOTIFY, 0x0001) X(LBS_SORT, 0x0002) X(LBS_NOREDRAW, 0x0004)                  \
    X(LBS_MULTIPLESEL, 0x0008) X(LBS_OWNERDRAWFIXED, 0x0010) X(LBS_HASSTRINGS, 0x0040) \
    X(LBS_USETABSTOPS, 0x0080) X(LBS_NOINTEGRALHEIGHT, 0x0100)                         \
    X(LBS_MULTICOLUMN, 0x0200) X(LBS_WANTKEYBOARDINPUT, 0x0400)                        \
    X(LBS_EXTENDEDSEL, 0x0800) X(LBS_DISABLENOSCROLL, 0x1000) X(LBS_NOSEL, 0x4000)     \
    /* combo boxes */                                                                  \
    X(CBS_SIMPLE, 0x0001) X(CBS_DROPDOWN, 0x0002) X(CBS_DROPDOWNLIST, 0x0003)          \
    X(CBS_OWNERDRAWFIXED, 0x0010) X(CBS_AUTOHSCROLL, 0x0040) X(CBS_OEMCONVERT, 0x0080) \
    X(CBS_SORT, 0x0100) X(CBS_HASSTRINGS, 0x0200) X(CBS_NOINTEGRALHEIGHT, 0x0400)      \
    X(CBS_DISABLENOSCROLL, 0x0800) X(CBS_UPPERCASE, 0x2000) X(CBS_LOWERCASE, 0x4000)   \
    /* scroll bars */                                                                  \
    X(SBS_HORZ, 0x0000) X(SBS_VERT, 0x0001)                                            \
    /* trackbars */                                                                    \
    X(TBS_AUTOTICKS, 0x0001) X(TBS_VERT, 0x0002) X(TBS_HORZ, 0x0000) X(TBS_TOP, 0x0004) \
    X(TBS_BOTTOM, 0x0000) X(TBS_LEFT, 0x0004) X(TBS_RIGHT, 0x0000) X(TBS_BOTH, 0x0008) \
    X(TBS_NOTICKS, 0x0010) X(TBS_ENABLESELRANGE, 0x0020) X(TBS_FIXEDLENGTH, 0x0040)    \
    X(TBS_NOTHUMB, 0x0080) X(TBS_TOOLTIPS, 0x0100)                                     \
    /* progress bars, up-down controls, tabs, trees, tool bars */                      \
    X(PBS_SMOOTH, 0x0001) X(PBS_VERTICAL, 0x0004)                                      \
    X(UDS_WRAP, 0x0001) X(UDS_SETBUDDYINT, 0x0002) X(UDS_ALIGNRIGHT, 0x0004)           \
    X(UDS_ALIGNLEFT, 0x0008) X(UDS_AUTOBUDDY, 0x0010) X(UDS_ARROWKEYS, 0x0020)         \
    X(UDS_HORZ, 0x0040) X(UDS_NOTHOUSANDS, 0x0080) X(UDS_HOTTRACK, 0x0100)             \
    X(TCS_TABS, 0x0000) X(TCS_BUTTONS, 0x0100) X(TCS_MULTILINE, 0x0200)                \
    X(TCS_FIXEDWIDTH, 0x0400) X(TCS_TOOLTIPS, 0x4000) X(TCS_FOCUSNEVER, 0x8000)        \
    X(TVS_HASBUTTONS, 0x0001) X(TVS_HASLINES, 0x0002) X(TVS_LINESATROOT, 0x0004)       \
    X(TVS_EDITLABELS, 0x0008) X(TVS_DISABLEDRAGDROP, 0x0010)                           \
    X(TVS_SHOWSELALWAYS, 0x0020) X(TVS_CHECKBOXES, 0x0100) X(TVS_TRACKSELECT, 0x0200)  \
    X(CCS_TOP, 0x0001) X(CCS_NORESIZE, 0x0004) X(CCS_NODIVIDER, 0x0040)

// Turns one entry into a namespace-scope constant with the OS_ prefix: X(BS_CHECKBOX, 0x0002)
// becomes inline constexpr std::uint32_t OS_BS_CHECKBOX = 0x0002;. Being inline, each constant has
// a single definition however many translation units include this header.
#define OS_DECLARE_CONSTANT(name, value) inline constexpr std::uint32_t OS_##name = value;
// Expands the control list only; the expander is undefined right after, so its name is free for
// other headers.
OS_CONTROL_STYLE_CONSTANTS(OS_DECLARE_CONSTANT)
#undef OS_DECLARE_CONSTANT
