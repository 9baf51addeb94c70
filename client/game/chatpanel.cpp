/*
 * Keeps the latest whisper partners in a fixed ring and steps through them to rewrite the chat
 * line's target; a playerId of 0 marks an empty slot.
 */
#include "game/chatpanel.h"

#include <cstdio>
#include <cstring>

#include "core/textconv.h"
#include "ui/chatedit.h"

void ChatPanel::AddWhisperPartner(const char* name, int32_t playerId) {
    const int at = ((whisperHead % kWhisperRing) + kWhisperRing) % kWhisperRing;
    // A partner who goes on whispering stays one entry.
    const WhisperEntry& newest = whisperRing[(at + kWhisperRing - 1) % kWhisperRing];
    if (newest.playerId == playerId && std::strncmp(newest.name, name, sizeof newest.name) == 0) {
        // Back at the head, so the next step backwards lands on this newest partner again.
        whisperCursor = at;
        return;
    }
    WhisperEntry& e = whisperRing[at];
    std::memset(e.name, 0, sizeof e.name);
    CopyGbkText(e.name, sizeof e.name, name);
    e.playerId = playerId;
    whisperHead = whisperCursor = (at + 1) % kWhisperRing;
}

int ChatPanel::StepWhisperRing(int forward) {
    if (forward != 0 && whisperCursor == whisperHead) return 0;
    // Everything from the first space on is the message: "/Ann(7) hello" keeps " hello", space
    // included, for the next partner.
    const char* space = std::strchr(edit->text, ' ');
    char message[256] = {};
    if (space != nullptr) std::snprintf(message, sizeof message, "%s", space);
    int cursorAt = whisperCursor;
    for (int step = 0; step < kWhisperRing; ++step) {
        cursorAt = (cursorAt + (forward != 0 ? 1 : kWhisperRing - 1)) % kWhisperRing;
        // The head ends the walk in both directions; whisperCursor and the chat line then stay as
        // they were.
        if (cursorAt == whisperHead) return 0;
        if (whisperRing[cursorAt].playerId != 0) break;
    }
    if (whisperRing[cursorAt].playerId == 0) return 0;
    whisperCursor = cursorAt;
    char line[256];
    std::snprintf(line, sizeof line, "/%.19s(%d)%s", whisperRing[cursorAt].name, whisperRing[cursorAt].playerId,
                  message);
    edit->SetText(line);
    return 0;
}
