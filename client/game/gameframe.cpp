#include "game/gameframe.h"
#include "game/otherswnd.h"

#include <algorithm>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "commands/gamecommands.h"
#include "core/appfonts.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/colortext.h"
#include "core/tcimage.h"
#include "engine/wapp.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "game/dakmap.h"
#include "game/emotepanel.h"
#include "game/hudbuttons.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "ui/inputfocus.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/gamewindow.h"
#include "ui/messagelog.h"
#include "ui/tooltip.h"
#include "world/appearance.h"
#include "world/gamemap.h"
#include "world/mapobjects.h"
#include "world/performcache.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"

// Windows of the libraries above, reached by their table rows.
class PetCmdWnd;
class TipsWnd;

namespace {

// The subtitle: white, red after ESC 'R', yellow after ESC 'Y' (codes are not drawn); its
// shadow stays black whatever the colour, and both fade with the counter.
void DrawCentreSubtitle(WCanvas* canvas, const char* text, int x, int y, int shadow, int alpha) {
    const size_t n = strnlen(text, 256);
    uint32_t colour = 0xFFFFFF;
    std::string run;
    auto flush = [&] {
        if (run.empty()) return;
        DrawFadedText14(canvas, *g_AppFonts, x, y, run.c_str(), colour, alpha);
        x = DrawFadedText14(canvas, *g_AppFonts, x + shadow, y + shadow, run.c_str(), 0x000000, alpha).x - shadow;
        run.clear();
    };
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\x1b' && i + 1 < n) {
            flush();
            if (text[i + 1] == 'R') colour = 0xFF0000;
            if (text[i + 1] == 'Y') colour = 0xFFFF00;
            ++i;
            continue;
        }
        run += text[i];
    }
    flush();
}

// A centre text: white at its place with its black copy 3 pixels right and down (drawn
// after, so it lies behind; a banner's copy fades with it), centred on x 431 by cells of
// the font's width.
void DrawCentreText(WCanvas* canvas, const char* text, int y, int alpha, bool big, int ox, int oy) {
    if (g_AppFonts == nullptr || text[0] == 0 || alpha <= 0) return;
    const int cell = big ? 18 : 14;
    const int len = static_cast<int>(strnlen(text, 256));
    const int x = ox + 431 - len * cell / 4;
    const int shadow = big ? 3 : 2;
    if (big) {
        DrawFadedText18(canvas, *g_AppFonts, x, oy + y, text, 0xFFFFFF, alpha);
        DrawFadedText18(canvas, *g_AppFonts, x + shadow, oy + y + shadow, text, 0x000000, alpha);
    } else {
        DrawCentreSubtitle(canvas, text, x, oy + y, shadow, alpha);
    }
}

// The black cover of the dying hero.
WBitmap& DeathCover() {
    static WBitmap cover;
    if (!cover.IsValid()) {
        cover.Create(992, 728);
        cover.Clear(0);
    }
    return cover;
}

bool GameFrameAltHeld() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }

}  // namespace

int CentreFadeAlpha(int c) {
    if (c < 32) return (c * 255) >> 5;
    if (c < 160) return 255;
    return std::max((48960 - c * 255) >> 5, 0);
}

int DyingFadeAlpha(int frame, int frames) {
    if (frames <= 0) return 154;
    return std::clamp(frame, 0, frames) * 154 / frames;
}

bool HudSlide::Step(int end, uint8_t shownState, uint8_t hiddenState) {
    if (showing) {
        offset -= 4;
        if (offset <= 0) {
            offset = 0;
            showing = 0;
            state = shownState;
            return true;
        }
    } else if (hiding) {
        offset += 4;
        if (offset >= end) {
            offset = end;
            hiding = 0;
            state = hiddenState;
            return true;
        }
    }
    return false;
}

void WinGame::SetCentreTitle(const char* text) {
    // The first "|" that is a character of its own, not the second byte of a GBK one.
    const char* bar = nullptr;
    for (const char* c = text; *c != 0 && bar == nullptr; c += static_cast<uint8_t>(*c) >= 0x80 && c[1] != 0 ? 2 : 1)
        if (*c == '|') bar = c;
    const size_t titleLen = bar != nullptr ? static_cast<size_t>(bar - text) : std::strlen(text);
    std::snprintf(frame.centreTitle, sizeof frame.centreTitle, "%.*s", static_cast<int>(std::min<size_t>(titleLen, 256)), text);
    std::snprintf(frame.centreSubtitle, sizeof frame.centreSubtitle, "%s", bar != nullptr ? bar + 1 : "");
    frame.titleFade = 0;
    frame.bannerFade = 0;
}

