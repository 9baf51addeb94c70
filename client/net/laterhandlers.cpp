/*
 * Stands in for parts of the client that are not built yet. Two pointers name the handler set and
 * the start screens in use; they begin at the defaults here and the Set functions swap them. Most
 * default handlers just report to NoteHandledLater, which counts uses by name under a mutex and
 * can log the first. The queries answer false or 0, and two of them, LaunchMode and IsFullScreen,
 * leave no count.
 */
#include "net/laterhandlers.h"

#include <map>
#include <mutex>
#include <string>

#include "app/clientconfig.h"
#include "app/logprintf.h"
#include "net/startscreens.h"

namespace {
LaterHandlers g_defaultLater;
LaterHandlers* g_later = &g_defaultLater;
StartScreens g_defaultScreens;
StartScreens* g_screens = &g_defaultScreens;

std::mutex g_countMutex;
std::map<std::string, int>& Counts() {
    // Built on first use, so a call made while other globals are still being set up finds a ready
    // map. Callers hold g_countMutex for as long as they use the reference.
    static std::map<std::string, int> counts;
    return counts;
}
}  // namespace

LaterHandlers& GetLaterHandlers() { return *g_later; }
// No ownership is taken and no lock is held: the object must outlive its use here, and a swap must
// not overlap with calls from another thread.
void SetLaterHandlers(LaterHandlers* handlers) { g_later = handlers ? handlers : &g_defaultLater; }
StartScreens& GetStartScreens() { return *g_screens; }
void SetStartScreens(StartScreens* screens) { g_screens = screens ? screens : &g_defaultScreens; }

void NoteHandledLater(const char* entry) {
    int count;
    {
        std::lock_guard<std::mutex> lock(g_countMutex);
        count = ++Counts()[entry];
    }
    // The count is copied under the lock, so the log is written without holding it. With WriteLog
    // off at the first use, later uses stay unlogged until the counts are reset.
    if (count == 1 && g_ClientConfig.WriteLog) {
        LogPrintf("\\log.txt", "handled by a later window: %s (logged and ignored)\n", entry);
    }
}

int HandledLaterCount(const char* entry) {
    std::lock_guard<std::mutex> lock(g_countMutex);
    // find, unlike operator[], adds no entry for a name that was never counted.
    auto it = Counts().find(entry);
    return it == Counts().end() ? 0 : it->second;
}

void ResetHandledLaterCounts() {
    std::lock_guard<std::mutex> lock(g_countMutex);
    Counts().clear();
}

void LaterHandlers::PersonMessage(uint8_t*, size_t) { NoteHandledLater("HandlePersonMessage"); }
void LaterHandlers::TextInventoryMessage(uint8_t*, size_t) { NoteHandledLater("TextInventoryMessage"); }
void LaterHandlers::WindowFeedMessage(uint8_t*, size_t) { NoteHandledLater("WindowFeedMessage"); }
// The dispatcher reports trade messages under the same name, so both ways add to one count.
void LaterHandlers::TradeMessage(uint8_t*, size_t) { NoteHandledLater("HandleTradeMessage"); }
void LaterHandlers::HotkeyBinding(uint8_t*, size_t) { NoteHandledLater("ApplyHotkeyBinding"); }
void LaterHandlers::LongWindowMessage(uint8_t*, size_t) { NoteHandledLater("LongWindowMessage"); }
void LaterHandlers::RenameBagItem(int32_t, const uint8_t*) { NoteHandledLater("Bag::RenameItem"); }
void LaterHandlers::SetBagPageFlags(int32_t) { NoteHandledLater("BagPageFlags"); }
void LaterHandlers::ResetAllocation() { NoteHandledLater("PersonWnd::ResetAllocation"); }
void LaterHandlers::ShopMoneyChanged(int32_t) { NoteHandledLater("ShopWnd::OnMoneyChanged"); }
void LaterHandlers::SetStallName(const char*) { NoteHandledLater("StallWnd::SetName"); }
void LaterHandlers::StartSkillCooldown(int32_t) { NoteHandledLater("SkillWnd::StartSkillCooldown"); }
void LaterHandlers::SetSettingToggle(int, int) { NoteHandledLater("SettingWnd::SetToggle"); }
bool LaterHandlers::AreAllChannelsOff() {
    NoteHandledLater("SettingWnd::AreAllChannelsOff");
    return false;
}
bool LaterHandlers::IsChannelOff(int) {
    NoteHandledLater("SettingWnd::IsChannelOff");
    return false;
}
bool LaterHandlers::IsBlacklisted(int32_t) {
    NoteHandledLater("FriendWnd::FindBlacklisted");
    return false;
}
void LaterHandlers::AddSecondTextDisplay(const char*) { NoteHandledLater("SecondTextDisplay"); }
void LaterHandlers::RefreshQuestMarker(Person*, int32_t) { NoteHandledLater("QuestMarker"); }
void LaterHandlers::LayoutSpeech(Person*) { NoteHandledLater("Person::LayoutSpeechText"); }
void LaterHandlers::LoadEmoteTable() { NoteHandledLater("EmoteTable::Load"); }
void LaterHandlers::PlaySoundEffect(int) { NoteHandledLater("PlaySoundEffect"); }
void LaterHandlers::UpdateTitle() { NoteHandledLater("ClientApp::UpdateTitle"); }
void LaterHandlers::PostQuit() { NoteHandledLater("PostQuitMessage"); }
void LaterHandlers::ReleaseInputFocus() { NoteHandledLater("ReleaseInputFocus"); }
void LaterHandlers::ResetViewOrigin() { NoteHandledLater("ClientApp::ResetViewOrigin"); }
int LaterHandlers::LaunchMode() { return 0; }
bool LaterHandlers::IsFullScreen() { return false; }
void LaterHandlers::ApplyScreenMode(bool) { NoteHandledLater("ClientApp::ApplyScreenMode"); }
