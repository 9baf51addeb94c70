#pragma once
#include "net/netlinks.h"

// The world's side of the message handlers: what they do to the persons in view.
class WorldPersonLink final : public PersonLink {
public:
    void HandlePersonMessage(uint8_t* message, size_t capacity) override;
    void ForgetAllServerIds() override;
    void ForgetOwnServerId() override;
    void EndPendingCast() override;
    bool OwnPersonDead() override;
    void SetPersonClass(int32_t id, uint8_t value) override;
    void SetPersonAttribute245(int32_t id, uint8_t value) override;
    bool SetPersonDead(int32_t id, bool dead) override;
    void SetPersonName(int32_t id, const char* name) override;
    void SetPersonAttribute209(int32_t id, uint8_t value, uint16_t word) override;
    void SetPersonStall(int32_t id, const char* title) override;
    void SetOwnAttribute177(bool on) override;
    void SetOwnMarked(bool on) override;
    void RefreshQuestMarkers(int32_t promotedFlag) override;
    void ShowSpeech(int32_t sender, const char* text) override;
    void SetStateText(int32_t personId, int32_t stateId, const char* text) override;
};

// A recorded walk line's digits (a replay): HeroData's pending walk takes the own person's
// cell, the walk-pending flag is set and the digits are queued on the own person.
void ReplayOwnWalk(const char* digits);
