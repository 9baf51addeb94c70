/*
 * Answers the game's side of the network hooks from plain fields that a test sets, and stores what
 * it was told in fields that the test reads afterwards. An instance registers itself when
 * constructed and passes nullptr when destroyed, so only one should be alive at a time.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "net/netclient.h"
#include "net/nethooks.h"
#include "platform/clock.h"
#include "net/trace.h"
#include "net/testserver.h"

// Hooks that remember what command sending and the replay asked of the game.
struct FakeHooks : NetGameHooks {
    FakeHooks() { SetNetGameHooks(this); }
    ~FakeHooks() override { SetNetGameHooks(nullptr); }

    // The comma counts the call and then returns actionClock, which does not advance unless the
    // test changes it.
    int32_t UpdateActionClock() override { return ++actionTicks, actionClock; }
    int32_t ServerClock() override { return serverClock; }
    std::time_t ServerClockLocalBase() override { return serverBase; }
    void SetWalkTimer(uint32_t when) override { walkTimer = when; }
    int32_t OwnMountId() override { return mount; }
    int32_t OwnModel() override { return model; }
    void ReplayWalk(const char* digits) override { walks.push_back(digits); }
    void ForgetOwnPersonId() override { ++forgotOwnId; }
    int32_t PersonServerId(const Person* person) override {
        auto it = ids.find(person);
        // A person the test has not entered in ids gets -1.
        return it == ids.end() ? -1 : it->second;
    }
    void ShowNotice(const char* text) override { notices.push_back(text); }
    void AddChatLog(const char* text) override { chat.push_back(text); }
    void ClearNewCharacterBusy() override { ++busyCleared; }
    void ShowTooltip(int x, int y, const char* text) override {
        tooltipX = x;
        tooltipY = y;
        tooltip = text;
    }
    void RouteMessage(uint8_t* record) override {
        size_t n = CheckMessageFrame(record, kRecordBufferBytes);
        routed.emplace_back(record, record + n);
        // Kept in step with routed: the same index gives a record and the time it was routed.
        routedAt.push_back(timeGetTime());
        // The buffer is the handlers' to write: it must be cleared and large.
        bufferClean = bufferClean && record[kRecordBufferBytes - 1] == 0 && record[n] == 0;
        // Dirties the last byte on purpose: if the caller passes the same buffer again without
        // clearing it, the check above fails on the next record. bufferClean never returns to true
        // by itself, so one look at the end covers all calls.
        record[kRecordBufferBytes - 1] = 0x5A;
    }

    int32_t actionClock = 0;
    int actionTicks = 0;
    int32_t serverClock = 0;
    std::time_t serverBase = 0;
    uint32_t walkTimer = 0;
    int32_t mount = 0;
    int32_t model = 10003;
    std::vector<std::string> walks;
    int forgotOwnId = 0;
    std::map<const Person*, int32_t> ids;
    std::vector<std::string> notices;
    std::vector<std::string> chat;
    int busyCleared = 0;
    int tooltipX = 0, tooltipY = 0;
    std::string tooltip;
    std::vector<Record> routed;
    std::vector<uint32_t> routedAt;
    bool bufferClean = true;
};
