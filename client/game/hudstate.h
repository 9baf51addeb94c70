#pragma once
#include <cstdint>
#include <vector>

// One entry of the game screen's banner list (chat channel 17).
struct BannerEntry {
    int32_t kind;
    int32_t value;
    uint32_t arrival;   // timeGetTime
    char text[209];
};

// What the HUD shows and how: the switches of its parts, the shortcut bar's page, the party
// panel, the loot texts, the bars' widths, the banners and the server's notice lines.
struct HudState {
    uint8_t bookFlag = 0;
    uint8_t monsterLabels = 1;
    uint8_t playersShown = 1;
    uint8_t minimapShown = 1;
    uint8_t minimapSecondStep = 0;
    uint8_t skillBarShown = 1;
    int32_t extraButtons = 5;
    int32_t shortcutPage = 0;
    int32_t selectedShortcut = 0;  // the hovered skill slot + 1, 0 none
    uint8_t partyPanelShown = 0;
    uint8_t partyPanelExtended = 0;
    int32_t selectedPartyMember = -1;
    int32_t partyRowClicked = -1;  // the row whose button was pressed last
    char lootModeText[20] = {};
    char lootColourText[20] = {};
    int32_t centreTextFade[3] = {};
    std::vector<BannerEntry> banners;
    int barFullWidth[3] = {100, 100, 100};  // the full-bar images' widths
    int barWidth[3] = {0, 0, 0};
    int barBuilds[3] = {0, 0, 0};           // how often each bar was rebuilt
    char serverNoticeText[2048] = {};   // message 39, drawn at the top right
};
