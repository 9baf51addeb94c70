#pragma once
#include <cstddef>
#include <cstdint>

// What the network library (the message handlers) does to the game screen above it. The
// interface has one implementation in the program, made by the game library; the
// application connects it at start-up (ConnectNet) and a test connects its own. Received texts arrive here already
// display-converted unless a call says otherwise.

// The in-game screen (the game library).
class GameLink {
public:
    virtual ~GameLink() = default;
    virtual bool GameShown() = 0;
    virtual void ShowGame(bool on) = 0;
    // After a lost connection: chat displays, cursor mode, banners and screen texts are
    // emptied and every window hides.
    virtual void ResetGameScreen() = 0;
    virtual void ClearChatLog() = 0;
    // The highlighted person and the drag state of the screen are forgotten.
    virtual void ClearPointerState() = 0;
    // A line in the chat log (sender 0: not from a player).
    virtual void AddChatLog(const char* line, int32_t sender) = 0;
    // The waiting cursor of a login step, and leaving the cursor's mode.
    virtual void SetWaitingCursor() = 0;
    virtual void CancelCursorMode() = 0;
    // The own person entered the world: the screen shows with the chat line taking the
    // keys, and the waiting pointer plays its end.
    virtual void EnterGame() = 0;
    // The hero entered a map: the winter scene of map 104 is made in its season.
    virtual void UpdateSeasonalEffect() = 0;

    // The screen's texts (long messages 34, 39, 93).
    virtual void SetSystemNotice(const char* text) = 0;
    virtual void SetAnnouncement(const char* text) = 0;
    virtual void AddSecondTextDisplay(const char* text) = 0;
    // Chat channel 17: a banner arriving now (raw GBK).
    virtual void AddBanner(const char* text) = 0;
    // Message 163: a broadcast text for the scrolling marquee (raw GBK).
    virtual void QueueBroadcast(const char* text) = 0;
    // The HP, MP and experience bars follow HeroData; the MP bar shows full when whole.
    virtual void RefreshHpBar() = 0;
    virtual void RefreshMpBar(bool whole) = 0;
    virtual void RefreshExpBar() = 0;
    // The chat filter of the screen masks a received chat text in place (raw GBK).
    virtual void MaskChatText(char* text) = 0;

    // The settings the server reports (toggle rows of the settings window), and what the
    // chat handler asks of them.
    virtual void SetSettingToggle(int toggle, int value) = 0;
    virtual bool IsChannelOff(int channel) = 0;
    // Attribute 6: a bag item's new name (a 31-byte record).
    virtual void RenameBagItem(int32_t itemId, const uint8_t nameRecord[31]) = 0;
    // The emote table, loaded once a login key arrives.
    virtual void LoadEmoteTable() = 0;
    // Message 137 (the world map exists from then on) and message 165 sub-type 4 (the dak
    // map opens with the command prefix at the payload's start).
    virtual void WorldMapMessage(const uint8_t* payload, size_t size) = 0;
    virtual void DakMapMessage(const uint8_t* payload, size_t size) = 0;
    // Message 89: the message box (made when missing) takes the dialog record, bounded by
    // size (text from its byte 1, then the OK and Cancel commands).
    virtual void ShowServerDialog(const uint8_t* record, size_t size) = 0;
};

// Connects the network library to its implementation; it outlives every message.
void ConnectNet(GameLink& game);
// The connected implementation. Using it before ConnectNet ends the program with a message.
GameLink& NetGame();
