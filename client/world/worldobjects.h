#pragma once

// Frees the objects of the world in the order they point at each other: the effect lists
// and the perform cache (they point at persons), the map (it files persons), the own person
// and the persons in view. Used at exit.
void ReleaseWorldObjects();
