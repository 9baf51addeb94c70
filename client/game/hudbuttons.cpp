/*
 * Builds the screen's clickable buttons from two fixed tables, then hit-tests, hovers and draws
 * them at positions shifted by the slides kept in the game's frame state. Create has to run first,
 * since it loads the pictures and hands the minimap its marks. A press goes through Press to the
 * button's OnMouseDown, and the callbacks then change flags in the shared game state.
 * SecondaryShown reads those flags back to decide which of two buttons on one spot is live, so
 * pressing, hovering and drawing agree. The callbacks start slides by setting flags and start
 * offsets; the offsets are not advanced here.
 */
#include "game/hudbuttons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wprim.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "world/personaction.h"

namespace {

// The folder name put into the picture paths, as in "menu/main/blue/up.tca".
constexpr const char* kSkin = "blue";

// Turns a member function, fixed at compile time, into a plain function that takes the object as a
// void pointer. SetClick must therefore be given this HudButtons as its context, or the cast is
// wrong.
template <void (HudButtons::*F)()>
void Call(void* hud) {
    (static_cast<HudButtons*>(hud)->*F)();
}

// The image is a base path for LoadImages, not a full file name, so it has no extension here.
struct WindowButtonRow {
    const char* tooltip;
    const char* image;
};
// Rows are looked up by WindowButton value, so their order must follow that enum; row 6 has to
// stay the team button because kTeam is 6.
const WindowButtonRow kWindowRows[HudButtons::kWindowButtons] = {
    {"人物属性(C)", "prop"}, {"道具(I)", "item"},   {"技能(T)", "skill"},
    {"宠物(R)", "pet"},      {"任务(Q)", "quest"},  {"好友(F)", "friend"},
    {"组队(P)", "team"},     {"部落(B)", "org"},    {"帮助(H)", "help"},
};

// Position, tooltip, picture (a bare file name lies in the skin's folder) and callback.
struct SecondaryRow {
    // The position at creation, in game screen coordinates before the display offset is added.
    int x, y;
    const char* tooltip;
    const char* image;
    // Null leaves the button without a callback from Create; mail, GM help and the NPC finder are
    // such rows.
    ButtonClickFn click;
};
// Rows are indexed by the Secondary enum and must keep its order. Show and hide twins share one
// position, for example both skill toggles at (777, 575), and SecondaryShown lets one of the two
// through at a time.
const SecondaryRow kSecondaryRows[HudButtons::kSecondaries] = {
    {720, 176, "", "menu/main/mail.tca", nullptr},
    {752, 553, "上页", "up2.tca", &Call<&HudButtons::OnShortcutPageUp>},
    {752, 569, "下页", "down2.tca", &Call<&HudButtons::OnShortcutPageDown>},
    {777, 575, "显示技能", "up.tca", &Call<&HudButtons::OnSkillBarToggle>},
    {777, 575, "隐藏技能", "down.tca", &Call<&HudButtons::OnSkillBarToggle>},
    {777, 543, "隐藏按钮\n (W)", "hide.tca", &Call<&HudButtons::OnHideHudButtons>},
    {777, 543, "显示按钮\n (W)", "show.tca", &Call<&HudButtons::OnShowHudButtons>},
    {65, 568, "", "btnchannel.tca", &Call<&HudButtons::OnChannelButton>},
    {670, 26, "关闭小地图", "mapbtnup.tca", &Call<&HudButtons::OnMiniMapCloseButton>},
    {772, 26, "GM帮助", "menu/main/gm.tca", nullptr},
    {670, 40, "查找NPC(S)", "menu/main/findnpc.tca", nullptr},
    {670, 26, "打开小地图", "mapbtndown.tca", &Call<&HudButtons::OnMiniMapOpenButton>},
    {662, 112, "隐藏人物(F11)", "hideplayer.tca", &Call<&HudButtons::OnTogglePlayersButton>},
    {662, 112, "显示人物(F11)", "showplayer.tca", &Call<&HudButtons::OnTogglePlayersButton>},
    {628, 2, "", "showpetex.tca", &Call<&HudButtons::OnShowPetPanelButton>},
    {628, 2, "", "hidepetex.tca", &Call<&HudButtons::OnHidePetPanelButton>},
    {785, 26, "区域地图\nD", "worldmap.tca", &Call<&HudButtons::OnWorldMapButton>},
};

// The book answers presses from x 720 to 799 and y 276 to 355, whatever the size of its picture.
constexpr int kBookX = 720, kBookY = 276, kBookSize = 80;

// Tests the rectangle moved by (dx, dy), so a sliding button is met where it is drawn. The right
// and bottom edges are outside: a width of 20 at x 100 covers 100 to 119, and touching buttons
// never both claim a point.
bool Within(const WidgetRect& r, int dx, int dy, int x, int y) {
    return x >= r.x + dx && x < r.x + dx + r.width && y >= r.y + dy && y < r.y + dy + r.height;
}


// A picture that failed to load is skipped, so callers can draw stills without checking them.
void HudButtonsDrawImage(WCanvas* canvas, const TcbImage& image, int x, int y, uint32_t alpha = 255) {
    if (!image.IsLoaded()) return;
    DrawSpriteAlpha(canvas, image.sprite, x, y, alpha);
}

}  // namespace

