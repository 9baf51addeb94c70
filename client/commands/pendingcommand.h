#pragma once
#include <cstdint>

// A line the game pointer holds until the player clicks its target: its verb and skill.
// The Send functions of gamecommands.h write the verb and add the person or the cell.
struct PendingCommand {
    enum class Verb : uint8_t {
        kNone,        // nothing armed: the target alone
        kCast,        // "pf SKILL"
        kAssistCast,  // "pf2 SKILL"
        kPetCast,     // "pf5 SKILL"
        kLocalCast,   // "SKILL": the local-action cast, sent timed as "pf6 CLOCK SKILL"
        kAddFriend,   // "friend +"
        kExchange,    // "exchange"
    };
    Verb verb = Verb::kNone;
    int32_t skillId = 0;

    // A cast the server plays under its own verb (pf, pf2, pf5).
    bool ServerCast() const { return verb == Verb::kCast || verb == Verb::kAssistCast || verb == Verb::kPetCast; }
    // The skill of a local-action cast; 0 for the other verbs.
    int32_t LocalSkill() const { return verb == Verb::kLocalCast ? skillId : 0; }
    bool operator==(const PendingCommand&) const = default;
};

inline PendingCommand PendingCast(int32_t skillId) { return {PendingCommand::Verb::kCast, skillId}; }
inline PendingCommand PendingAssistCast(int32_t skillId) { return {PendingCommand::Verb::kAssistCast, skillId}; }
inline PendingCommand PendingPetCast(int32_t skillId) { return {PendingCommand::Verb::kPetCast, skillId}; }
inline PendingCommand PendingLocalCast(int32_t skillId) { return {PendingCommand::Verb::kLocalCast, skillId}; }
inline PendingCommand PendingAddFriend() { return {PendingCommand::Verb::kAddFriend, 0}; }
inline PendingCommand PendingExchange() { return {PendingCommand::Verb::kExchange, 0}; }
