#include "protocol/worldrows.h"

#include <cstring>
#include <string>

#include "core/branding.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "game/screenmessages.h"
#include "game/settingwnd.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "wnd/character/personwnd.h"
#include "wnd/guide/progresswnd.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"

namespace {

// A group member's line in the chat log.
constexpr size_t kGroupMemberLineBytes = 255;

// Cells of the walking grid are far below this; a larger value is no cell.
constexpr int32_t kCellLimit = 65536;

// A received text from offset into a field, cut on a character boundary, display-converted.
template <size_t N>
void WorldRowsReadText(const RecordReader& r, size_t offset, char (&out)[N], size_t maxBytes = N - 1) {
    out[0] = 0;
    if (offset < r.Length()) {
        const std::string text = r.TextString(offset);
        CopyGbkText(out, maxBytes + 1 < N ? maxBytes + 1 : N, text.data(), text.size());
    }
    ToDisplayTextInPlace(out);
}

// The person in view with that player number; numbers of 0 and below name nobody.
Person* InViewByNumber(int32_t number) {
    if (number <= 0) return nullptr;
    for (Person* p : PersonTable)
        if (p != nullptr && p->id != -1 && p->real_id == number) return p;
    return nullptr;
}

int32_t OwnNumber() {
    if (g_WinGame != nullptr) return g_WinGame->OwnPlayerNumber();
    return OwnPerson != nullptr ? OwnPerson->real_id : 0;
}

// The key of a title: the four bytes at 3, as a text.
void TitleKey(const RecordReader& r, char (&key)[5]) {
    r.Bytes(3, key, 4);
    key[4] = 0;
}

// A text without its trailing blanks.
std::string Trimmed(const char* text, size_t size) {
    std::string s(text, strnlen(text, size));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

void OnTitleSet(const RecordReader& r) {
    if (!r.Has(3, 4) || g_HeroData == nullptr) return;
    char key[5];
    TitleKey(r, key);
    char text[40];
    WorldRowsReadText(r, 7, text);
    g_HeroData->SetTitle(key, text);
}

void OnTitleRemoved(const RecordReader& r) {
    if (!r.Has(3, 4) || g_HeroData == nullptr) return;
    char key[5];
    TitleKey(r, key);
    g_HeroData->RemoveTitle(key);
}

// The byte the scene sends to hide the maps' markers on the hero's own map.
void OnMarkersHidden(const RecordReader& r) {
    if (r.Has(3, 1) && g_HeroData != nullptr) g_HeroData->markersHidden = r.U8(3);
}

void OnTitleValue4(const RecordReader& r) {
    if (r.Has(3, 1) && g_HeroData != nullptr) g_HeroData->titleValue4 = r.U8(3);
}

void OnPkMode(const RecordReader& r) {
    if (r.Has(3, 1) && g_HeroData != nullptr) g_HeroData->pkMode = r.U8(3);
}

void OnPersonGroup(const RecordReader& r) {
    if (!r.Has(3, 5)) return;
    if (Person* p = InViewByNumber(r.I32(3))) p->groupValue = r.U8(7);
}

void OnGroupMemberText(const RecordReader& r) {
    if (!r.Has(7, 1)) return;
    const std::string text = r.TextString(7);
    // Control bytes (CR, LF, ESC and the like) would break or colour the line: they go.
    std::string plain;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) plain.push_back(c);
    }
    char line[kGroupMemberLineBytes + 1];
    CopyGbkText(line, sizeof line, plain.data(), plain.size());
    if (line[0] == 0) return;
    ToDisplayTextInPlace(line);
    AddChatLogMessage(g_WinGame, line, 0);
}

void OnOwnGroup(const RecordReader& r) {
    if (!r.Has(3, 1)) return;
    const int32_t group = r.U8(3);
    if (g_HeroData != nullptr) g_HeroData->groupValue = group;
    if (OwnPerson != nullptr) OwnPerson->groupValue = group;
    if (g_WinGame != nullptr) g_WinGame->groupChanged = 1;
}

void OnOwnTribeColour(const RecordReader& r) {
    if (!r.Has(3, 4)) return;
    if (OwnPerson != nullptr) OwnPerson->tribeColourNumber = r.I32(3);
    OnTribeColour(r);
}

