// The HUD's window buttons and its mail button: they open the windows of the libraries
// above the game library, so the game screen binds them to its own members.
#include <utility>

#include "commands/gamecommands.h"
#include "game/hudbuttons.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/mailindicator.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/skillwnd.h"
#include "wnd/guide/helpwnd.h"
#include "wnd/guide/npcfindwnd.h"
#include "wnd/guide/questwnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/gmhelpwnd.h"
#include "wnd/trade/itemwnd.h"

namespace {

// Connects the HUD's buttons to the game screen. Binding stores a plain function pointer with the
// screen as an untyped pointer; on a click the callback casts that pointer back and calls a
// GameScreen method, which acts on a window from the screen's window table. The pointer bound must
// therefore be a GameScreen pointer and has to stay valid as long as clicks can arrive. hudButtons
// must be set before binding.
template <int Button>
void WindowButtonClicked(void* screen) {
    static_cast<GameScreen*>(screen)->OnHudWindowButton(Button);
}

void MailButtonClicked(void* screen) { static_cast<GameScreen*>(screen)->OnHudMailButton(); }
void NpcFinderClicked(void* screen) { static_cast<GameScreen*>(screen)->OpenNpcFinder(); }
void GmHelpClicked(void* screen) { static_cast<GameScreen*>(screen)->OpenGmHelp(); }

// A plain function pointer cannot capture K, so the index goes in as a template argument and the
// fold makes one callback per button. kTeam is passed over and gets no click handler here; void()
// gives both branches of the conditional the same type.
template <int... K>
void BindWindowButtons(HudButtons& hud, GameScreen* screen, std::integer_sequence<int, K...>) {
    ((K == HudButtons::kTeam ? void() : hud.windowButton(K)->SetClick(&WindowButtonClicked<K>, screen)), ...);
}

template <class W>
void HudButtonsToggle(W& w) {
    w.Show(!w.IsVisible());
}

}  // namespace

void GameScreen::BindHudButtons() {
    BindWindowButtons(*hudButtons, this, std::make_integer_sequence<int, HudButtons::kWindowButtons>());
    hudButtons->secondary(HudButtons::kMail)->SetClick(&MailButtonClicked, this);
    hudButtons->secondary(HudButtons::kFindNpc)->SetClick(&NpcFinderClicked, this);
    hudButtons->secondary(HudButtons::kGmHelp)->SetClick(&GmHelpClicked, this);
}

void GameScreen::OpenNpcFinder() { windows.Get<NpcFindWnd>().OpenOnMap(); }

void GameScreen::OpenGmHelp() { windows.Get<GmHelpWnd>().Show(true); }

void GameScreen::OnHudWindowButton(int which) {
    switch (which) {
    case HudButtons::kCharacter: OpenSheetTab(0); return;
    case HudButtons::kPet: OpenSheetTab(1); return;
    case HudButtons::kTribe: OpenSheetTab(2); return;
    case HudButtons::kItem: HudButtonsToggle(windows.Get<ItemWnd>()); return;
    case HudButtons::kSkill: HudButtonsToggle(windows.Get<SkillWnd>()); return;
    case HudButtons::kFriend: HudButtonsToggle(windows.Get<FriendWnd>()); return;
    case HudButtons::kHelp: HudButtonsToggle(windows.Get<HelpWnd>()); return;
    case HudButtons::kQuest: {
        QuestWnd& quest = windows.Get<QuestWnd>();
        if (quest.IsVisible()) {
            quest.Show(false);
            return;
        }
        // The list is asked for only on opening; the press that closes the window sends nothing.
        SendQuestList();
        quest.Show(true);
        return;
    }
    case HudButtons::kTeam: hudButtons->OnTeamButton(); return;
    default: return;
    }
}

// An open sheet closes whatever tab it is on. With tab 0 showing, the pet button hides the sheet
// rather than switching, and a second press opens it on tab 1.
void GameScreen::OpenSheetTab(int tab) {
    PersonWnd& sheet = windows.Get<PersonWnd>();
    if (sheet.IsVisible()) {
        sheet.Show(false);
        return;
    }
    sheet.ShowOnTab(tab);
}

void GameScreen::OnHudMailButton() { RunMailShortcut(*this); }
