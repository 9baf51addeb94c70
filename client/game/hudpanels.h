#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "core/colortext.h"
#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wbitmap.h"
#include "game/hudhelpers.h"
#include "game/hudimages.h"
#include "ui/buttons.h"

class GameMap;
class HeroData;
class Person;
class TeamRoster;

// The rank value as icons worth 27, 9, 3 and 1, largest first: counts[0] of 27 .. counts[3]
// of 1. Returns the number of icons (0 for a value of 0 or less).
int RankIconCounts(int32_t value, int counts[4]);
// 15 pixels per icon; 0 for a missing person or a value of 0 or less.
int RankIconsWidth(int32_t value);

// The bytes the pictures of every state icon cache hold, and their budget (kStateIconBudget
// unless set): a picture's size is not bounded by its format, so a picture read past the
// budget is refused and its type draws no icon.
size_t StateIconBytes();
constexpr size_t kStateIconBudget = size_t{1} << 20;
void SetStateIconBudget(size_t bytes);

// The small and big pictures of the state types ("menu/pic/state/small/%04d.tcb" by the
// type's state id, the default picture when missing), loaded when a type is first drawn
// and again when its state id changes.
class StateIconCache {
public:
    static constexpr int kTypes = 50;
    StateIconCache() = default;
    ~StateIconCache();
    StateIconCache(const StateIconCache&) = delete;
    StateIconCache& operator=(const StateIconCache&) = delete;
    // Null outside the table or when neither picture loads.
    const TcbImage* Small(int typeIndex);
    const TcbImage* Big(int typeIndex);
    // The small pictures as the person drawing reads them (refreshed for the person's states).
    const WObject* const* SmallTable(const Person& person);

private:
    const TcbImage* Get(int typeIndex, bool big);
    struct Entry {
        int32_t stateId = 0;
        TcbImage picture;
    };
    Entry small_[kTypes];
    Entry big_[kTypes];
    const WObject* table_[kTypes] = {};
};

// The status panels of the game screen that are not windows: the hero panel and its state
// icons, the selected target, the party rows, the summoned pet's bars, the map name with
// the hero's cell and the rank icons. Positions are relative to the game area's origin.
class HudPanels {
public:
    static constexpr int kPartyRows = 12;
    static constexpr int kPartyRowTop = -9;  // a row's highest picture (the occupation) from its y
    // Where the server notice's first lines found their kept pictures (DrawServerNotice).
    TextStampMemo noticeLines[8];

    // The frame pictures of the panels ("menu/main/*.tcb"); missing ones draw nothing.
    void Load();

    // The hero's timed states: end times set on first sight, ended states removed, icons in
    // two rows from x 145 with their seconds, blinking in the last 9 seconds.
    void DrawHeroStates(WCanvas* canvas, int ox, int oy, Person& hero, HeroData& data, uint32_t now);
    void DrawTarget(WCanvas* canvas, int ox, int oy, HudImages& hud, bool fullRedraw);
    // Rows laid out wholly below viewBottom (the view's last row + 1, from oy) are not drawn:
    // the view never shows them. Their round gauges still step toward their targets.
    void DrawParty(WCanvas* canvas, int ox, int oy, HudImages& hud, TeamRoster& roster, int32_t ownPlayer,
                   int viewBottom = WCanvas::kViewHeight);
    // The bars of every summoned pet that the character sheet lists (gauges: HP, maximum
    // HP, MP, maximum MP of a pet id; false for a pet the sheet does not hold).
    void DrawPetPanel(WCanvas* canvas, int ox, int oy, HudImages& hud, const HeroData& data,
                      const std::function<bool(int32_t, int32_t[4])>& gauges, bool fullRedraw);
    void DrawMapName(WCanvas* canvas, int ox, int oy, const HeroData& data, const GameMap* map, const Person* hero,
                     bool minimapShown);
    // Bars' widths are those the stats handler set (barWidth of each of HP, MP, EXP).
    void DrawHeroPanel(WCanvas* canvas, int ox, int oy, HudImages& hud, const HeroData& data, Person* hero,
                       const int barWidth[3], bool fullRedraw);
    // Once a frame the hero panel is drawn in, before it: its repaint count and the round
    // gauge's step toward the hero's HP.
    void StepHeroPanel(const HudImages& hud, const HeroData& data);
    void DrawLevelIcons(WCanvas* canvas, HudImages& hud, int32_t value, int x, int y, bool fullRedraw);
    // The button a party row shows, placed where DrawParty draws it: a compact row's expand
    // button, a full row's collapse button (beside the pet frame when a pet is out).
    StateButton& RowButton(const TeamRoster& roster, int slot, int rowY);
    // Every row button but the one under the mouse leaves its hover; a release lets go of
    // the pressed one.
    void LeaveRowButtons(const StateButton* hovered);
    void ReleaseRowButtons();

