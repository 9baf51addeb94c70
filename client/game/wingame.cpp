#include "game/wingame.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/randomtable.h"
#include "core/textconv.h"
#include "core/unhandled.h"
#include "core/wordfilter.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wmsg.h"
#include "game/firsttips.h"
#include "game/followpath.h"
#include "game/hudbuttons.h"
#include "game/otherswnd.h"
#include "game/settingwnd.h"
#include "game/worldmapwnd.h"
#include "game/dakmap.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/gamescreenparts.h"
#include "ui/inputfocus.h"
#include "ui/linktag.h"
#include "ui/messagelog.h"
#include "ui/noticebox.h"
#include "ui/tooltip.h"
#include "world/appearance.h"
#include "world/charorder.h"
#include "world/gamemap.h"
#include "world/mapobjects.h"
#include "world/pathsearch.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/personaction.h"

GameScreenPointerState g_GameScreenPointers;
int32_t MouseButtonConvention = 0;

// Windows of the libraries above, reached by their table rows.
class AutoReplyWnd;
class HairChangeWnd;
class PetCmdWnd;
class UIMakerWnd;

namespace {

constexpr const char* kWinGameConfig = "\\kq.ini";

// The display names of the nine chat channels, by channel index.
constexpr const char* kChannelNames[WinGame::kChannels] = {"当前频道", "世界频道", "交易频道", "国家频道", "职业频道",
                                                           "部落频道", "队伍频道", "谣言频道", "VIP频道"};
// The six channel slots at start: command word, label and the channel index it selects.
constexpr const char* kChannelLabels[WinGame::kChannelSlots] = {"当前", "职业", "帮会", "谣言", "世界", "队伍"};
constexpr int32_t kChannelTargets[WinGame::kChannelSlots] = {0, 4, 5, 7, 1, 6};

// Windows a lost connection leaves as they are: they keep state of their own across a
// new login, or are no windows of the session.
constexpr WindowClassId kKeptOnReset[] = {WindowClassIdOf<AutoReplyWnd>(), WindowClassIdOf<PetCmdWnd>(),
                                          WindowClassIdOf<HairChangeWnd>(), WindowClassIdOf<UIMakerWnd>(),
                                          WindowClassIdOf<WorldMapWnd>(),   WindowClassIdOf<DakMap>()};

// Each emitter of the winter scene: its Init step and LoadImages (count, first).
struct EmitterSetup {
    int step, count, first;
};
constexpr EmitterSetup kEmitters[6] = {{360, 1, 2}, {30, 2, 0}, {160, 1, 2}, {60, 1, 2}, {18, 1, 2}, {36, 1, 2}};

// A switch read as text and taken as a decimal number (0 when it starts with none; a
// number beyond the int range is held at its end).
int ReadSwitch(const char* section, const char* key, const char* fallback) {
    char text[32];
    GetPrivateProfileStringA(section, key, fallback, text, sizeof text, kWinGameConfig);
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text) return 0;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Enter in the whisper-target box: the number stays, typing goes back to the chat line.
void OnWhisperTargetEnter(const char*, void* user) {
    if (WinGame* game = static_cast<WinGame*>(user); game != nullptr && game->chat.whisperTarget) game->chat.whisperTarget->focus = 0;
    ReleaseInputFocus();
}

}  // namespace

