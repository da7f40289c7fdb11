/*
 * Writes status lines at one window spot: a prompt after clearing the strip, or a progress line
 * whose dots grow each call.
 */
#include "app/commands/onemoment.h"

#include <algorithm>
#include <string>

#include "app/state/appdata.h"
#include "lib/window/text.h"
#include "lib/window/winops.h"
#include "lib/window/wintext.h"

void prompt_line(std::string_view text) {
    windowcleararea(0, 0, 9999, 500);
    if (!text.empty()) windowoutstring(500, 400, text);
}

void onemoment(std::string_view text) {
    static int counter = 0;
    // Calls give 1 to 15 dots, then 0, then 1 again.
    if (++counter > 15) counter = 0;
    // Dots plus padding always make 15 characters, so the text starts at one column.
    std::string line = "one moment" + std::string(static_cast<std::size_t>(counter), '.') +
                       std::string(static_cast<std::size_t>(15 - counter), ' ');
    line += txt_trim(text.substr(0, std::min<std::size_t>(text.size(), 55)));
    line.resize(TextLength, ' ');
    windowoutstring(500, 400, line);
}