void OnTribeColour(const RecordReader& r) {
    if (!r.Has(3, 4) || g_HeroData == nullptr) return;
    const int32_t number = r.I32(3);
    if (number <= 0) return;
    Person* found = nullptr;
    if (OwnPerson != nullptr && OwnPerson->id != -1 && number == OwnNumber())
        found = OwnPerson;
    else
        found = InViewByNumber(number);
    if (found == nullptr) return;
    char tribe[11];
    WorldRowsReadText(r, 7, tribe);
    const std::string own = Trimmed(g_HeroData->tribeName, sizeof g_HeroData->tribeName);
    if (own.empty()) {
        if (OwnPerson != nullptr) OwnPerson->nameColour = 0xFF;
        found->nameColour = 0xFF0000;
        return;
    }
    found->customNameColour = 1;
    found->nameColour = Trimmed(tribe, sizeof tribe) == own ? 0xFF : 0xFF0000;
}

void OnPkValue(const RecordReader& r) {
    if (!r.Has(3, 4) || g_HeroData == nullptr) return;
    const int32_t value = r.I32(3);
    g_HeroData->pkValue = value < 0 && !CurrentBranding().keepNegativePkValue ? 0 : value;
}

void OnCentreTitle(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    char text[257];
    WorldRowsReadText(r, 3, text, 256);
    g_WinGame->SetCentreTitle(text);
}

void OnTargetChoice(const RecordReader& r) {
    WinGame* game = g_WinGame;
    Person* own = OwnPerson;
    if (game == nullptr || own == nullptr) return;
    // The dispatcher's switch of the screen (set from the start) lets the server steer the
    // hero while it stands or walks; the casting bar, a held hero and any other state (an
    // attack, a cast, death) keep it where it is.
    const bool movable = own->action == kStateStanding || own->action == kStateWalking;
    bool steer = game->tutorialFlag != 0 && own->iBusy == 0 && movable;
    if (ProgressWnd* bar = game->windows.Find<ProgressWnd>(); bar != nullptr && bar->IsVisible()) steer = false;
    if (!steer || !r.Has(3, 12)) {
        own->autoTarget.Clear();
        return;
    }
    const int32_t id = r.I32(3), cx = r.I32(7), cy = r.I32(11);
    if (id <= 0 || id != game->roster.memberId[0] || id == OwnNumber() || cx < 0 || cy < 0 || cx >= kCellLimit ||
        cy >= kCellLimit) {
        own->autoTarget.Clear();
        return;
    }
    if (Person* leader = InViewByNumber(id)) {
        own->autoTarget = PersonRef::To(leader);
        return;
    }
    // The leader is out of view: a walk toward the cell, given as the screen point over it.
    game->WalkTwoSteps(HeroView::kScreenX + (cx - own->x) * 48, HeroView::kScreenY + (own->y - cy) * 32);
}

void OnPersonSign(const RecordReader& r) {
    if (!r.Has(3, 4)) return;
    // The settings window carries the switch that shows signs: a sign may come before it.
    if (g_WinGame != nullptr) g_WinGame->windows.Get<SettingWnd>();
    const int32_t id = r.I32(3);
    if (id <= 0) return;
    const bool set = r.U8(2) == static_cast<uint8_t>(1);
    Person* p = FindPersonById(id);
    if (p == nullptr || p->id == -1) return;
    if (set && !r.Has(7, 1)) return;
    if (set) {
        p->signStyle = r.U8(7);
        char text[sizeof p->sign];
        WorldRowsReadText(r, 8, text);
        std::memcpy(p->sign, text, sizeof p->sign);
        LayoutSign(*p, false);
    } else {
        p->sign[0] = 0;
        p->signShown[0] = 0;
        p->signShownWord = 0;
        p->signLines = p->signWidth = 0;
    }
    if (p != OwnPerson || g_WinGame == nullptr) return;
    // The own sign: the character sheet shows it in its sign box and offers to hide it.
    PersonWnd& sheet = g_WinGame->windows.Get<PersonWnd>();
    CharacterTab& tab = sheet.Character();
    tab.signShown = set ? 1 : 0;
    if (set)
        tab.signBox.SetText(p->sign);
    else
        tab.signBox.Clear();
    sheet.RefreshTabButtons(sheet.tab);
    sheet.dirty = 1;
}
