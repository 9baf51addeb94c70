/*
 * Passes hints, chat lines and sensitive-word notices from the toolkit's controls to the current
 * screen's parts, skipping a tooltip or chat log that is not there.
 */
#include "ui/gamescreenparts.h"

#include "core/globals.h"
#include "ui/chatlog.h"
#include "ui/noticebox.h"
#include "ui/tooltip.h"

GameScreenParts g_GameScreenParts;

void ShowGameTooltip(const char* text, int x, int y) {
    TooltipBox* tooltip = g_GameScreenParts.tooltip;
    if (tooltip == nullptr || text == nullptr) return;
    tooltip->Pin(y, y, x, 1);
    tooltip->SetText(text);
}

void AddGameChatLine(const char* text) {
    if (g_GameScreenParts.chatLog != nullptr && text != nullptr) g_GameScreenParts.chatLog->AddMessage(text, 0);
}

void NoticeSensitiveWord() {
    TimedNotice(kSensitiveWordNotice);
    AddGameChatLine(kSensitiveWordNotice);
}

void NoticeSensitiveWord(SendOutcome outcome) {
    // Every outcome other than kSent raises the notice, including any value added to the enum
    // later.
    if (outcome != SendOutcome::kSent) NoticeSensitiveWord();
}
