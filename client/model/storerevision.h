#pragma once
#include <cstdint>

// A store's change count: every change the server's records make raises it, so that a
// window drawing from the store can tell whether what it drew is still current.
class StoreRevision {
public:
    uint32_t Revision() const { return revision_; }

protected:
    void Changed() { ++revision_; }

private:
    uint32_t revision_ = 0;
};
