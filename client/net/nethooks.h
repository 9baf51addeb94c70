#pragma once
#include <cstdint>
#include <ctime>

class Person;

// What command sending and the traffic replay need of the game screen, the own person,
// the dispatcher and the toolkit. Those live in later libraries; they install their own
// hooks at start (SetNetGameHooks). Without hooks every call does nothing and the values
// are those of a client that has not entered the game.
class NetGameHooks {
public:
    virtual ~NetGameHooks() = default;

    // Game screen clocks (WinGame).
    // Advances the action clock by the whole tenths of a second since its last tick and
    // returns it (WinGame::UpdateActionClock).
    virtual int32_t UpdateActionClock() { return 0; }
    // The server clock in seconds and the local time() at which it was taken.
    virtual int32_t ServerClock() { return 0; }
    virtual std::time_t ServerClockLocalBase() { return 0; }
    // The timeGetTime value before which the next walk waits.
    virtual void SetWalkTimer(uint32_t when) {}

    // The own person.
    virtual int32_t OwnMountId() { return 0; }
    virtual int32_t OwnModel() { return 0; }
    // A recorded walk: the own person's position becomes HeroData's pending walk, the walk-
    // pending flag is set and the digits are queued on the own person.
    virtual void ReplayWalk(const char* digits) {}
    // A replay starts: the own person's server id becomes -1.
    virtual void ForgetOwnPersonId() {}
    // The server id a person carries now.
    virtual int32_t PersonServerId(const Person* person) { return -1; }

    // Feedback to the player.
    virtual void ShowNotice(const char* text) {}     // TimedNoticeBox::SetText
    virtual void AddChatLog(const char* text) {}     // ChatLogBox::AddMessage
    virtual void ClearNewCharacterBusy() {}          // NewLoginWnd shown: its busy flag cleared
    // TooltipBox::Pin at the point, then its text set (at most 500 bytes).
    virtual void ShowTooltip(int x, int y, const char* text) {}

    // Every received or replayed record goes here (RouteServerMessage). The buffer is the
    // caller's, cleared, at least kRecordBufferBytes long, and may be written.
    virtual void RouteMessage(uint8_t* record) {}
};

// The hooks in use; never null (a do-nothing set until others are installed).
NetGameHooks& GetNetGameHooks();
// Installs hooks (null: back to the do-nothing set). The caller keeps them alive.
void SetNetGameHooks(NetGameHooks* hooks);
