// The display: system metrics, system colours and their toolkit colours,
// what the library asks of the display, and the beep.
#include <QApplication>

#include "platform/system/os_config.h"
#include "platform/application/os_app.h"
#include "platform/application/os_window_p.h"

namespace osw {

// Unpacks a colour held as 0x00BBGGRR, red in the low byte: 0xA65400 gives red 0x00, green 0x54,
// blue 0xA6. The top byte is dropped.
QColor qcolour(std::uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Goes through os_sys_colour, so a colour scheme in the configuration overrides the active and
// inactive caption defaults.
QColor caption_colour(const WinRec& r) {
    return qcolour(os_sys_colour(r.caption_active ? OS_COLOR_ACTIVECAPTION : OS_COLOR_INACTIVECAPTION));
}

}  // namespace osw

using namespace osw;

// ---- display --------------------------------------------------------------------

std::int32_t os_get_system_metrics(std::int32_t index) {
    // Both metrics of an X and Y pair answer with the same configured value; an index not listed
    // returns 0.
    const OsConfig& c = os_config();
    switch (index) {
    case OS_SM_CXSCREEN: return c.screen_width;
    case OS_SM_CYSCREEN: return c.screen_height;
    case OS_SM_CXVSCROLL:
    case OS_SM_CYHSCROLL: return c.scroll_bar_size;
    case OS_SM_CYCAPTION: return c.caption_height;
    case OS_SM_CXBORDER:
    case OS_SM_CYBORDER: return c.thin_border;
    case OS_SM_CXDLGFRAME:
    case OS_SM_CYDLGFRAME: return c.fixed_border;
    case OS_SM_CYMENU: return c.menu_height;
    case OS_SM_CXFRAME:
    case OS_SM_CYFRAME: return c.sizing_border;
    case OS_SM_CMOUSEBUTTONS: return c.mouse_buttons;
    case OS_SM_CXEDGE:
    case OS_SM_CYEDGE: return c.client_edge;
    case OS_SM_CYSMCAPTION: return c.small_caption_height;
    default: return 0;
    }
}

// A colour-scheme entry for the index wins over the built-in values; an index with neither gets
// light grey 0xC0C0C0.
std::uint32_t os_sys_colour(std::int32_t index) {
    const auto& scheme = os_config().colour_scheme;
    if (const auto it = scheme.find(index); it != scheme.end()) return it->second;
    switch (index) {
    case OS_COLOR_ACTIVECAPTION: return 0xA65400;
    case OS_COLOR_INACTIVECAPTION: return 0x808080;
    case OS_COLOR_WINDOW: return 0xFFFFFF;
    case OS_COLOR_WINDOWTEXT: return 0x000000;
    case OS_COLOR_BTNFACE: return 0xF0F0F0;
    case OS_COLOR_HIGHLIGHT: return 0xD77800;  // blue, as 0x00BBGGRR
    case OS_COLOR_HIGHLIGHTTEXT: return 0xFFFFFF;
    case OS_COLOR_BTNSHADOW: return 0xA0A0A0;
    case OS_COLOR_BTNHIGHLIGHT: return 0xFFFFFF;
    case OS_COLOR_GRAYTEXT: return 0x6D6D6D;
    case OS_COLOR_BTNTEXT: return 0x000000;
    case OS_COLOR_3DLIGHT: return 0xE3E3E3;
    default: return 0xC0C0C0;
    }
}

// Starts the toolkit first: until then the configuration still holds its profile's screen size,
// depth and dpi, which a non-deterministic profile replaces with the primary screen's.
OsDisplayInfo os_display_info() {
    os_app_gui();
    const OsConfig& c = os_config();
    OsDisplayInfo d;
    d.width = c.screen_width;
    d.height = c.screen_height;
    d.dpi = c.dpi;
    d.planes = 1;
    d.bits = c.colour_bits;
    // The library asks for the major version of its original platform family.
    d.os_major = 6;
    d.nt = true;
    return d;
}

void os_message_beep(std::uint32_t) {
    // Counted whether or not a sound plays, so os_beep_count sees beeps on the offscreen platform
    // too.
    ++window_system().beeps;
    if (!os_app_headless()) QApplication::beep();
}

std::int32_t os_beep_count() { return window_system().beeps; }
