#pragma once
// The one link from the window layer to the hardcopy library, which it
// otherwise calls directly: the memory metafiles enter their clean-up here
// when start-up installs them (install_memory_metafiles). An empty entry
// means no memory metafile exists to clean up (docs/wiring.md). Also what
// a dialog tells the message interpreter about one of its events.
#include <cstdint>

#include "lib/window/quinda_state.h"

struct OsMsg;

// What a dialog knows about one of its events.
struct DialogEventInfo {
    std::int32_t dialog_id = -1;
    std::int32_t previous_field = -1;
    std::int32_t current_field = -1;
    std::int32_t previous_tab = -1;
    std::int32_t current_tab = -1;
    std::int32_t previous_changed = -1;
    std::int32_t mouse_button = -1;
    std::int32_t graphics_field = 0;
};

struct WindowHooks {
    // ---- memory metafiles ----
    void (*destroy_metafiles)() = nullptr;   // destroy memory metafiles in use
};

extern WindowHooks window_hooks;