WinGame::WinGame(void*, int x0, int y0, int w, int h) : GameWindowBase(x0, y0, w, h) {
    // The object images and the draw order, then the map of the scene. The ground
    // pre-render worker that reads them is handed over with AdoptWorker and ends before
    // they go.
    if (g_MapObjectImages == nullptr) {
        objectImages = std::make_unique<MapObjectImages>();
        g_MapObjectImages = objectImages.get();
    }
    if (g_CharDrawOrder == nullptr) {
        drawOrder = std::make_unique<CharDrawOrder>();
        g_CharDrawOrder = drawOrder.get();
    }
    map = std::make_unique<GameMap>();
    g_GameMap = map.get();
    g_PersonDrawing = &personDrawing;
    personDrawing.roster = &roster;

    targetArea.cellImage.Load("menu/share/block.tcb");

    randomTable = std::make_unique<RandomTable>();
    randomTable->SetRange(-32768, 32767);

    ReadSwitches();
    settings.LoadLocal();

    // The emote table exists from the start (the chat displays draw with it); its
    // pictures load once the first login key arrives.
    emotes = std::make_unique<EmoteTable>();
    MakeChatControls();

    const bool shareOpened = WFile::OpenDataFile("menu/share.dat") == 0;
    const bool mainOpened = WFile::OpenDataFile("menu/main.dat") == 0;
    LoadSkillCosts(stores.skillCosts, "menu/main/cashexp.biao");

    chat.notice = std::make_unique<TimedNoticeBox>(this, 0, 0, 0, 0);
    hud.LoadBlindArea();
    hud.LoadMarkers();
    hud.LoadBars();
    const HudImages::BarId fullBars[3] = {HudImages::kHeroHp, HudImages::kHeroMp, HudImages::kHeroExp};
    for (int b = 0; b < 3; ++b) {
        const HudImages::Bar& bar = hud.bars[fullBars[b]];
        if (bar.loaded && bar.full.GetW() > 0) hudState.barFullWidth[b] = bar.full.GetW();
    }

    // The chat display and the second text display, as wide as [LOGIN] maxchar allows.
    const int chatWidth = switches.maxChar * 14;
    chat.log = std::make_unique<ChatLogBox>(this, 35, 462, chatWidth, 100, emotes.get());
    chat.log->SetCapacity(300, 300);
    chat.log->SetTopLine(6);
    g_GameChatLog = chat.log.get();
    chat.panelMode = 6;
    chat.messageLog = std::make_unique<MessageLogBox>(this, 24, 64, chatWidth, 80, emotes.get());
    chat.messageLog->SetCapacity(4, 300);
    chat.messageLog->fade = 1;
    x = y = 0;
    if (homeX == kUnplaced) homeX = 0;
    if (homeY == kUnplaced) homeY = 0;
    // A new screen draws the hero in its place until state 9024 arrives again.
    TheHeroView().heroCellsState = 0;

    chat.othersBarY = windows.Get<OthersWnd>().y;

    MakeChannelTables();
    hud.LoadChannelHighlight();

    for (WhisperEntry& e : chat.whisperRing) e.playerId = 0;
    chat.whisperHead = 1;
    chat.whisperCursor = 1;

    bag = std::make_unique<Bag>();
    bag->AttachHotkeyBar(&hotkeys);
    bag->AttachSkills(&skills);
    hotkeys.Attach(bag.get(), &cursor, &skills, this);
    hotkeys.LoadImages();
    tooltip = std::make_unique<TooltipBox>(this, 0, 0, 0, 0);
    windowContext.cursor_ = &cursor;
    windowContext.tooltip_ = tooltip.get();
    windowContext.stores_ = &stores;
    windowContext.panels_ = &panelAnswers;
    MakeEagerWindows();

    // The HUD's buttons are built between the two registrations of the HUD packs.
    if (shareOpened) WFile::CloseDataFile("menu/share.dat");
    if (mainOpened) WFile::CloseDataFile("menu/main.dat");
    const bool shareAgain = WFile::OpenDataFile("menu/share.dat") == 0;
    const bool mainAgain = WFile::OpenDataFile("menu/main.dat") == 0;
    shareRegistered_ = shareAgain;
    hudButtons = std::make_unique<HudButtons>(*this);

    emitterCount = 0;
    ActiveWindowStack().Clear();
    hudState.shortcutPage = 0;
    hudState.partyPanelShown = 0;
    // The others bar stands beside the chat display from the start.
    if (OthersWnd* others = windows.Find<OthersWnd>()) others->Show(true);

    hud.LoadItemFrames();
    itemBagRegistered_ = WFile::OpenOptionalDataFile("item/bag.dat") == 0;
    itemBigRegistered_ = WFile::OpenOptionalDataFile("item/big.dat") == 0;
    hud.LoadMagicPair();

    groundCanvas[0] = canvasPool.Take();
    groundCanvas[1] = canvasPool.Take();
    currentGroundCanvas = 0;
    StartGroundLayer();

    hud.LoadMinimapBitmaps();
    hud.LoadMinimapImages();
    hud.LoadPersonEffects();
    hud.LoadWordFrames();
    tooltip->frame = &hud.TooltipFrameSet();

    hudState.serverNoticeText[0] = 0;
    chat.pendingSystemText[0] = 0;
    hudState.monsterLabels = 1;
    chat.displayShown = 1;
    fullRedraw = 1;
    hud.LoadFreezeMarks();

    walk.throttle = timeGetTime() - 250;
    CopyField(hudState.lootModeText, sizeof hudState.lootModeText, "自由拣取");
    CopyField(hudState.lootColourText, sizeof hudState.lootColourText, "蓝色");
    for (int32_t& f : hudState.centreTextFade) f = 0;
    hud.LoadKeyBitmap();
    hudButtons->Create();
    panels.Load();
    targetArea.cellImage.Load("menu/share/block.tcb");

    // The chat list masks received chat lines, names and messages.
    const bool chatOpened = WFile::OpenDataFile("menu/chatwnd.dat") == 0;
    chat.filter = std::make_unique<BanWordFilter>("menu/chatwnd/banstr.dat");
    if (chatOpened) WFile::CloseDataFile("menu/chatwnd.dat");
    if (mainAgain) WFile::CloseDataFile("menu/main.dat");

    // The toolkit's controls reach these parts while the screen exists.
    g_GameScreenParts = {&cursor, tooltip.get(), chat.log.get(), chat.notice.get(), emotes.get()};
    // A new screen's chat line is closed and leaves the keys to the game, whatever a box
    // released before it (outside a game a released box gives the keys to the chat line).
    SetGameChatLine(GameChatLine::kClosed);
    SetChatLineFocus(false);
    PendingDialogFlag = 0;
    g_GameSound.shown = active_;
}

