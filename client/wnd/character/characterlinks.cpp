#include "wnd/character/characterlinks.h"

#include "net/laterhandlers.h"

void CharacterWindows::ResetAllocation() { NoteHandledLater("PersonWnd::ResetAllocation"); }
void CharacterWindows::StartSkillCooldown(int32_t) { NoteHandledLater("SkillWnd::StartSkillCooldown"); }
