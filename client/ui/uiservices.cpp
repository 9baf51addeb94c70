/*
 * Forwards toolkit requests through the pointers in g_UiServices: a call whose pointer is empty,
 * or whose text is null, is dropped, and UiCursorMode then answers 0, the same as for no cursor.
 */
#include "ui/uiservices.h"

UiServices g_UiServices;

void UiSendCommand(char* text, int length) {
    if (g_UiServices.sendCommand != nullptr && text != nullptr) g_UiServices.sendCommand(text, length);
}
void UiPlaySound(int id) {
    if (g_UiServices.playSound != nullptr) g_UiServices.playSound(id);
}
int32_t UiCursorMode() { return g_UiServices.cursorMode != nullptr ? g_UiServices.cursorMode() : 0; }
void UiClearPendingDialog() {
    if (g_UiServices.clearPendingDialog != nullptr) g_UiServices.clearPendingDialog();
}
void UiShowTooltip(const char* text, int x, int y) {
    if (g_UiServices.showTooltip != nullptr && text != nullptr) g_UiServices.showTooltip(text, x, y);
}
