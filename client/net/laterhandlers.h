#pragma once
#include <cstddef>
#include <cstdint>

class Person;

// Handled by a later window: logged and ignored.
//
// The one registry of everything the dispatcher, the router and the attribute and chat
// handlers pass on to parts of the client that come later: the message groups of the
// person and scene handler and of the window feeds, the window operations of windows not
// built yet, and the application shell's operations. Each entry of the default set logs
// its first use (to "log.txt" with [LOGIN] WriteLog on), counts every use and otherwise
// does nothing (queries answer as if nothing were set). The parts that fill an entry in
// install their implementation at start (SetLaterHandlers) or replace the call here.
class LaterHandlers {
public:
    virtual ~LaterHandlers() = default;

    // Message groups; each gets the whole short message in a writable buffer of capacity
    // bytes (the long forms are given from their type's position, byte 3).
    virtual void PersonMessage(uint8_t* message, size_t capacity);         // persons and scenes
    virtual void TextInventoryMessage(uint8_t* message, size_t capacity);  // texts, inventory, goods
    virtual void WindowFeedMessage(uint8_t* message, size_t capacity);     // skills, quests, social
    virtual void TradeMessage(uint8_t* message, size_t capacity);          // HandleTradeMessage
    virtual void HotkeyBinding(uint8_t* message, size_t capacity);         // ApplyHotkeyBinding
    // Long forms that feed later windows (the whole long message).
    virtual void LongWindowMessage(uint8_t* message, size_t capacity);

    // Game windows and models not built yet.
    virtual void RenameBagItem(int32_t itemId, const uint8_t nameRecord[31]);
    virtual void SetBagPageFlags(int32_t flags);
    virtual void ResetAllocation();                       // character sheet
    virtual void ShopMoneyChanged(int32_t money);
    virtual void SetStallName(const char* text);
    virtual void StartSkillCooldown(int32_t skillId);
    virtual void SetSettingToggle(int toggle, int value);
    virtual bool AreAllChannelsOff();
    virtual bool IsChannelOff(int channel);
    virtual bool IsBlacklisted(int32_t sender);
    virtual void AddSecondTextDisplay(const char* text);  // the game screen's second text display
    // An NPC (class 128) after quest flag changes: with a flag of 0 or more the quest moves
    // to the front of its lists first; then its marker is refreshed.
    virtual void RefreshQuestMarker(Person* npc, int32_t promotedFlag);
    virtual void LayoutSpeech(Person* person);
    virtual void LoadEmoteTable();

    // The application shell.
    virtual void PlaySoundEffect(int id);
    virtual void UpdateTitle();
    virtual void PostQuit();
    virtual void ReleaseInputFocus();
    virtual void ResetViewOrigin();
    virtual int LaunchMode();
    virtual bool IsFullScreen();
    virtual void ApplyScreenMode(bool fullScreen);
};

// The registry in use; never null.
LaterHandlers& GetLaterHandlers();
// Installs an implementation (null: back to the default set). The caller keeps it alive.
void SetLaterHandlers(LaterHandlers* handlers);

// Counts a use of an entry that nothing handles yet and logs its first use.
void NoteHandledLater(const char* entry);
// Uses counted for an entry (by name), and a reset for tests.
int HandledLaterCount(const char* entry);
void ResetHandledLaterCounts();