// Keeps a reference to the game, which must outlive this object; no button exists until Create.
HudButtons::HudButtons(WinGame& game) : game_(game) {}
HudButtons::~HudButtons() = default;

// May be called again: buttons that already exist are kept with their position and state, while
// the still pictures are loaded anew.
void HudButtons::Create() {
    // A result of 0 counts as opened by this call, and it is remembered so that the end closes
    // just the packs opened here.
    const bool shareOpened = WFile::OpenDataFile("menu/share.dat") == 0;
    const bool mainOpened = WFile::OpenDataFile("menu/main.dat") == 0;
    char path[128];
    // While the column is sliding, the home rows are left as they were instead of being recorded.
    const bool sliding = game_.frame.hudButtons.hiding || game_.frame.hudButtons.showing;
    for (int k = 0; k < kWindowButtons; ++k) {
        if (windows_[k]) continue;
        // The column runs downward in steps of 30 pixels: button 0 at y 240, button 8 at y 480.
        auto b = std::make_unique<MultiImageButton>(nullptr, 776, 240 + 30 * k, 0, 0, 4, nullptr, nullptr, 0, 0, 0, 0, 0);
        std::snprintf(path, sizeof path, "menu/main/%s/%s", kSkin, kWindowRows[k].image);
        b->LoadImages(path);
        b->SetTooltip(kWindowRows[k].tooltip);
        if (k == kTeam) b->SetClick(&Call<&HudButtons::OnTeamButton>, this);
        if (!sliding) homeY[k] = b->rect.y;
        windows_[k] = std::move(b);
    }
    for (int k = 0; k < kSecondaries; ++k) {
        if (secondaries_[k]) continue;
        const SecondaryRow& row = kSecondaryRows[k];
        // Width and height start at 0 and no size is set here; hit tests read the rectangle later,
        // after SetImage has been given the picture.
        auto b = std::make_unique<ImageButton>(nullptr, row.x, row.y, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0);
        if (std::strchr(row.image, '/') != nullptr) std::snprintf(path, sizeof path, "%s", row.image);
        else std::snprintf(path, sizeof path, "menu/main/%s/%s", kSkin, row.image);
        b->SetImage(path);
        b->SetTooltip(row.tooltip);
        if (row.click != nullptr) b->SetClick(row.click, this);
        secondaries_[k] = std::move(b);
    }
    book.Load("menu/main/openbook.tca");

    std::snprintf(path, sizeof path, "menu/main/%s/n_act_chat.tcb", kSkin);
    inputFrame.Load(path);
    std::snprintf(path, sizeof path, "menu/main/%s/act_chat.tcb", kSkin);
    inputFrameActive.Load(path);
    std::snprintf(path, sizeof path, "menu/main/%s/channelframe.tcb", kSkin);
    channelFrame.Load(path);
    std::snprintf(path, sizeof path, "menu/main/map/%s/mapcircle.tcb", kSkin);
    mapCircle.Load(path);
    std::snprintf(path, sizeof path, "menu/main/map/%s/mapframe.tcb", kSkin);
    mapFrame.Load(path);
    std::snprintf(path, sizeof path, "menu/main/%s/1_0.tcb", kSkin);
    barFrame.Load(path);

    // The minimap is given addresses of images owned by the game's HUD set, so that set must stay
    // in place as long as the minimap uses them.
    const HudImages& hud = game_.hud;
    const HudImages::Bar& mask = hud.bars[HudImages::kMaskRound];
    // Without a loaded mask the minimap gets null rather than the address of an empty picture.
    minimap.SetMask(mask.loaded ? &mask.full : nullptr);
    minimap.jumpMark = &hud.jumpPos;
    minimap.npcMark = &hud.npcMarkers[0];
    minimap.tribeBaseMark = &hud.orgPos1;
    minimap.tribeMark = &hud.orgPos2;
    minimap.petMark = &hud.mapPink;
    minimap.markerMark = &hud.mapYellow;
    minimap.partyMark = &hud.matePos;
    minimap.heroMark = &hud.heroPos;

    // The packs stay open until here because the loads above read from them.
    if (shareOpened) WFile::CloseDataFile("menu/share.dat");
    if (mainOpened) WFile::CloseDataFile("menu/main.dat");
}