void WinGame::ReadSwitches() {
    switches.noDraw = ReadSwitch("LOGIN", "NoDraw", "0");
    switches.cmd = ReadSwitch("LOGIN", "cmd", "0");
    chat.channelIndex = ReadSwitch("channelsetting", "channelsetting", "0");
    switches.useUiMaker = ReadSwitch("LOGIN", "useuimaker", "0");
    switches.useChatFirst = ReadSwitch("LOGIN", "UseChatFirst", "0");
    LoadTutorialFlags(*this);
    // At least 10 characters; at most what fits between the display's left edge and the
    // view's right edge (a larger number would only overflow the width).
    const int maxChar = ReadSwitch("LOGIN", "maxchar", "23");
    switches.maxChar = std::clamp(maxChar, 10, kMaxChatChars);
    map->ground.noDraw = switches.noDraw != 0 ? 1 : 0;
}

void WinGame::MakeChatControls() {
    chat.edit = std::make_unique<ChatEditBox>(this, 102, 570, 240, 16);
    chat.edit->SetEnterFunction([this](const char* line) { RunChatLine(line); });
    chat.edit->focus = 0;
    chat.edit->SetMaxLength(200);
    chat.editHomeY = chat.edit->rect.y;
}

void WinGame::MakeChannelTables() {
    for (int i = 0; i < kChannels; ++i) {
        chat.channelNames[i] = std::make_unique<char[]>(10);
        CopyField(chat.channelNames[i].get(), 10, ToDisplayText(kChannelNames[i]));
    }
    chat.whisperTarget = std::make_unique<EditBox>(this, 33, 570, 35, 18, 1);
    chat.whisperTarget->SetEnterFunction(OnWhisperTargetEnter, this);
    chat.whisperTarget->Clear();
    for (int i = 0; i < kChannelSlots; ++i) {
        chat.channelPrefixes[i] = kChatChannelVerbs[i];
        chat.channelCallbacks[i] = kChannelTargets[i];
        CopyField(chat.channelLabels[i], sizeof chat.channelLabels[i], kChannelLabels[i]);
    }
    chat.channel = chat.channelIndex;
    SwapChannelSlot(chat.channelIndex);
}