    // The text of the map name line ("map:area"), cut into the field on characters.
    static void MapNameText(char* out, size_t size, const HeroData& data, const GameMap* map, const Person* hero);
    // The target's panel name: its title or "——" for a name starting with a space; a
    // creature's name is cut before its last '('.
    static void TargetNameText(char* out, size_t size, const Person& target);
    // A gauge angle stepped toward its target: +1 up, -4 down, never past it.
    static int32_t StepGaugeAngle(int32_t shown, int32_t target);
    // 360 - hp * 360 / max, or -1 when the values are not valid (max <= 0, hp outside 0..max).
    static int32_t GaugeTargetAngle(int32_t hp, int32_t max);
    // The width a bar is cut to: full * value / max, full when max <= 0 or value >= max.
    static int CutWidth(int full, int32_t value, int32_t max);

    int32_t heroPanelMode = 0;  // 1 shows the round HP gauge
    int32_t heroShownAngle = 0, heroTargetAngle = 0;
    int32_t targetRepaint = 0, heroRepaint = 0;
    int32_t blink = 0;            // 0..23; icons hide in their last seconds while above 11
    uint8_t rankChanged = 0;
    uint8_t partySwitch = 1;      // the process-wide party panel switch
    int32_t petPanelX = 126, petPanelY = 41;
    PortraitCache bigPortraits{PortraitCache::kBig};
    PortraitCache smallPortraits{PortraitCache::kSmall};
    StateIconCache stateIcons;
    // What the last frame drew (tests and the benchmark read it).
    int partyRowsDrawn = 0;  // rows within the view
    int heroIconsDrawn = 0;
    int petBarsDrawn = 0;

    TcbImage heroStatus[2], lockStatus, lockNpcStatus, teamStatus, teamStatus2, teamPetStatus, myPetStatus,
        heroExpStatus, shinePoint, leaderMark, expandButton, collapseButton;
    TcbImage occupations[5];

private:
    // A bar cut to a width, kept by the row or pet that draws it: bars shared by several
    // rows of different widths would otherwise be cut again for each row every frame.
    struct CutCopy {
        WAlphaBitmap bitmap;
        int width = -1;
        const uint8_t* source = nullptr;
    };
    struct PartyCanvas;
    struct PartyKey;
    template <typename Painter>
    int PaintParty(Painter& paint, int ox, int oy, const TeamRoster& roster, const PartyRowLayout& rows,
                   Person* const* inView, const int32_t* gauges, int viewBottom);
    WCanvas::Kept partyKept_;
    struct HeroCanvas;
    struct HeroKey;
    // The hero panel's draws: the panel (part 0) or the experience bar (1).
    template <typename Painter>
    void PaintHeroPanel(Painter& paint, int part, int ox, int oy, const HudImages& hud, const HeroData& data,
                        const Person* hero, const int barWidth[3]);
    WCanvas::Kept heroKept_[2];
    static constexpr int kPets = 4;  // HeroData::kPets
    static constexpr int kHeroStates = 20;  // Person::kStates
    // A bar of the HUD cut to a width into its working copy (rebuilt only when it changes).
    WAlphaBitmap* CutBar(HudImages& hud, int bar, int width);
    // The same cut into a copy of the caller's (rebuilt when the width or the source differs).
    static WAlphaBitmap* CutInto(const HudImages::Bar& bar, CutCopy& copy, int width);
    // The round gauge of a source picture greyed by the angle (rebuilt by the caller).
    int cutWidth_[HudImages::kBarCount] = {};
    bool cutMade_[HudImages::kBarCount] = {};
    WAlphaBitmap heroGauge_;
    WAlphaBitmap partyGauges_[kPartyRows];
    CutCopy partyHpCuts_[kPartyRows], partyPetCuts_[kPartyRows];
    CutCopy petHpCuts_[kPets], petMpCuts_[kPets];
    int32_t partyGaugeAngle_[kPartyRows] = {};
    int32_t heroGaugeAngle_ = -1;
    bool heroGaugeMoved_ = false;  // the last step moved the round gauge
    std::unique_ptr<StateButton> rowButtons_[kPartyRows][2];  // [slot][display mode]
    PortraitCache::Memo partyPortraits_[kPartyRows], heroPortrait_;
    KeptShadowedText heroName_, heroLevel_, targetName_, mapLine_, partyNames_[kPartyRows];
    // The hero's state clocks, by the state's place in its list, and the counted state's stack.
    KeptShadowedText stateSeconds_[kHeroStates], stateStack_;
    // The map line as last made and the bytes it was made from.
    struct MapLineKey {
        bool made = false, hasArea = false;
        char mapName[20] = {};
        char areaName[100] = {};
        char line[64] = {};
    } mapLineKey_;
    // The hero's cell beside the map name: its text as last written, and the text and its
    // two black copies.
    bool cellMade_ = false;
    int32_t cellX_ = 0, cellY_ = 0;
    char cellText_[32] = {};
    KeptText cell_[3];
};
