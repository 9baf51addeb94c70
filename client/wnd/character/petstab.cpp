#include "wnd/character/petstab.h"

PetsTab::PetsTab() = default;
PetsTab::~PetsTab() = default;

void PetsTab::OnPetMessage(const uint8_t*, size_t) {}

void PetsTab::Draw(WCanvas*, int, int) {}

int PetsTab::OnLButtonDown(uint32_t, PackedPoint, int, int) { return 0; }
int PetsTab::OnLButtonUp(uint32_t, PackedPoint, int, int) { return 0; }
int PetsTab::OnMouseMove(uint32_t, PackedPoint, int, int) { return 0; }
int PetsTab::OnKey(uint32_t, uint32_t) { return 1; }

void PetsTab::Reset() {}