// ---- window buttons ----

void HudButtons::OnTeamButton() {
    // The button is a toggle: in invite mode it starts the ending mode, in any other mode it
    // starts inviting. Frame 0 begins the new mode's animation from its start.
    const CursorMode mode = game_.cursor.Is(CursorMode::kInvite) ? CursorMode::kInviteEnd : CursorMode::kInviteStart;
    game_.cursor.SetMode(mode);
    game_.cursor.SetModeFrame(mode, 0);
    PendingDialogFlag = 0;
}

// ---- secondary buttons ----

void HudButtons::OnShortcutPageUp() {
    // Pages run from 0 to 3 and wrap, so going up from 0 gives 3; a negative value also lands on
    // 3.
    game_.hudState.shortcutPage = game_.hudState.shortcutPage <= 0 ? 3 : game_.hudState.shortcutPage - 1;
    shortcutBarChanged = 1;
}

void HudButtons::OnShortcutPageDown() {
    // The wrap the other way: going down from 3, or from anything above it, gives 0.
    game_.hudState.shortcutPage = game_.hudState.shortcutPage >= 3 ? 0 : game_.hudState.shortcutPage + 1;
    shortcutBarChanged = 1;
}

void HudButtons::OnSkillBarToggle() {
    // For this bar state 0 means hidden, the reverse of the button column, where state 0 means in
    // place.
    HudSlide& s = game_.frame.skillBar;
    // A press during a slide is dropped, since restarting would make the offset jump.
    if (s.hiding || s.showing) return;
    if (s.state == 0) {
        s.showing = 1;
        // Showing starts 60 pixels down and hiding starts at 0. The two page buttons add the same
        // offset to their y, so they ride along with the bar.
        s.offset = 60;
    } else {
        s.hiding = 1;
        s.offset = 0;
    }
}

void HudButtons::OnHideHudButtons() {
    HudSlide& s = game_.frame.hudButtons;
    // State 1 means the column is already away. This and the slide check keep hiding and showing
    // from being set together.
    if (s.hiding || s.showing || s.state == 1) return;
    s.hiding = 1;
}

void HudButtons::OnShowHudButtons() {
    HudSlide& s = game_.frame.hudButtons;
    // The mirror of the hide case: nothing happens when the column is in place or moving.
    if (s.hiding || s.showing || s.state == 0) return;
    s.showing = 1;
}

void HudButtons::OnChannelButton() {
    channelMenuOpen = channelMenuOpen != 0 ? 0 : 1;
    // The hovered row is forgotten, so a reopened list does not light a row from the last time.
    channelMenuHover = -1;
    redraw = 1;
    game_.fullRedraw = 1;
}

