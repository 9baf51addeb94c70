#pragma once
#include <cstddef>

class TcbImage;

// Item pictures by picture id, cached until ReleaseItemIcons under a budget in bytes: past
// it the pictures asked for longest ago (none asked for within the last minute) are freed
// and read again when next asked for; a pointer stays valid, and a caller that draws an
// icon asks for it again every time. Ids outside 0..199999 give null.
//
// Bag icons: "item/bag/%06d.tcb", or "item/bag/01.tcb" in its place when that picture
// is missing or broken; the result is the cached image even when neither loads.
TcbImage* LoadItemBagIcon(int pictureId);
// Large icons: "item/big/%06d.tcb"; null when the member does not open or the picture is
// not valid (no fallback).
TcbImage* LoadItemBigIcon(int pictureId);
// Frees both caches.
void ReleaseItemIcons();
// The bytes both caches hold, and their budget (kItemIconBudget unless set).
size_t ItemIconBytes();
constexpr size_t kItemIconBudget = size_t{2} << 20;
void SetItemIconBudget(size_t bytes);
// Bucket of a picture id in the caches' 10,000-bucket tables.
int ItemIconBucket(int pictureId);
// Number of cached nodes in a bucket (bag: 0, big: 1); for tests.
int ItemIconBucketSize(int table, int bucket);
