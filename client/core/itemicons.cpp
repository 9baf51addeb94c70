#include "core/itemicons.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "engine/wfile.h"
#include "platform/clock.h"

namespace {

constexpr int kBuckets = 10000;

struct IconNode {
    int id;
    TcbImage image;
    uint32_t asked = 0;    // timeGetTime of the last lookup
    bool dropped = false;  // its picture went past the budget and is read again when asked for
    std::unique_ptr<IconNode> next;
};

// Two tables of singly linked buckets, new nodes at the head.
std::unique_ptr<IconNode> g_tables[2][kBuckets];
// The nodes and pictures of both tables.
size_t g_iconBytes = 0;
size_t g_iconBudget = kItemIconBudget;

IconNode* Find(int table, int id) {
    for (IconNode* n = g_tables[table][ItemIconBucket(id)].get(); n != nullptr; n = n->next.get())
        if (n->id == id) return n;
    return nullptr;
}

IconNode* Add(int table, int id) {
    auto node = std::make_unique<IconNode>();
    node->id = id;
    std::unique_ptr<IconNode>& head = g_tables[table][ItemIconBucket(id)];
    node->next = std::move(head);
    head = std::move(node);
    g_iconBytes += sizeof(IconNode);
    return head.get();
}

bool ValidId(int id) { return id >= 0 && id <= 199999; }

// Past the budget the pictures asked for longest ago go, none asked for within the last
// minute: a window keeps the picture it draws and asks for it again on every frame.
void KeepWithinBudget() {
    if (g_iconBytes <= g_iconBudget) return;
    constexpr uint32_t kKeptMs = 60000;
    const uint32_t now = timeGetTime();
    std::vector<IconNode*> idle;
    for (auto& table : g_tables)
        for (auto& head : table)
            for (IconNode* n = head.get(); n != nullptr; n = n->next.get())
                if (n->image.bufferLength > 0 && now - n->asked > kKeptMs) idle.push_back(n);
    std::sort(idle.begin(), idle.end(), [now](const IconNode* a, const IconNode* b) {
        return now - a->asked > now - b->asked;
    });
    for (IconNode* n : idle) {
        if (g_iconBytes <= g_iconBudget) break;
        g_iconBytes -= n->image.bufferLength;
        n->image.Free();
        n->dropped = true;
    }
}

void LoadBag(IconNode* n) {
    char path[64];
    std::snprintf(path, sizeof path, "item/bag/%06d.tcb", n->id);
    n->image.Load(path, 0, 0);
    if (!n->image.IsLoaded()) n->image.Load("item/bag/01.tcb", 0, 0);
    n->dropped = false;
    g_iconBytes += n->image.bufferLength;
    KeepWithinBudget();
}

}  // namespace

int ItemIconBucket(int pictureId) {
    int id = pictureId >= 100000 ? pictureId - 100000 : pictureId;
    if (id < 0) id = 0;
    return (id / 10) % kBuckets;
}

TcbImage* LoadItemBagIcon(int pictureId) {
    if (!ValidId(pictureId)) return nullptr;
    IconNode* n = Find(0, pictureId);
    if (n == nullptr) {
        n = Add(0, pictureId);
        n->asked = timeGetTime();
        LoadBag(n);
    } else {
        n->asked = timeGetTime();
        if (n->dropped) LoadBag(n);
    }
    return &n->image;
}

TcbImage* LoadItemBigIcon(int pictureId) {
    char path[64];
    std::snprintf(path, sizeof path, "item/big/%06d.tcb", pictureId);
    {
        WFile probe;
        if (probe.Open(path) != 0) return nullptr;
    }
    if (!ValidId(pictureId)) return nullptr;
    IconNode* n = Find(1, pictureId);
    const bool fresh = n == nullptr;
    if (fresh) n = Add(1, pictureId);
    n->asked = timeGetTime();
    if (fresh || n->dropped) {
        n->image.Load(path, 0, 0);
        n->dropped = false;
        g_iconBytes += n->image.bufferLength;
        KeepWithinBudget();
    }
    return n->image.IsLoaded() ? &n->image : nullptr;
}

void ReleaseItemIcons() {
    for (auto& table : g_tables)
        for (auto& head : table) {
            // Unlink iteratively so a long bucket does not recurse deeply.
            std::unique_ptr<IconNode> n = std::move(head);
            while (n) n = std::move(n->next);
        }
    g_iconBytes = 0;
}

size_t ItemIconBytes() { return g_iconBytes; }

void SetItemIconBudget(size_t bytes) {
    g_iconBudget = bytes;
    KeepWithinBudget();
}

int ItemIconBucketSize(int table, int bucket) {
    if (table < 0 || table > 1 || bucket < 0 || bucket >= kBuckets) return 0;
    int count = 0;
    for (IconNode* n = g_tables[table][bucket].get(); n != nullptr; n = n->next.get()) ++count;
    return count;
}