void HudButtons::OnBookButton() {
    SendOpenDictionary();
    // Clearing the flag takes the book off the screen and ends its hit area at once.
    game_.hudState.bookFlag = 0;
}

void HudButtons::OnWorldMapButton() {
    game_.windows.Get<WorldMapWnd>().Show(true);
    // Any cursor mode in progress, such as inviting, is dropped when the map opens.
    game_.cursor.SetMode(CursorMode::kNormal);
}

void HudButtons::OnTogglePlayersButton() {
    // The flip relies on the value being 0 or 1. The hero view keeps its own copy, which must be
    // set along with it.
    game_.hudState.playersShown ^= 1;
    TheHeroView().playersShown = game_.hudState.playersShown;
}


void HudButtons::MoveMapButtons(bool hidden) {
    // The buttons are used without null checks, so Create must have run. Both player buttons move
    // together because they are twins on one spot.
    if (hidden) {
        secondaries_[kFindNpc]->SetPos(730, 26);
        secondaries_[kGmHelp]->SetPos(760, 26);
        secondaries_[kHidePlayers]->SetPos(700, 26);
        secondaries_[kShowPlayers]->SetPos(700, 26);
    } else {
        // These places differ from the table for the player buttons: they are created at (662,
        // 112), but the first call with false puts them at (685, 26).
        secondaries_[kFindNpc]->SetPos(670, 40);
        secondaries_[kGmHelp]->SetPos(772, 26);
        secondaries_[kHidePlayers]->SetPos(685, 26);
        secondaries_[kShowPlayers]->SetPos(685, 26);
    }
}

void HudButtons::ShowMailImage(int state) {
    ImageButton* b = secondaries_[kMail].get();
    // Before Create there is no mail button, and the call does nothing.
    if (b == nullptr) return;
    b->state = state;
    // The state is written directly, without a mouse event, so the button has to be marked for
    // redrawing by hand.
    b->rect.dirty = b->changed = 1;
}

void HudButtons::NudgeTeamButton(int d) {
    // Moves are relative and add up, so a nudge by d must be undone by one of -d: from (776, 420),
    // d = 2 gives (774, 418).
    if (MultiImageButton* b = windows_[kTeam].get()) b->SetPos(b->rect.x - d, b->rect.y - d);
}

void HudButtons::OnMiniMapOpenButton() {
    // The homes are set first; the branch that hides the map moves the buttons again.
    MoveMapButtons(false);
    // Each press takes one step of a cycle: full map, second step, hidden, full map. This branch
    // is the step from the second step to hidden.
    if (game_.hudState.minimapShown != 0 && game_.hudState.minimapSecondStep != 0) {
        game_.hudState.minimapShown = 0;
        MoveMapButtons(true);
        return;
    }
    // The open button is not on the screen in this state, but a call from elsewhere still advances
    // the cycle the same way.
    if (game_.hudState.minimapShown != 0) {
        game_.hudState.minimapSecondStep = 1;
    } else {
        game_.hudState.minimapShown = 1;
        game_.hudState.minimapSecondStep = 0;
    }
    redraw = 1;
}

void HudButtons::OnMiniMapCloseButton() {
    MoveMapButtons(false);
    // Follows the same three-step cycle as the open callback. The close button itself is on the
    // screen just for this first step; the other branches serve calls made in other states.
    if (game_.hudState.minimapShown != 0 && game_.hudState.minimapSecondStep == 0) {
        game_.hudState.minimapSecondStep = 1;
        redraw = 1;
    } else if (game_.hudState.minimapShown != 0) {
        game_.hudState.minimapShown = 0;
        MoveMapButtons(true);
    } else {
        game_.hudState.minimapShown = 1;
        game_.hudState.minimapSecondStep = 0;
    }
}