void WinGame::MakeEagerWindows() {
    // The window places itself; the program's game screen makes its own eager windows.
    windows.Get<SettingWnd>();
}

WinGame::~WinGame() {
    const bool current = g_GameScreenParts.cursor == &cursor;
    if (current) {
        g_GameScreenParts = {};
        g_GameSound = {};
    }
    // Nothing a worker reads may go before every worker has ended.
    StopWorkers();
    navigation.reset();
    // The person drawing borrows nothing of this screen any more.
    if (g_PersonDrawing == &personDrawing) g_PersonDrawing = nullptr;

    // No window of this screen stays reachable from the process-wide input state, and the
    // chat line, which goes with the screen, gives the keys back.
    StackHideAll(ActiveWindowStack());
    ActiveWindowStack().Clear();
    EndWindowDrag();
    g_WindowDrag = {};
    ReleaseInputFocus();
    SetChatLineFocus(false);
    if (current) SetGameChatLine(GameChatLine::kNone);
    if (tooltip) tooltip->SetHoverOwner(nullptr);

    randomTable.reset();
    chat.whisperTarget.reset();
    chat.edit.reset();
    if (g_GameChatLog == chat.log.get()) g_GameChatLog = nullptr;
    chat.log.reset();
    chat.messageLog.reset();
    chat.filter.reset();
    chat.notice.reset();
    bag.reset();
    tooltip.reset();
    canvasPool.Give(groundCanvas[0]);
    canvasPool.Give(groundCanvas[1]);
    groundCanvas[0] = groundCanvas[1] = nullptr;
    hudState.banners.clear();

    windows.DeleteAll();
    emitters.reset();
    emitterCount = 0;
    deerCar.reset();

    pathSearch.reset();
    for (auto& name : chat.channelNames) name.reset();
    emotes.reset();

    if (itemBagRegistered_) WFile::CloseDataFile("item/bag.dat");
    if (itemBigRegistered_) WFile::CloseDataFile("item/big.dat");
    if (shareRegistered_) WFile::CloseDataFile("menu/share.dat");
    if (g_GameMap == map.get()) g_GameMap = nullptr;
    if (objectImages && g_MapObjectImages == objectImages.get()) g_MapObjectImages = nullptr;
    if (drawOrder && g_CharDrawOrder == drawOrder.get()) g_CharDrawOrder = nullptr;
    // The remaining members (the cursor, the pictures, the map last) go in reverse order
    // of declaration.
}

void WinGame::AdoptWorker(std::unique_ptr<GameScreenWorker> worker) {
    if (worker) workers_.push_back(std::move(worker));
}

void WinGame::StopWorkers() {
    for (auto& w : workers_) w->StopAndJoin();
    workers_.clear();
}

// ---- the window-base part ----

void WinGame::Show(bool on) {
    active_ = on;
    g_GameSound.shown = on;
    if (!on) {
        // Hiding the screen ends typing in its chat line.
        OpenChatLine(false);
        chat.edit->focus = 0;
        // The button column comes back home at rest for the next game.
        frame.hudButtons = HudSlide{};
        if (hudButtons) {
            for (int k = 0; k < HudButtons::kWindowButtons; ++k)
                if (StateButton* b = hudButtons->windowButton(k)) b->state = kButtonNormal;
            for (int k = 0; k < HudButtons::kSecondaries; ++k)
                if (ImageButton* b = hudButtons->secondary(k)) b->state = kButtonNormal;
        }
    }
    fullRedraw = 1;
    dirty = 1;
}

