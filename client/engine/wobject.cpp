/*
 * Neutral defaults for drawables: an object that overrides none of these is invalid, measures 0 by
 * 0, and draws nothing.
 */
#include "engine/wobject.h"

WObject::~WObject() = default;
bool WObject::IsValid() const { return false; }
int WObject::GetW() const { return 0; }
int WObject::GetH() const { return 0; }
void WObject::DrawFunc(WDrawTarget&, int, int, int) const {}
WObject* WObject::Duplicate() const { return nullptr; }
int WObject::Affect(int, int) { return 0; }
void WObject::SetUserData(uint32_t value) { userData_ = value; }