void HudButtons::PickChannel(int entry) {
    // Entries outside 0 to 4 are ignored and the list stays open.
    if (entry < 0 || entry >= kChannelRows) return;
    // The channel's number is its entry's place at set-up, known by its command word; the
    // quit window saves it and the next start swaps that place onto the button.
    const char* prefix = game_.chat.channelPrefixes[entry];
    // When no command word matches, or the entry has none, the chat channel keeps its old number.
    for (int n = 0; n < WinGame::kChannelSlots; ++n)
        if (prefix != nullptr && std::strcmp(prefix, kChatChannelVerbs[n]) == 0) game_.chat.channel = n;
    channelMenuOpen = 0;
    channelMenuHover = -1;
    redraw = 1;
    // The swap comes last because the command word above has to be read while the entry is still
    // in its old place.
    game_.SwapChannelSlot(entry);
}

// ---- input ----

bool HudButtons::SecondaryShown(int which) const {
    const HudSlide& bar = game_.frame.skillBar;
    const HudSlide& column = game_.frame.hudButtons;
    const bool mapShown = game_.hudState.minimapShown != 0;
    // Without hero data there are no pets, so neither pet panel button is shown.
    const bool pets = g_HeroData != nullptr && g_HeroData->petCount > 0;
    // The W toggle and the channel button sit in the chat panel and go with it.
    if (game_.chat.interfaceHidden != 0 && (which == kHideButtons || which == kShowButtons || which == kChannel))
        return false;
    switch (which) {
    // Waiting mail, or the sixth side button while unread private messages are noticed.
    case kMail: return game_.mail.flag != 0 || game_.hudState.extraButtons == 6;
    // The twins switch as soon as the bar starts to show, but when it hides they switch only once
    // its state is 0. The next case is the exact opposite, so one of the two is always there.
    case kShowSkills: return bar.state == 0 && !bar.showing;
    case kHideSkills: return !(bar.state == 0 && !bar.showing);
    // Here the twins switch when hiding begins, and switch back when the column's state returns to
    // 0.
    case kHideButtons: return column.state == 0 && !column.hiding;
    case kShowButtons: return !(column.state == 0 && !column.hiding);
    case kMapClose: return mapShown && game_.hudState.minimapSecondStep == 0;
    // The exact opposite of the close button: the open button stands for both the second step and
    // the hidden map.
    case kMapOpen: return !mapShown || game_.hudState.minimapSecondStep != 0;
    case kHidePlayers: return game_.hudState.playersShown != 0;
    case kShowPlayers: return game_.hudState.playersShown == 0;
    case kPetShow: return pets && petPanelShown == 0;
    case kPetHide: return pets && petPanelShown != 0;
    default: return true;
    }
}

bool HudButtons::Press(int x, int y) {
    // A button press clicks and takes the keyboard from the edit box that held it.
    auto press = [](auto& b) {
        PlaySoundEffect(kSoundButton);
        ReleaseInputFocus();
        b.OnMouseDown(0, 0);
        return true;
    };
    const HudSlide& column = game_.frame.hudButtons;
    // The column takes presses only at rest in place, so its rectangles are tested without an
    // offset. Hovering is looser and follows the slide.
    if (column.state == 0 && !column.hiding && !column.showing) {
        for (auto& b : windows_) {
            if (b && Within(b->rect, 0, 0, x, y)) return press(*b);
        }
    }
    const int slide = game_.frame.skillBar.offset;
    for (int k = 0; k < kSecondaries; ++k) {
        ImageButton* b = secondaries_[k].get();
        // Hidden twins must be skipped, because they cover the same spot as the visible one.
        if (b == nullptr || !SecondaryShown(k)) continue;
        const int dy = k == kPageUp || k == kPageDown ? slide : 0;
        if (Within(b->rect, 0, dy, x, y)) return press(*b);
    }
    // The book is tested after the buttons, so a button lying over it wins.
    if (game_.hudState.bookFlag != 0 && x >= kBookX && x < kBookX + kBookSize && y >= kBookY && y < kBookY + kBookSize) {
        OnBookButton();
        return true;
    }
    return false;
}