void WinGame::StepFrame() {
    if (emotes) emotes->Step();
    // Only a shown screen draws its frame; its windows move as often as they are drawn.
    if (active_) StepWindows(timeGetTime());
    // The figure cache is filled by the world, which cannot reach the notice box.
    if (TakeAnimationCacheFullNotice() && chat.notice) chat.notice->SetText(kAnimationCacheFullNotice);
    // The hero's step into a new area names it in the notice box and the centre of the screen.
    if (HeroView& view = TheHeroView(); view.areaNoticePending != 0) {
        view.areaNoticePending = 0;
        if (map && map->currentArea > 0 && map->currentAreaName[0] != 0) {
            // The stored name is already display text; the notice box converts its own.
            const int area = std::min<int>(map->currentArea, GameMap::kAreaNames);
            if (chat.notice) chat.notice->SetText(map->areaNames[area - 1]);
            SetCentreBanner(map->currentAreaName);
        }
    }
}

void WinGame::StepWindows(uint32_t now) {
    skills.UpdateCooldowns(now);
    if (bag) bag->ExpireCooldowns(now);
    // The windows the frame draws, as DrawFrameWindows picks them.
    GameWindowBase* petCommands = windows.FindAsBase<PetCmdWnd>();
    OpenWindowStack& stack = ActiveWindowStack();
    for (int i = 0; i < stack.count; ++i) {
        GameWindowBase* w = stack.entries[i];
        if (w != nullptr && w != petCommands && w->IsVisible()) w->StepFrame(now);
    }
    if (petCommands != nullptr && petCommands->IsVisible()) petCommands->StepFrame(now);
    if (g_HeroData != nullptr) panels.StepHeroPanel(hud, *g_HeroData);
    if (hudButtons) hudButtons->shortcutBar.Step();
    marquee.FrameStep();
    marquee.Prepare(g_AppFonts != nullptr ? g_AppFonts->Get(kAppFontDefault) : nullptr);
}

void WinGame::ScrollChatDisplay(int how) {
    // The maps take the whole screen; the wheel there is not the chat's.
    if (FullScreenMapShown()) return;
    if (how == 0) {
        chat.log->ScrollDown();
    } else if (how == 1) {
        panels.partySwitch = 1;
        chat.log->ScrollUp();
    } else if (how == 2) {
        panels.partySwitch = 1;
        chat.log->ScrollToNewest();
    }
    chat.log->newText = 1;
}

// ---- construction's companions ----

void WinGame::SwapChannelSlot(int i) {
    const int last = kChannelSlots - 1;
    if (i < 0 || i >= last) return;
    std::swap(chat.channelPrefixes[i], chat.channelPrefixes[last]);
    std::swap(chat.channelCallbacks[i], chat.channelCallbacks[last]);
    char label[10];
    std::memcpy(label, chat.channelLabels[i], sizeof label);
    std::memcpy(chat.channelLabels[i], chat.channelLabels[last], sizeof label);
    std::memcpy(chat.channelLabels[last], label, sizeof label);
}

int WinGame::ScreenToWorldX(int sx) const {
    const int heroX = OwnPerson != nullptr ? OwnPerson->x : 0;
    return heroX * 48 + sx - 406 - map->heroPixelX;
}

int WinGame::ScreenToWorldY(int sy) const {
    const int heroY = OwnPerson != nullptr ? OwnPerson->y : 0;
    return map->heroPixelY + heroY * 32 - sy + 318;
}