void WinGame::SetCentreBanner(const char* text) {
    std::snprintf(frame.centreBanner, sizeof frame.centreBanner, "%s", text);
}

void WinGame::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Only this thread draws the screen's canvas: one lock for the thousands of draws.
    WCanvas::Hold hold(*canvas);
    DrawFrameTop(canvas);
    DrawFrameRest(canvas);
}

void WinGame::DrawFrameTop(WCanvas* canvas) {
    // The world map and the dak map stand in front of everything while shown.
    if (WorldMapWnd* world = windows.Find<WorldMapWnd>(); world != nullptr && world->IsVisible()) {
        if (tooltip) tooltip->Draw(canvas);
        world->Draw(canvas);
        // Nothing of the frame drawn after the world map shows through it.
        canvas->SetPos(0, 0)->SetOvlRect(canvas->GetW(), canvas->GetH());
    }
    if (DakMap* dak = windows.Find<DakMap>(); dak != nullptr && dak->IsVisible()) DrawDakMapLayer(canvas, *dak);
    DrawFrameFront(canvas);
}

void WinGame::DrawFrameRest(WCanvas* canvas) {
    const int ox = canvas->GetViewX(), oy = canvas->GetViewY();
    DrawFrameWindows(canvas, ox, oy, frame.drawStart);
    DrawFrameWorld(canvas);
    DrawGround(canvas);
    fullRedraw = 0;
    dirty = 0;
    if (frame.teamButtonMoved && frame.teamBlink == 1) {
        if (hudButtons) hudButtons->NudgeTeamButton(-2);
        frame.teamButtonMoved = 0;
    }
}

void WinGame::DrawFrameFront(WCanvas* canvas) {
    const int ox = canvas->GetViewX(), oy = canvas->GetViewY();
    const uint32_t now = timeGetTime();
    frame.drawStart = now;

    // Stale targets: the hovered person and the selection go with their persons.
    HeroView& view = TheHeroView();
    if (Person* h = view.hovered.Get(); h == nullptr || h->id < 1) view.hovered.Clear();
    IsSelectedTargetValid();

    // Hold to move: the walking button held on the world past 500 ms walks after the mouse
    // until the next walk click.
    const bool rightWalks = MouseButtonConvention != 0;
    const uint8_t held = rightWalks ? mouse.rightWalkHold : mouse.leftWalkHold;
    const uint32_t heldSince = rightWalks ? mouse.rightWalkTime : mouse.leftWalkTime;
    if (held != 0 && now - heldSince > 500) walk.followMouse = 1;

    // The banners lie in front of the centre texts.
    DrawBanners(canvas);

    // Centre texts, the banner alone or the title with its subtitle.
    if (frame.centreTitle[0] == 0 && frame.centreBanner[0] != 0) {
        DrawCentreText(canvas, frame.centreBanner, 84, CentreFadeAlpha(frame.bannerFade), true, ox, oy);
        if (++frame.bannerFade > GameFrameState::kFadeEnd) {
            frame.bannerFade = 0;
            frame.centreBanner[0] = 0;
        }
    } else if (frame.centreTitle[0] != 0) {
        const int alpha = CentreFadeAlpha(frame.titleFade);
        DrawCentreText(canvas, frame.centreTitle, 84, alpha, true, ox, oy);
        DrawCentreText(canvas, frame.centreSubtitle, 84 - 14, alpha, false, ox, oy);
        if (++frame.titleFade > GameFrameState::kFadeEnd) {
            frame.titleFade = 0;
            frame.centreTitle[0] = 0;
            frame.centreSubtitle[0] = 0;
        }
    }
    DrawFrameDebugTexts(canvas, ox, oy);

    // Ambient persons: every 33rd frame, one in five, while fewer than four are placed.
    if (map && map->ambientIdCount > 0) {
        if (++frame.ambientCounter > 32) {
            frame.ambientCounter = 0;
            if (std::rand() % 5 == 0 && frame.ambientPlaced < 4) {
                ++frame.ambientPlaced;
                SpawnAmbientPerson(map->ambientIds[std::rand() % map->ambientIdCount]);
            }
        }
    }

    // Slides and blinking.
    if (frame.skillBar.Step(60, 1, 0)) dirty = 1;
    if (frame.petBar.Step(60, 0, 1)) dirty = 1;
    if (frame.hudButtons.Step(56, 0, 1)) dirty = 1;
    if (hudButtons) hudButtons->DrawBook(canvas, ox, oy);
    // The others bar may be dragged sideways only.
    if (OthersWnd* others = windows.Find<OthersWnd>()) {
        others->y = chat.othersBarY;
        if (others->homeY == GameWindowBase::kUnplaced) others->homeY = chat.othersBarY;
    }
    if (mail.flag) {
        frame.mailBlink = (frame.mailBlink + 1) % 20;
        if (hudButtons && frame.mailBlink == 1) hudButtons->ShowMailImage(kButtonNormal);
        if (hudButtons && frame.mailBlink == 11) hudButtons->ShowMailImage(kButtonHover);
    }
    if (PendingDialogFlag) {
        frame.teamBlink = (frame.teamBlink + 1) % 10;
        if (frame.teamBlink == 1 && hudButtons) {
            hudButtons->NudgeTeamButton(2);
            frame.teamButtonMoved = 1;
        }
    }

    // Keep-alive: an empty line after 150 seconds without a walk, turn or action line
    // (counted from the first frame of the screen when nothing was sent yet).
    if (walk.lastCommandTime == 0) walk.lastCommandTime = now;
    if (now - walk.lastCommandTime > GameFrameState::kKeepAliveMs) {
        SendKeepAlive();
        walk.lastCommandTime = now;
        ++frame.keepAlives;
    }

    DrawMarquee(canvas, ox + 180, oy + 40);

    // The tooltip is repainted every fifth frame, or on a full redraw.
    frame.tooltipRepaint = (frame.tooltipRepaint + 1) % 5;
    if (frame.tooltipRepaint == 0 || fullRedraw) canvas->Change();
    // The panel's places are screen points; it adds the canvas's view origin itself.
    if (tooltip) tooltip->Draw(canvas);
}