int HudButtons::ChannelRowAt(int x, int y) const {
    if (channelMenuOpen == 0) return -1;
    // Until the frame picture is loaded, a width of 60 stands in for it.
    const int width = channelFrame.IsLoaded() ? channelFrame.width : 60;
    // Points above the first row must go before the division: (460 - 470) / 17 rounds to 0 in C++
    // and would pass as row 0.
    if (x < kChannelMenuX || x >= kChannelMenuX + width || y < kChannelRowY) return -1;
    // Rows are 17 pixels high from y 470: y 500 gives 30 / 17 = row 1, and y 555 gives row 5,
    // which is past the end and becomes -1.
    const int row = (y - kChannelRowY) / kChannelRowStep;
    return row < kChannelRows ? row : -1;
}

bool HudButtons::PressChannelMenu(int x, int y) {
    const int row = ChannelRowAt(x, y);
    // A closed list also gives -1, so the press is left for others.
    if (row < 0) return false;
    PickChannel(row);
    // A new channel drops the whisper target.
    if (game_.chat.whisperTarget) game_.chat.whisperTarget->Clear();
    return true;
}

namespace {

// The buttons round the minimap; their tooltips hang under them.
bool MapGroup(int k) {
    // Splits the secondary buttons between the two hover stages: HoverMapButtons takes these,
    // HoverColumnAndSideButtons the rest. A new button by the minimap has to be added here to get
    // its tooltip below it.
    switch (k) {
    case HudButtons::kMapClose:
    case HudButtons::kMapOpen:
    case HudButtons::kGmHelp:
    case HudButtons::kFindNpc:
    case HudButtons::kWorldMapButton:
    case HudButtons::kHidePlayers:
    case HudButtons::kShowPlayers: return true;
    default: return false;
    }
}

}  // namespace

// The page buttons are the ones that move with the skill bar; hover and leave tests must use this
// shift to match the drawing.
int HudButtons::SecondaryDy(int k) const { return k == kPageUp || k == kPageDown ? game_.frame.skillBar.offset : 0; }

void HudButtons::LeaveButtonsAway(int x, int y) {
    auto leave = [&](StateButton* b, int dx, int dy) {
        // Visibility is not asked, so a button that was hidden while hovered still loses its hover
        // state once the mouse is off its spot.
        if (b != nullptr && b->state > kButtonNormal && !Within(b->rect, dx, dy, x, y)) b->OnMouseLeave(0, 0);
    };
    for (auto& b : windows_) leave(b.get(), game_.frame.hudButtons.offset, 0);
    for (int k = 0; k < kSecondaries; ++k) leave(secondaries_[k].get(), 0, SecondaryDy(k));
}

bool HudButtons::HoverButton(StateButton* b, int dx, int dy, int x, int y, int tipX, int tipY) {
    if (b == nullptr || !Within(b->rect, dx, dy, x, y)) return false;
    // Entering happens from the normal state alone, so repeated moves do not enter again and a
    // pressed button stays pressed.
    if (b->state == kButtonNormal) b->OnMouseEnter(0, 0);
    // A button without tooltip text still takes the point; the tooltip is just left untouched.
    if (b->tooltip[0] != 0 && game_.tooltip) {
        game_.tooltip->Pin(tipY, tipY, tipX, 1);
        game_.tooltip->SetText(b->tooltip);
    }
    return true;
}

bool HudButtons::HoverMapButtons(int x, int y) {
    for (int k = 0; k < kSecondaries; ++k) {
        ImageButton* b = secondaries_[k].get();
        if (b == nullptr || !MapGroup(k) || !SecondaryShown(k)) continue;
        const WidgetRect& r = b->rect;
        // The tooltip's x is the button's middle and its y lies 22 pixels below the lower edge.
        if (HoverButton(b, 0, 0, x, y, r.x + r.width / 2, r.y + r.height + 22)) return true;
    }
    return false;
}

bool HudButtons::HoverChannelMenu(int x, int y) {
    // The area taken is fixed, up to x 96 and y 606, and does not follow the frame picture's width
    // as ChannelRowAt does.
    if (channelMenuOpen == 0 || x < kChannelMenuX || x > 96 || y < kChannelRowY || y > 606) return false;
    // Moving onto the list ends the cursor's mode, except for modes that IsHeld reports, which
    // survive the move.
    if (!IsHeld(game_.cursor.Mode())) game_.cursor.CancelMode();
    const int row = (y - kChannelRowY) / kChannelRowStep;
    // The rows end at y 554. Below them the point is still taken, so nothing behind the list
    // reacts, but the lit row stays as it was.
    if (row < kChannelRows) {
        channelMenuHover = row;
        redraw = 1;
    }
    return true;
}

