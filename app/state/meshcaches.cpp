/*
 * Counts each model replacement and empties every cache built for the old model.
 */
#include "app/state/meshcaches.h"

#include "app/state/appdata.h"

MeshCaches mesh_caches;

void mesh_replaced() {
    ++mesh_generation;
    mesh_caches = MeshCaches{};
}
