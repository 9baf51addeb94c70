#pragma once
#include <cstdint>
#include <memory>

class BanWordFilter;
class ChatEditBox;
class ChatLogBox;
class EditBox;
class MessageLogBox;
class TimedNoticeBox;

// One partner of the whisper ring.
struct WhisperEntry {
    char name[20];
    int32_t playerId;
};

// The game screen's chat panel: the display and its size, the chat line and its channel
// tables, the whisper ring, the message log and the notice box. The screen makes the
// controls and frees them in its own order.
struct ChatPanel {
    static constexpr int kWhisperRing = 20;
    static constexpr int kChannels = 9;
    static constexpr int kChannelSlots = 6;

    uint8_t displayShown = 1;
    char pendingSystemText[2048] = {};  // message 34, added to the chat display by the next frame
    WhisperEntry whisperRing[kWhisperRing] = {};
    int32_t whisperHead = 1, whisperCursor = 1;
    int32_t panelMode = 6;
    int32_t displayTop = 462;       // the chat display's top y for its size
    uint8_t locked = 0;             // the others bar's lock: the chat display stops following
    uint8_t interfaceHidden = 0;    // the others bar's hide button
    uint8_t newSystemMessage = 0;   // the others bar's system-messages button blinks
    std::unique_ptr<ChatEditBox> edit;
    int32_t editHomeY = 570;
    int32_t othersBarY = 462;  // the frame keeps the others bar at this y
    std::unique_ptr<ChatLogBox> log;
    std::unique_ptr<MessageLogBox> messageLog;
    std::unique_ptr<TimedNoticeBox> notice;
    std::unique_ptr<BanWordFilter> filter;  // the chat list "menu/chatwnd/banstr.dat"
    std::unique_ptr<char[]> channelNames[kChannels];  // display form, 10-byte buffers
    const char* channelPrefixes[kChannelSlots] = {};
    int32_t channelCallbacks[kChannelSlots] = {};  // the channel each entry selects
    char channelLabels[kChannelSlots][10] = {};
    int32_t channelIndex = 0;  // "kq.ini" [channelsetting]
    std::unique_ptr<EditBox> whisperTarget;
    uint8_t openedByKey = 0;  // the Enter key-down just opened the chat line
    int32_t channel = 0;      // the chat line's channel (0..8), kept in "kq.ini" on quit

    // Writes the ring's head entry and moves the head (and the recall cursor) past it.
    void AddWhisperPartner(const char* name, int32_t playerId);
    // Up or Down on a whisper line: the ring's previous or next partner into the chat line,
    // the typed message kept.
    int StepWhisperRing(int forward);
};
