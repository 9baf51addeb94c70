#pragma once
#include <cstdint>

// The offline map check ([LOGIN] CheckMap): with no server, the client enters the check
// map by the records a game start brings, made here and routed by the next frame: the own
// person "地图测试" (model 10001), then the map change onto cell (203, 99) of map 80.
inline constexpr uint8_t kOwnEnteredRecordType = 105, kMapChangeRecordType = 60;
inline constexpr int kMapCheckMap = 80, kMapCheckX = 203, kMapCheckY = 99;
inline constexpr int32_t kMapCheckModel = 10001;
// False when the records could not be queued.
bool QueueMapCheckStart();