void WinGame::DrawFrameWindows(WCanvas* canvas, int ox, int oy, uint32_t now) {
    // Front first: the tip box, the others bar's panel and the pet bars, the windows, the
    // hotkey bar and what hangs over them, the button column, the notices, then the HUD
    // panels, which thereby stay in front of the world's names and numbers drawn after them,
    // and the pet command bar behind the shortcut bar. The tip box fades by itself outside
    // the stack, in front of the windows and the casting bar: a tip that comes with an
    // offer stays readable over it.
    if (GameWindowBase* tips = windows.FindAsBase<TipsWnd>(); tips != nullptr && tips->IsVisible())
        tips->DrawAt(canvas, ox, oy);
    DrawOthersPanel(*this, canvas, ox, oy);
    DrawPetBars(canvas);
    // The pet command bar stays out of the stack's pass: it lies behind the shortcut bar.
    GameWindowBase* petCommands = windows.FindAsBase<PetCmdWnd>();
    OpenWindowStack& stack = ActiveWindowStack();
    for (int i = 0; i < stack.count; ++i) {
        GameWindowBase* w = stack.entries[i];
        if (w != nullptr && w != petCommands && w->IsVisible()) w->DrawAt(canvas, ox, oy);
    }
    hotkeys.Draw(canvas, ox, oy, switches.useChatFirst != 0);
    DrawProgressBar(canvas, ox, oy);
    DrawPinnedDescription(canvas);
    HoverRestingWindow(now);
    UpdateStatusTooltip(mouse.lastX, mouse.lastY);
    if (hudButtons) hudButtons->Draw(canvas, ox, oy);
    DrawFrameNotices(canvas, ox, oy);
    DrawHudPanels(canvas);
    if (hudButtons) {
        DrawMinimap(*this, canvas, ox, oy);
        DrawServerNotice(*this, canvas, ox, oy);
    }
    // The others bar's hide button takes the whole chat panel away; the closed line shows no caret.
    const bool chatShown = chat.interfaceHidden == 0;
    if (chatShown && hudButtons) hudButtons->DrawChannelMenu(canvas, ox, oy);
    if (chatShown && chat.displayShown && chat.log) chat.log->DrawAt(canvas, ox, oy);
    if (chatShown && chat.edit && ChatLineHasFocus()) chat.edit->DrawAt(canvas, ox, oy);
    if (chatShown && chat.whisperTarget) chat.whisperTarget->DrawAt(canvas, ox, oy, 0);
    if (chatShown && hudButtons) hudButtons->DrawChatPanel(canvas, ox, oy);
    if (chat.messageLog) chat.messageLog->DrawAt(canvas, ox, oy);
    if (chatShown && hudButtons) hudButtons->DrawChatBackground(canvas, ox, oy);
    DrawHeroPanel(canvas);
    if (hudButtons) hudButtons->shortcutBar.Draw(*this, canvas, ox, oy);
    if (petCommands != nullptr && petCommands->IsVisible()) petCommands->DrawAt(canvas, ox, oy);
}

