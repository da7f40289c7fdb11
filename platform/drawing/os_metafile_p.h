#pragma once
// What the metafile writers and the player share: the metafile objects and
// whether records are a metafile of each kind.
#include <cstdint>
#include <vector>

#include "platform/drawing/os_dc_p.h"
#include "platform/drawing/os_metafile.h"

namespace osg {

// The metafile object of a handle, nullptr when there is none.
Object* metafile_of(OsMetafile h);
// Whether the records begin with a plain metafile's header (type 1 or 2,
// version 1 or 3), or an enhanced metafile's header within them.
bool valid_wmf(const std::vector<std::uint8_t>& b);
bool valid_emf(const std::vector<std::uint8_t>& b);

}  // namespace osg
