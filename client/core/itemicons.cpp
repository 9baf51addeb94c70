#include "core/itemicons.h"

#include <cstdio>
#include <memory>

#include "core/tcimage.h"
#include "engine/wfile.h"

namespace {

constexpr int kBuckets = 10000;

struct IconNode {
    int id;
    TcbImage image;
    std::unique_ptr<IconNode> next;
};

// Two tables of singly linked buckets, new nodes at the head.
std::unique_ptr<IconNode> g_tables[2][kBuckets];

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
    return head.get();
}

bool ValidId(int id) { return id >= 0 && id <= 199999; }

}  // namespace

int ItemIconBucket(int pictureId) {
    int id = pictureId >= 100000 ? pictureId - 100000 : pictureId;
    if (id < 0) id = 0;
    return (id / 10) % kBuckets;
}

TcbImage* LoadItemBagIcon(int pictureId) {
    if (!ValidId(pictureId)) return nullptr;
    if (IconNode* n = Find(0, pictureId)) return &n->image;
    IconNode* n = Add(0, pictureId);
    char path[64];
    std::snprintf(path, sizeof path, "item/bag/%06d.tcb", pictureId);
    n->image.Load(path, 0, 0);
    if (!n->image.IsLoaded()) n->image.Load("item/bag/01.tcb", 0, 0);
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
    if (n == nullptr) {
        n = Add(1, pictureId);
        n->image.Load(path, 0, 0);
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
}

int ItemIconBucketSize(int table, int bucket) {
    if (table < 0 || table > 1 || bucket < 0 || bucket >= kBuckets) return 0;
    int count = 0;
    for (IconNode* n = g_tables[table][bucket].get(); n != nullptr; n = n->next.get()) ++count;
    return count;
}