void WinGame::DrawFrameDebugTexts(WCanvas* canvas, int ox, int oy) {
    if (g_AppFonts == nullptr || OwnPerson == nullptr) return;
    char text[160];
    const FigureDiagnostics& diag = AppearanceDiagnostics();
    if (diag.animationOverride) {
        std::snprintf(text, sizeof text, "framecount=%d, fight=%d, g_d_framecount=%d", OwnPerson->framecount,
                      diag.animation, diag.frameCount);
        DrawColorText14(canvas, *g_AppFonts, ox + 300, oy + 120, text, 0xFFFF00, 0, false);
    }
    if (diag.modelPreview) {
        std::snprintf(text, sizeof text, "cloth=%d, weapon=%d, weaponlevel=%d, action=%d", OwnPerson->cloth,
                      OwnPerson->weapon, OwnPerson->weaponlevel, OwnPerson->action);
        DrawColorText14(canvas, *g_AppFonts, ox + 300, oy + 220, text, 0xFFFF00, 0, false);
    }
}

void WinGame::DrawFrameNotices(WCanvas* canvas, int ox, int oy) {
    char text[400];
    auto shadowed = [&](const char* line, int x, int y, uint32_t colour) {
        if (g_AppFonts != nullptr) DrawShadowedText14(canvas, *g_AppFonts, ox + x, oy + y, line, colour);
    };
    if (g_ClientConfig.newchar_message && OwnPerson != nullptr) {
        std::snprintf(text, sizeof text, "Body =%d, Head =%d Weapon = %d Actiond =%d Dir = %d", OwnPerson->cloth,
                      OwnPerson->hair, OwnPerson->weapon, OwnPerson->action, OwnPerson->cur_dir);
        shadowed(text, 260, 40, 0xFFFFFF);
    }
    if (g_ClientConfig.debug && OwnPerson != nullptr) {
        const HeroView& v = TheHeroView();
        std::snprintf(text, sizeof text,
                      "play=%d max =%d, time=%d, begin =%d end = %d %d %d\ncur_frame=%02d cur_fight=%02d "
                      "maxframe=%02d framecount=%02d countchar=%02d\nx=%d, y=%d,\ncanvas_x=%d, canvas_y=%d, "
                      "base_canvas_x=%d, base_canvas_y=%d",
                      OwnPerson->action, OwnPerson->maxframe, static_cast<int>(frameTimeCount), OwnPerson->begin,
                      OwnPerson->end, OwnPerson->CountChar, OwnPerson->CountDir, OwnPerson->cur_frame,
                      OwnPerson->actionParam1, OwnPerson->maxframe, OwnPerson->framecount, OwnPerson->CountChar,
                      OwnPerson->x, OwnPerson->y, v.originX, v.originY, v.baseX, v.baseY);
        shadowed(text, 260, 40, 0xFFFFFF);
    }
    if (mapBlockEdited) shadowed("地图阻档已变，请输save存盘", 350, 40, 0xFF0000);
    if (chat.pendingSystemText[0] != 0) {
        if (chat.log) chat.log->AddMessage(chat.pendingSystemText, 0);
        chat.pendingSystemText[0] = 0;
    }
    // The clock shows in full-screen mode only, where the desktop's clock is hidden (the
    // application keeps the settings' full-screen row in step with the display).
    if (settings.Value(GameSettings::kFullScreenRow) != 0) {
        const std::time_t now = CalendarTime();
        std::tm local{};
        localtime_r(&now, &local);
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d ", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        shadowed(text, 350, 0, 0xFFFFFF);
    }
}

