/*
 * Tears down the world's global objects and nulls each deleted pointer, so deleting either again
 * does nothing.
 */
#include "world/worldobjects.h"

#include "world/gamemap.h"
#include "world/performcache.h"
#include "world/performfx.h"
#include "world/person.h"

void ReleaseWorldObjects() {
    ReleasePerformEffects();
    ReleasePerformCache();
    delete g_GameMap;
    g_GameMap = nullptr;
    delete OwnPerson;
    OwnPerson = nullptr;
    ClearPersonTable();
}
