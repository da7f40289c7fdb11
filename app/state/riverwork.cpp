/*
 * Holds the river intersection's per-node work and clears its results on demand.
 */
#include "app/state/riverwork.h"

RiverWork river_work;

void clear_river_results() {
    // Skips clearing arrays that no run has written since the last clear.
    if (!river_work.written) return;
    river_work.written = false;
    dat40.hitcol.clear();
    river_work.sumw.clear();
    river_work.sumwl.clear();
    river_work.sumwb.clear();
    river_work.inlen.clear();
    river_work.atdist.clear();
}