void WinGame::ResetGameScreen() {
    chat.log->Clear();
    chat.messageLog->Clear();
    hudState.serverNoticeText[0] = 0;
    chat.pendingSystemText[0] = 0;
    cursor.CancelMode();
    cursor.ClearHeld();
    hotkeys.Reset();
    stores.Clear();

    for (WhisperEntry& e : chat.whisperRing) e.playerId = 0;
    chat.whisperHead = 0;
    hudState.monsterLabels = 1;
    viewCounter = 0;
    for (int32_t& f : hudState.centreTextFade) f = 0;
    frame = GameFrameState();
    PendingDialogFlag = 0;
    mail.waiting = 1;
    othersBarFlag = 0;

    bag->Clear();
    hudState.banners.clear();
    roster.Clear();
    EmptyScene();

    skills.Reset();
    windows.ResetAllExcept(kKeptOnReset, sizeof kKeptOnReset / sizeof kKeptOnReset[0]);
    if (WorldMapWnd* world = windows.Find<WorldMapWnd>()) world->ResetPath();

    hudState.partyPanelShown = 0;
    hudState.partyPanelExtended = 0;
    hudState.shortcutPage = 0;
    hudState.minimapSecondStep = 0;
    fullRedraw = 1;
    hudState.playersShown = 1;
    hudState.skillBarShown = 1;
    hudState.extraButtons = 5;
    // The contacts start over, so the mail button and its blink go with them.
    mail.flag = 0;
    mail.forced = 0;
    if (hudButtons) hudButtons->mailNotice = 0;

    // Every window hides, stacked or not; then the others bar stands alone.
    StackHideAll(ActiveWindowStack());
    windows.HideAll();
    ActiveWindowStack().Clear();
    if (OthersWnd* others = windows.Find<OthersWnd>()) others->Show(true);

    hudState.minimapShown = 1;
    chat.displayShown = 1;
    dispatcherFlag = 0;
    TheHeroView().heroCellsState = 0;

    // The button column leaves the way its hide button sends it (the bars stood at rest above).
    frame.hudButtons.hiding = 1;

    hudState.selectedPartyMember = -1;
    hudState.lootColourText[0] = 0;
    CopyField(hudState.lootModeText, sizeof hudState.lootModeText, "自由拣取");
    if (hudButtons) hudButtons->MoveMapButtons(false);
}

void WinGame::UpdateSeasonalEffect() {
    if (g_HeroData == nullptr || g_HeroData->mapNumber != 104) return;
    std::time_t now = CalendarTime();
    std::tm local = {};
    localtime_r(&now, &local);
    if (local.tm_mon != 11 || local.tm_mday < 24) return;
    if (!deerCar) deerCar = std::make_unique<DeerCarEffect>();
    emitterCount = 6;
    if (emitters) return;
    emitters = std::make_unique<ParticleEmitter[]>(6);
    for (int i = 0; i < 6; ++i) {
        ParticleEmitter& e = emitters[i];
        e.Init(kEmitters[i].step, 2);
        e.LoadImages(kEmitters[i].count, kEmitters[i].first);
        e.Start();
        e.Spawn();
    }
}

bool WinGame::SetTeamPanelVisible(bool shown) {
    const bool previous = hudState.partyPanelShown != 0;
    if (previous != shown) fullRedraw = 1;
    if (!previous && shown) PlaySoundEffect(1102);
    hudState.partyPanelShown = shown ? 1 : 0;
    if (!shown) hudState.partyPanelExtended = 0;
    return previous;
}

void WinGame::EmptyScene() {
    // Nothing of the lost session stays filed: every person in view leaves it (its record
    // becomes free), the own person leaves the map, and the ground effects and the
    // ambient creatures go with them. The next session's scene messages fill them anew.
    for (Person* p : PersonTable) {
        if (p == nullptr) continue;
        ForgetAmbientPerson(p);
        RemovePersonFromView(p);
    }
    if (OwnPerson != nullptr) UnfilePersonFromMap(OwnPerson);
    PlacedEffects().Clear();
    map->ClearTileIndex();
    g_GameScreenPointers = {};
}

int32_t WinGame::UpdateActionClock() { return g_Session.UpdateActionClock(); }

void WinGame::SetBarWidth(Bar bar, int width) {
    int full = hudState.barFullWidth[bar];
    if (width < 0) width = 0;
    if (width > full) width = full;
    hudState.barWidth[bar] = width;
    ++hudState.barBuilds[bar];
}

void WinGame::AddBanner(int32_t kind, int32_t value, uint32_t arrival, const char* text) {
    if (hudState.banners.size() >= kMaxBanners) hudState.banners.erase(hudState.banners.begin());
    BannerEntry entry = {kind, value, arrival, {}};
    CopyField(entry.text, sizeof entry.text, text);
    hudState.banners.push_back(entry);
}

