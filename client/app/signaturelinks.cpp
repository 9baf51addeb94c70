/*
 * Stores the signature before fetching the sheet, so the text is kept without a game screen.
 */
#include "app/signaturelinks.h"

#include "core/globals.h"
#include "game/wingame.h"
#include "wnd/character/personwnd.h"

void PersonSheetSignature::ShowOwnSignature(const char* text) {
    text_ = text != nullptr ? text : "";
    if (g_WinGame != nullptr) g_WinGame->windows.Get<PersonWnd>();
}