void WinGame::DrawFrameWorld(WCanvas* canvas) {
    const HeroView& view = TheHeroView();
    // What the person drawing borrows from the screen this frame.
    PersonDrawContext& ctx = personDrawing;
    g_PersonDrawing = &ctx;
    ctx.fonts = g_AppFonts;
    ctx.footMarker = hud.shadow.IsLoaded() ? &hud.shadow.sprite : nullptr;
    ctx.hoverAttackable = &hud.selRed;
    ctx.hoverOther = &hud.selBlue;
    ctx.highlightMarker = &hud.selBlue;
    for (int s = 0; s < HudImages::kDigitSets; ++s)
        for (int z = 0; z < HudImages::kDigitSizes; ++z) ctx.digits[s][z] = &hud.digits[s][z];
    ctx.emotes = emotes.get();
    // The experience gain rises in the digits of the "+" texts beside its mark.
    for (int z = 0; z < 4; ++z) ctx.gainDigits[z] = &hud.digits[6][z];
    ctx.gainMark = &hud.expAdd;
    ctx.levelUp = &hud.levelUp;
    ctx.itemShine[0] = &hud.personEffects[0];
    ctx.itemShine[1] = &hud.personEffects[1];
    for (int i = 0; i < PersonDrawContext::kAnimatedItems; ++i) ctx.animatedItems[i] = &hud.personEffects[2 + i];
    ctx.playersShown = hudState.playersShown;
    ctx.monsterLabels = hudState.monsterLabels;
    ctx.signsShown = settings.Value(GameSettings::kSignatureRow) != 0 ? 1 : 0;
    ctx.altHeld = GameFrameAltHeld() ? 1 : 0;
    if (TheHeroView().heroCellsState) DrawHeroAndCells(canvas);
    DrawWinterScene(canvas, g_HeroData != nullptr ? g_HeroData->mapNumber : -1, emitters.get(), emitterCount, deerCar.get());

    for (Person* p : PersonTable) {
        if (p != nullptr && p->id >= 0) p->Wander();
    }
    if (OwnPerson != nullptr && OwnPerson->id != -1) FollowPath(*OwnPerson);
    const int hx = OwnPerson != nullptr ? OwnPerson->x : 0, hy = OwnPerson != nullptr ? OwnPerson->y : 0;
    PlacedEffects().DrawPass(canvas, true, view.originX, view.originY, hx, hy);
    PruneNearPersons();
    DrawNearPersons(canvas, 0, 0);

    // The dying hero and the black cover over everything behind it.
    if (OwnPerson != nullptr && OwnPerson->id == -1 && OwnPerson->action == 3) {
        const int saved = OwnPerson->id;
        OwnPerson->id = 0;  // drawn although marked removed
        OwnPerson->Draw(canvas, 0);
        OwnPerson->id = saved;
        const int frames = OwnPerson->maxframe;
        if (OwnPerson->cur_frame < frames - 1) canvas->Change();
        WBitmap& cover = DeathCover();
        cover.SetUserData(static_cast<uint32_t>(DyingFadeAlpha(OwnPerson->cur_frame + 1, frames)));
        canvas->SetPos(0, 0)->Draw(&cover, kDrawAlpha);
    }

    // The mouse track of a walk after the mouse.
    const int track = hud.mouseTrack.frameCount;
    if (walk.followMouse != 0 && track > 0) {
        frame.mouseTrack.push_back({ScreenToWorldX(mouse.lastX), ScreenToWorldY(mouse.lastY), 0});
    }
    for (size_t i = 0; i < frame.mouseTrack.size();) {
        MouseTrackPoint& m = frame.mouseTrack[i];
        if (++m.age >= track) {
            frame.mouseTrack.erase(frame.mouseTrack.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (FrameSprite* s = hud.mouseTrack.Frame(m.age); s != nullptr && s->IsValid())
            canvas->SetPos(m.x - ScreenToWorldX(0) - s->GetX(), ScreenToWorldY(0) - m.y - s->GetY())->Draw(s, kDrawNormal);
        ++i;
    }
    DrawNearPersons(canvas, 0, 1);

    SceneDrawState& scene = frame.scene;
    scene.frameCounter = g_GameFrameCounter;
    scene.frameTimeTotal = frameTimeTotal;
    scene.frameTimeCount = frameTimeCount;
    scene.fullRedraw = fullRedraw != 0;
    scene.altHeld = ctx.altHeld != 0;
    // The map-check views: F1..F3 in the map-check mode, "block" and "showanimarea" typed.
    const bool checkMap = g_ClientConfig.CheckMap != 0;
    scene.gridView = checkMap && keys.gridView != 0 ? 1 : 0;
    scene.itemView = checkMap && keys.itemView != 0 ? 1 : 0;
    scene.blockView = static_cast<uint8_t>(keys.blockView != 0 ? keys.blockView : chatState.showBlocks != 0 ? 1 : 0);
    scene.areaDebug = chatState.showAnimAreas;
    scene.groundTiles = groundTiles.get();
    scene.blockMark = &hud.itemBlock;
    scene.blockMark2 = &hud.itemBlock2;
    scene.tileMark = &hud.itemFrame;
    scene.cellMark = &hud.itemFrame;
    scene.areaCellMark = &hud.itemBlock;
    if (targetArea.active) DrawTargetArea(canvas, targetArea, hx, hy, view.originX, view.originY);
    DrawScene(canvas, g_GameMap, g_MapObjectImages, scene);
    frameTimeTotal = scene.frameTimeTotal;
    frameTimeCount = scene.frameTimeCount;
    PlacedEffects().DrawPass(canvas, false, view.originX, view.originY, hx, hy);
}