bool HudButtons::OverBook(int x, int y) const {
    return game_.hudState.bookFlag != 0 && x >= kBookX && x < kBookX + kBookSize && y >= kBookY && y < kBookY + kBookSize;
}

bool HudButtons::HoverColumnAndSideButtons(int x, int y) {
    auto cancel = [this] {
        if (!IsHeld(game_.cursor.Mode())) game_.cursor.CancelMode();
    };
    // The column is met where it is drawn, slid out or not.
    const int columnDx = game_.frame.hudButtons.offset;
    for (auto& b : windows_) {
        // The offset matches the one Draw uses, so tooltips also work during a slide.
        if (!b || !Within(b->rect, columnDx, 0, x, y)) continue;
        cancel();
        // The tooltip is placed one button width to the left of the button and 5 pixels below its
        // top.
        return HoverButton(b.get(), columnDx, 0, x, y, b->rect.x + columnDx - b->rect.width, b->rect.y + 5);
    }
    for (int k = 0; k < kSecondaries; ++k) {
        ImageButton* b = secondaries_[k].get();
        if (b == nullptr || MapGroup(k) || !SecondaryShown(k) || !Within(b->rect, 0, SecondaryDy(k), x, y)) continue;
        cancel();
        // Extra distance to the left for the tooltip: 10 pixels for the skill toggles, 40 for the
        // page buttons, none for the others.
        const int further = k == kShowSkills || k == kHideSkills ? 10 : k == kPageUp || k == kPageDown ? 40 : 0;
        return HoverButton(b, 0, SecondaryDy(k), x, y, b->rect.x - b->rect.width - further, b->rect.y + SecondaryDy(k));
    }
    return false;
}

void HudButtons::Release() {
    // Buttons are released wherever the mouse is and whether or not they are shown, so none stays
    // pressed after its twin has replaced it.
    for (auto& b : windows_)
        if (b && b->state == kButtonPressed) b->OnMouseUp(0, 0);
    for (auto& b : secondaries_)
        if (b && b->state == kButtonPressed) b->OnMouseUp(0, 0);
}

// ---- drawing ----

void HudButtons::Draw(WCanvas* canvas, int ox, int oy) {
    if (canvas == nullptr) return;
    const int columnDx = game_.frame.hudButtons.offset;
    // The column is left out only when it is fully away; during a slide it is drawn at its moving
    // offset.
    if (game_.frame.hudButtons.state == 0 || game_.frame.hudButtons.hiding || game_.frame.hudButtons.showing) {
        for (auto& b : windows_)
            if (b) b->DrawAt(canvas, ox + columnDx, oy, 140);
    }
    const int slide = game_.frame.skillBar.offset;
    for (int k = 0; k < kSecondaries; ++k) {
        ImageButton* b = secondaries_[k].get();
        if (b == nullptr || !SecondaryShown(k)) continue;
        const int dy = k == kPageUp || k == kPageDown ? slide : 0;
        // Set again on each draw: the page buttons are dimmed, the others are not.
        b->dimmed = k == kPageUp || k == kPageDown ? 1 : 0;
        b->DrawAt(canvas, ox, oy + dy, 140);
    }
}

void HudButtons::DrawBook(WCanvas* canvas, int ox, int oy) {
    // The frame count check also keeps the modulo below from dividing by zero.
    if (canvas == nullptr || game_.hudState.bookFlag == 0 || book.frameCount <= 0) return;
    canvas->Change();
    // The counter holds each picture for four draws: with 3 frames it runs from 0 to 11, and
    // values 4 to 7 show frame 1. The speed therefore follows the drawing rate.
    bookFrame = (bookFrame + 1) % (book.frameCount * 4);
    if (FrameSprite* f = book.Frame(bookFrame / 4)) canvas->SetPos(ox + kBookX, oy + kBookY)->Draw(f, kDrawNormal);
}

