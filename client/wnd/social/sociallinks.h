#pragma once
#include "net/netlinks.h"

// What the message handlers ask of the social windows.
class SocialWindows final : public SocialWindowLink {
public:
    bool IsBlacklisted(int32_t sender) override;
    void AddSystemNotice(const char* text) override;
    void AddSystemMessage(int category, const char* text) override;
    void HandleTeamMessage(uint8_t* message, size_t capacity) override;  // teammessage.cpp
};