void HudButtons::DrawChannelMenu(WCanvas* canvas, int ox, int oy) {
    // What is drawn earlier lies in front, so the order is text, highlight, frame; turning it
    // round would put the frame over the labels.
    if (canvas != nullptr && channelMenuOpen != 0 && g_AppFonts != nullptr) {
        for (int k = 0; k < kChannelRows; ++k) {
            const int y = kChannelRowY + kChannelRowStep * k;
            const bool hovered = k == channelMenuHover;
            DrawColorText14(canvas, *g_AppFonts, ox + 52, oy + y, ToDisplayText(game_.chat.channelLabels[k]),
                            hovered ? 0xEFEA67 : 0x8CA5F8, 0, false);
            if (hovered) HudButtonsDrawImage(canvas, game_.hud.channelHighlight, ox + 44, oy + y);
        }
        HudButtonsDrawImage(canvas, channelFrame, ox + kChannelMenuX, oy + kChannelMenuY);
    }
}

void HudButtons::DrawChatPanel(WCanvas* canvas, int ox, int oy) {
    if (canvas == nullptr) return;
    // The channel shown on the channel button while no whisper target is typed.
    const bool whisper = game_.chat.whisperTarget && (game_.chat.whisperTarget->focus != 0 || game_.chat.whisperTarget->text[0] != 0);
    // Label 5 is the entry on the button, after the five of the list. It is left out while
    // whispering and is drawn before the input frame so that it lies in front.
    if (!whisper && g_AppFonts != nullptr)
        DrawColorText14(canvas, *g_AppFonts, ox + 35, oy + 568, ToDisplayText(game_.chat.channelLabels[5]), 0xFFFFFF, 0,
                        false);
    HudButtonsDrawImage(canvas, ChatLineHasFocus() ? inputFrameActive : inputFrame, ox + 23, oy + 563);
}

void HudButtons::DrawChatBackground(WCanvas* canvas, int ox, int oy) {
    if (canvas == nullptr || !game_.chat.log || game_.chat.displayShown == 0 || game_.chat.panelMode < 1) return;
    const WidgetRect& r = game_.chat.log->rect;
    // One column more than the width holds in whole tiles: a log 320 pixels wide gives 21 columns.
    const int cols = r.width / 16 + 1;
    // The panel mode is at least 1 here, so there are 3 rows or more and the top and bottom rows
    // are never the same one.
    const int rows = game_.chat.panelMode + 2;
    const int x0 = ox + r.x - 11, y0 = oy + r.y;
    // The 16-pixel tiles are of one colour: each row's run of them goes as one translucent
    // band (one draw instead of one per tile); the four corners keep their pictures.
    const WBitmap& tile = game_.hud.work16x16;
    // The first pixel stands for the whole tile, so a tile picture with several colours would lose
    // its pattern here.
    const uint16_t colour = tile.IsValid() ? tile.Pixels()[0] : 0;
    for (int row = 0; row < rows; ++row) {
        const int y = y0 + 16 * row;
        const bool edge = row == 0 || row == rows - 1;
        int from = 0, to = cols;
        if (edge) {
            // The corner pictures are in the order top left, top right, bottom left, bottom right.
            const int top = row == 0 ? 0 : 2;
            HudButtonsDrawImage(canvas, game_.hud.mapCorners[top], x0, y, 105);
            if (cols > 1) HudButtonsDrawImage(canvas, game_.hud.mapCorners[top + 1], x0 + 16 * (cols - 1), y, 105);
            from = 1;
            to = cols - 1;
        }
        // With one or two columns the corners fill an edge row and no band is left to draw.
        if (to <= from) continue;
        // With 21 columns a middle row is 336 pixels wide, and an edge row 16 * (20 - 1) = 304
        // between its corners.
        WBox band(16 * (to - from), 16, colour);
        band.SetUserData(96);
        canvas->SetPos(x0 + 16 * from, y)->Draw(&band, kDrawAlpha);
    }
}
