// The tribe window's frame (tabs, buttons, showing) and its roster tab: the members with
// their card and office menus, the applicants with theirs.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "game/screenrequests.h"
#include "game/windowcontext.h"
#include "ui/cursorstate.h"
#include "ui/gamescreenparts.h"
#include "ui/inputfocus.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "wnd/helplink.h"
#include "wnd/social/socialrequests.h"
#include "wnd/social/orgwnd.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "world/person.h"

namespace {

constexpr int kOrgRosterRowHeight = 18;
// The list's press area from its first row to the bottom of the last shown one.
constexpr int kOrgRosterListTop = 95;
// The member list has one more step than it has rows, because the column headings take the first
// 18 pixels. The applicant list has no headings and needs no such step.
constexpr int kMemberListBottom = kOrgRosterListTop + kOrgRosterRowHeight * (OrgWnd::kMemberRowsShown + 1) - 1;
constexpr int kApplicantListBottom = kOrgRosterListTop + kOrgRosterRowHeight * OrgWnd::kApplicantRowsShown - 1;
constexpr int kHighlightWidth = 225, kHighlightHeight = 16;
constexpr uint16_t kHighlightColour = 0xEC48;

WindowLook OrgRosterLook() {
    WindowLook look;
    look.pack = "org";
    look.background = "menu/org/back1.tcb";
    look.width = 286;
    look.height = 470;
    look.closeX = 210;
    look.closeY = 17;
    look.home = {WindowHome::kCentred, WindowHome::kCentred, GameWindowBase::kAboveHudHeight};
    return look;
}

// A menu entry: its callback on the window, its value, its text.
void OrgRosterAddEntry(PopupMenu& menu, UiCallbackFn fn, int value, const char* text, int arrow = 0) {
    // The text is converted here, so callers pass the plain literal. A line that already holds
    // display text, such as a profession from the store, goes straight to AddItem and is not
    // converted twice.
    menu.AddEntry(fn, value, ToDisplayText(text), arrow);
}

// Compares beginnings in display text, so a title with something after the word still matches. The
// order of the characters matters: "副族长" does not start with "族长", so a deputy is not taken for
// the chief.
bool TitleStarts(const char* title, const char* word) {
    const char* shown = ToDisplayText(word);
    return std::strncmp(title, shown, std::strlen(shown)) == 0;
}

// A UTC calendar date as "YYYY-MM-DD".
void DateText(int32_t seconds, char* out, size_t size) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // A time that cannot be turned into a date gives "-" and leaves tm unused.
    if (gmtime_r(&t, &tm) == nullptr) {
        std::snprintf(out, size, "-");
        return;
    }
    // tm_year counts from 1900 and tm_mon from 0, so 0 seconds gives 70 + 1900, 0 + 1 and 1,
    // printed as 1970-01-01.
    std::snprintf(out, size, "%02d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// With no callback and value 0 the line is there to be read and a click on it runs nothing of this
// window.
void AddCardLine(PopupMenu& card, const char* text) { OrgRosterAddEntry(card, nullptr, 0, text); }

// Returns 0 while there is no own person. BuildOfficeMenus tests for that 0 before comparing, so
// no row is taken for the reader's own by accident.
int32_t OrgRosterOwnId() { return OwnPerson != nullptr ? OwnPerson->real_id : 0; }

}  // namespace

// The buttons', menus' and bars' callbacks, reaching the window's own steps.
struct OrgWnd::RosterCalls {
    // The cast checks nothing, so a control using these callbacks must hand back the OrgWnd
    // itself.
    static OrgWnd* Self(void* object) { return static_cast<OrgWnd*>(object); }
    static void OrgRosterHelpClicked(void* o) { Self(o)->OpenHelp(); }
    static void OrgRosterLeaveClicked(void* o) { Self(o)->LeaveTribe(); }
    static void RosterClicked(void* o) { Self(o)->ShowMemberView(); }
    static void ApplicantsClicked(void* o) { Self(o)->ShowApplicantView(); }
    static void FindClicked(void* o) { Self(o)->ToggleFind(); }
    static void OfficeChosen(void* o, int value, int) { Self(o)->OnOfficeChosen(value); }
    static void MemberChosen(void* o, int value, int) { Self(o)->OnMemberChosen(value); }
    static void ApplicantChosen(void* o, int value, int) { Self(o)->OnApplicantChosen(value); }
    static void MenuHovered(void* o, int keyState, int point) {
        Self(o)->FollowMenus(static_cast<uint32_t>(keyState), static_cast<PackedPoint>(point));
    }
    // The bar's position is stored as the first row shown. Drawing and MemberRowAt both start from
    // it, so a press hits the row that is seen.
    static void MemberScrolled(void* o, int pos, int) { Self(o)->memberTop = pos; }
    static void ApplicantScrolled(void* o, int pos, int) { Self(o)->applicantTop = pos; }
};

// Order matters here: the buttons and bars are made first, then the callbacks and menus are set
// up, and Reset comes last because it uses the bars and arranges the buttons.
OrgWnd::OrgWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, OrgRosterLook()),
      noteBox(this, 27, 101, 220, 205),
      warView(this, 35, 307, 189, 223, g_GameScreenParts.emotes),
      rankingView(this, 28, 100, 175, 173, g_GameScreenParts.emotes),
      donationBox(this, 27, 320, 120, 14, 1),
      context_(context),
      memberMenu_(this, 1),
      officeMenu_(this, 1),
      card_(this, 2),
      applicantMenu_(this, 1),
      skillMenu_(this, 1),
      skillSubMenu_(this, 1) {
    {
        WindowPackScope pack("org");
        help_ = wndkit::MakeButton(this, 18, 7, "menu/org/help.tca", nullptr, "界面帮助", RosterCalls::OrgRosterHelpClicked, this);
        leave_ = wndkit::MakeButton(this, 32, 318, "menu/share/newbutton.tca", "脱离", nullptr, RosterCalls::OrgRosterLeaveClicked, this);
        roster_ = wndkit::MakeButton(this, 21, 70, "menu/share/new_button.tca", "帮众名册 ", nullptr, RosterCalls::RosterClicked, this);
        applicantsBtn_ =
            wndkit::MakeButton(this, 82, 70, "menu/share/new_button.tca", "入帮名册", nullptr, RosterCalls::ApplicantsClicked, this);
        // It lies on the same spot as the leave button, so ArrangeControls puts just one of the
        // two in the active list.
        find_ = wndkit::MakeButton(this, 32, 318, "menu/share/newbutton.tca", "查找", nullptr, RosterCalls::FindClicked, this);
        const int blankX[3] = {28, 97, 147};
        for (int i = 0; i < 3; ++i)
            blank_[i] = wndkit::MakeButton(this, blankX[i], 70, "menu/share/newbutton.tca", nullptr, nullptr, nullptr, this);
        char path[40];
        for (int i = 0; i < 6; ++i) {
            // The number in the name is one more than the index, so backgrounds_[5] holds
            // back6.tcb, the picture of the applicant view.
            std::snprintf(path, sizeof path, "menu/org/back%d.tcb", i + 1);
            backgrounds_[i].Load(path);
        }
        skillRow_.Load("menu/share/org_sk/jnback.tcb");
        progressGauge_.Load("menu/share/SkLine1.tca");
        researchGauge_.Load("menu/share/SkLine2.tca");
        // Heights are listed in the order of the ListBar values, since those index bars_. The bars
        // share one position, which works because ArrangeControls enables at most one of them at a
        // time.
        const int heights[kBars] = {220, 220, 86, 220, 173};
        for (int i = 0; i < kBars; ++i)
            bars_[i] = std::make_unique<ScrollBar>(this, 247, 92, 10, heights[i], "menu/share/scroll.tca",
                                                   ScrollBar::kVertical, nullptr);
    }
    BuildTabControls();
    // These plain pointers only refer to the buttons. The unique_ptr members own them, so nothing
    // may be deleted through these.
    helpButton = help_.get();
    leaveButton = leave_.get();
    rosterButton = roster_.get();
    applicantsButton = applicantsBtn_.get();
    findButton = find_.get();
    bars_[kMemberBar]->SetChangeCallback(RosterCalls::MemberScrolled, 0);
    bars_[kApplicantBar]->SetChangeCallback(RosterCalls::ApplicantScrolled, 0);
    memberMenu_.rowHeight = 20;
    officeMenu_.rowHeight = 17;
    applicantMenu_.rowHeight = 17;
    card_.rowHeight = 16;
    card_.textColour = wndkit::kWhite;
    memberMenu_.hoverCallback.fn = RosterCalls::MenuHovered;
    card_.hoverCallback.fn = RosterCalls::MenuHovered;
    // The applicant menu has the same entries for everyone and is filled once. The member and
    // office menus depend on the reader's office and the chosen row, so BuildOfficeMenus refills
    // them at a right press.
    OrgRosterAddEntry(applicantMenu_, RosterCalls::ApplicantChosen, 1, "批准加入 ");
    OrgRosterAddEntry(applicantMenu_, RosterCalls::ApplicantChosen, 2, "拒绝加入 ");
    OrgRosterAddEntry(applicantMenu_, nullptr, 0, "关闭 ");
    // If the bitmap cannot be created the window still works, as DrawHighlight skips an invalid
    // one.
    if (highlight_.Create(kHighlightWidth, kHighlightHeight)) highlight_.Clear(kHighlightColour);
    Reset(0);
}

OrgWnd::~OrgWnd() {
}

int OrgWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    shownTab = kRosterTab;
    view = kMemberView;
    // A set flag means the tab's data must still be asked for. SelectTab clears it when it sends
    // the request.
    for (uint8_t& f : requestPending) f = 1;
    npcId = 0;
    ownPosition = kTribeMember;
    noteReadOnly = 1;
    tribeName[0] = '\0';
    memberTop = applicantTop = 0;
    selectedMember = selectedApplicant = -1;
    // The ids are cleared together with the rows. An id left behind would let FollowSelection
    // select that person again when the next list arrives.
    selectedMemberId = selectedApplicantId = 0;
    ForgetPointerMemory();
    ResetTabs();
    // A range of 1 leaves 0 as the single position, which fits a list that is still empty.
    for (ListBar b : {kMemberBar, kApplicantBar, kWarBar, kRankingBar}) {
        bars_[b]->SetRange(1);
        bars_[b]->SetPos(0);
    }
    for (PopupMenu* m : {&memberMenu_, &officeMenu_, &card_, &applicantMenu_, &skillMenu_, &skillSubMenu_}) m->open = 0;
    // This reads the tab, the view and the office, so it has to follow their reset.
    ArrangeControls();
    return 1;
}

// These fields hold person ids, not rows. The value -1 equals no real id, so the next hover or
// right press asks for the details again even if it is on the same person.
void OrgWnd::ForgetPointerMemory() {
    hoverAskedMember = hoverAskedApplicant = -1;
    cardMember = cardApplicant = -1;
    rightAskedMember = rightAskedApplicant = -1;
}

void OrgWnd::Show(bool on) {
    // The flags are raised only when a hidden window appears. Show(true) on a window already shown
    // does not cause the lists to be requested again.
    if (on && shown == 0)
        for (uint8_t& f : requestPending) f = 1;
    if (!on) {
        // The tab asks for its list again on the next visit, and its rows gather by name.
        context_.stores().tribe.ClearWars();
        ForgetWarView();
        noteBox.focus = 0;
        for (PopupMenu* m : {&memberMenu_, &officeMenu_, &card_, &applicantMenu_, &skillMenu_, &skillSubMenu_})
            m->open = 0;
        // Focus is given up only if the window was really on screen, so hiding it twice does not
        // take the focus from another window. The test must come before PackWindow::Show changes
        // the shown state.
        if (shown != 0) ReleaseInputFocus();
    }
    ForgetPointerMemory();
    PackWindow::Show(on);
}

// Builds the one list of buttons that both ButtonAt and Draw use, so a button left out can be
// neither seen nor pressed. It must run again after a change of the tab, the view, the reader's
// office or the war mode, or the old set stays in use.
void OrgWnd::ArrangeControls() {
    activeCount_ = 0;
    auto add = [this](ImageButton* b) {
        // Buttons that do not exist are skipped and the list stops at ten. The fullest case, a low
        // office in the member view, needs eight: help, close, leave, roster, applicants and three
        // blanks.
        if (b != nullptr && activeCount_ < 10) active_[activeCount_++] = b;
    };
    add(help_.get());
    const bool officer = ownPosition >= kTribeDeputy;
    switch (shownTab) {
    case kRosterTab: {
        add(close_.get());
        // From office 2 up the applicant view offers the search in place of leaving. In the member
        // view the leave button stays for everyone.
        const bool ranked = ownPosition >= 2;
        add(view == kApplicantView && ranked ? find_.get() : leave_.get());
        add(roster_.get());
        add(applicantsBtn_.get());
        if (view == kMemberView && !ranked)
            for (auto& b : blank_) add(b.get());
        break;
    }
    case kFundsTab:
        add(close_.get());
        add(donate_.get());
        break;
    case kSkillTab:
        add(close_.get());
        add(learn_.get());
        break;
    case kNotesTab:
        if (officer) {
            add(ok_.get());
            add(events_.get());
            add(edit_.get());
        } else {
            add(events_.get());
        }
        add(close_.get());
        add(notice_.get());
        break;
    case kWarTab:
        if (officer) {
            // An officer can challenge while no war mode is set and can fight once one is. Other
            // members get just the fight button, and only in a war mode.
            add(Tribe().WarMode() == 0 ? challenge_.get() : fight_.get());
            add(close_.get());
        } else {
            add(close_.get());
            if (Tribe().WarMode() != 0) add(fight_.get());
        }
        break;
    default: add(close_.get()); break;
    }
    // kBars stands for no bar at all. The notes tab keeps this value, so the loop below disables
    // every bar.
    ListBar current = kBars;
    switch (shownTab) {
    case kRosterTab: current = view == kMemberView ? kMemberBar : kApplicantBar; break;
    case kFundsTab: current = kRankingBar; break;
    case kSkillTab: current = kSkillBar; break;
    case kWarTab: current = kWarBar; break;
    default: break;
    }
    for (int i = 0; i < kBars; ++i) bars_[i]->SetEnabled(i == current);
    dirty = 1;
}

ImageButton* OrgWnd::ButtonAt(int px, int py) const { return wndkit::ButtonAt(active_, activeCount_, *this, px, py); }

// ---- commands ----

void OrgWnd::SendTalk(const char* verb) { SendTribeTalk(npcId, verb); }
// The number follows the verb: "info" with an id asks for one member's details, while "info" alone
// asks for the list.
void OrgWnd::SendTalk(const char* verb, int32_t number) { SendTribeTalk(npcId, verb, {number}); }

// Nothing is sent at this point. The line is handed over with the question, and the screen call
// takes the two in the opposite order.
void OrgWnd::Confirm(const std::string& line, const char* question) {
    context_.screen().ConfirmThenSend(question, line.c_str());
}

void OrgWnd::SelectTab(int32_t tab) {
    // The tab indexes both requestPending and the request names, so a value outside the range is
    // dropped before anything changes.
    if (tab < kRosterTab || tab >= kTabs) return;
    // The boxes of the tab left are no longer drawn: typing goes back to the chat line.
    if (tab != kFundsTab) {
        donationBox.focus = 0;
        if (InputFocusTarget() == &donationBox) ReleaseInputFocus();
    }
    if (tab != kNotesTab) {
        noteBox.focus = 0;
        if (InputFocusTarget() == &noteBox) ReleaseInputFocus();
    }
    shownTab = tab;
    // A tab asks once per showing of the window. Going from the roster to the funds and back sends
    // "savings" once and does not send "info" a second time.
    if (requestPending[tab] != 0) {
        static const char* const kRequests[kTabs] = {"info", "savings", "skill", "note", "war"};
        SendTalk(kRequests[tab]);
        requestPending[tab] = 0;
    }
    dirty = 1;
    PlaySoundEffect(kSoundButton);
    ArrangeControls();
}

void OrgWnd::ShowMemberView() {
    view = kMemberView;
    // Uses the same flag as SelectTab, so whichever of the two runs first sends the request for
    // the member list.
    if (requestPending[kRosterTab] != 0) {
        SendTalk("info");
        requestPending[kRosterTab] = 0;
    }
    ArrangeControls();
}

// Unlike the member list there is no flag here, so each switch to this view asks for the
// applicants anew.
void OrgWnd::ShowApplicantView() {
    view = kApplicantView;
    SendTalk("apply");
    ArrangeControls();
}

void OrgWnd::ToggleFind() {
    context_.social().TogglePlayerSearchAsLeft();
}

void OrgWnd::OpenHelp() { WindowHelp().OpenHelpPage("help\\0029.dat", "帮派界面"); }

void OrgWnd::LeaveTribe() { SendTalk("exit"); }

void OrgWnd::SelectMember(int row) {
    // A row outside the list or with id 0 clears the selection, so -1 can be passed to deselect.
    selectedMember = row >= 0 && row < kMembers && Tribe().Members()[row].id != 0 ? row : -1;
    // The id is kept beside the row because rows shift when the list changes. FollowSelection
    // finds the person again by this id.
    selectedMemberId = selectedMember >= 0 ? Tribe().Members()[selectedMember].id : 0;
    dirty = 1;
}

void OrgWnd::SelectApplicant(int row) {
    selectedApplicant = row >= 0 && row < kApplicants && Tribe().Applicants()[row].id != 0 ? row : -1;
    selectedApplicantId = selectedApplicant >= 0 ? Tribe().Applicants()[selectedApplicant].id : 0;
    dirty = 1;
}

// After the lists changed: the selection follows its person to the new row, or clears
// with the menus that act on that person when the person left.
void OrgWnd::FollowSelection() {
    int memberRow = -1;
    // The list ends at the first id 0, and with nothing selected the loop does not run. If the
    // chosen member was in row 4 and someone above left, the id is found in row 3 and the
    // selection moves there.
    for (int i = 0; selectedMemberId != 0 && i < kMembers && Tribe().Members()[i].id != 0; ++i)
        if (Tribe().Members()[i].id == selectedMemberId) memberRow = i;
    // This applies only if someone was selected and is now gone. Otherwise an open menu stays
    // open, since its choices look the member up again through SelectedMember.
    if (memberRow < 0 && selectedMember >= 0) {
        memberMenu_.open = officeMenu_.open = 0;
        selectedMemberId = 0;
    }
    selectedMember = memberRow;
    int applicantRow = -1;
    for (int i = 0; selectedApplicantId != 0 && i < kApplicants && Tribe().Applicants()[i].id != 0; ++i)
        if (Tribe().Applicants()[i].id == selectedApplicantId) applicantRow = i;
    if (applicantRow < 0 && selectedApplicant >= 0) {
        applicantMenu_.open = 0;
        selectedApplicantId = 0;
    }
    selectedApplicant = applicantRow;
}

// Checks the row against the list at the moment of use, because the list may have changed since
// the selection. The pointer leads into the store's own rows, so it should be used at once and not
// kept.
const TribeMemberRow* OrgWnd::SelectedMember() const {
    if (selectedMember < 0 || selectedMember >= kMembers || Tribe().Members()[selectedMember].id == 0) return nullptr;
    return &Tribe().Members()[selectedMember];
}

const TribeApplicantRow* OrgWnd::SelectedApplicant() const {
    if (selectedApplicant < 0 || selectedApplicant >= kApplicants || Tribe().Applicants()[selectedApplicant].id == 0) return nullptr;
    return &Tribe().Applicants()[selectedApplicant];
}

void OrgWnd::OnOfficeChosen(int value) {
    // The office menu stays open under its submenu: a choice closes both, so that the
    // question's buttons are not under an open menu that takes the press first.
    memberMenu_.open = officeMenu_.open = 0;
    const TribeMemberRow* m = SelectedMember();
    // Values 1 to 4 appoint to an office and 5 to 8 remove from one. A member who left while the
    // menu was open gives null, and nothing is asked.
    if (m == nullptr || value < 1 || value > 8) return;
    static const char* const kOffices[] = {"副族长", "长老", "精英", "勇士"};
    char question[200];
    if (value <= 4) {
        char format[80];
        // The converted text serves as the format of the next call, so any translation of it must
        // keep exactly one %s for the name.
        std::snprintf(format, sizeof format, "%s", ToDisplayText("你确定要任命 %s 为"));
        std::snprintf(question, sizeof question, format, m->name);
        // The limit is the room left less one for the closing zero. With 50 bytes used it is 200 -
        // 50 - 1 = 149, so a long name shortens the question but does not overrun it.
        std::strncat(question, ToDisplayText(kOffices[value - 1]), sizeof question - std::strlen(question) - 1);
        std::strncat(question, ToDisplayText("吗？"), sizeof question - std::strlen(question) - 1);
        Confirm(TribeAppointLine(m->id, value), question);
    } else {
        std::string text = ToDisplayText("你确定要解除 ");
        text += m->name;
        text += ToDisplayText(" 的 ");
        text += m->title;
        text += ToDisplayText(" 职务吗？");
        // The line carries 5 for whichever office is removed: choosing 7 for "精英" sends 5 as well.
        // The values 6 to 8 serve only to tell the menu entries apart, and the question takes the
        // office from the member's title.
        Confirm(TribeTalkLine(npcId, "appoint", {m->id, 5}), text.c_str());
    }
}

void OrgWnd::OnMemberChosen(int value) {
    memberMenu_.open = officeMenu_.open = 0;
    const TribeMemberRow* m = SelectedMember();
    // The member is looked up when the choice is made, so one who has left meanwhile is neither
    // banished nor given the chief's place.
    if (m == nullptr) return;
    std::string text;
    if (value == 1) {
        text = ToDisplayText("你确定要将 ");
        text += m->name;
        text += ToDisplayText(" 逐离帮派吗？");
        Confirm(TribeTalkLine(npcId, "banish", {m->id}), text.c_str());
    } else if (value == 2) {
        text = ToDisplayText("你确定要将帮主之位禅让给 ");
        text += m->name;
        text += ToDisplayText(" 吗？");
        Confirm(TribeTalkLine(npcId, "demise", {m->id}), text.c_str());
    }
}

// Both answers are sent at once, without the question that the member commands ask. The closing
// entry has no callback and does not come here.
void OrgWnd::OnApplicantChosen(int value) {
    const TribeApplicantRow* a = SelectedApplicant();
    if (a == nullptr) return;
    if (value == 1) SendTalk("accept", a->id);
    else if (value == 2) SendTalk("refuse", a->id);
}

// ---- rows under the mouse ----

int OrgWnd::MemberRowAt(int ry) const {
    // The first row is one step down from where the press counts from.
    if (ry < kOrgRosterListTop || ry > kMemberListBottom) return -1;
    // With memberTop 0, a press at 113 gives (113 - 95) / 18 - 1 = 0, the first member, and one at
    // 100 gives -1, which the next line turns down as the headings.
    const int row = memberTop + (ry - kOrgRosterListTop) / kOrgRosterRowHeight - 1;
    return row >= 0 && row < kMembers ? row : -1;
}

int OrgWnd::ApplicantRowAt(int ry) const {
    if (ry < kOrgRosterListTop || ry > kApplicantListBottom) return -1;
    // With applicantTop 2, a press at 131 gives 2 + 36 / 18 = 4. The row may still be an empty
    // one, so callers check its id too.
    const int row = applicantTop + (ry - kOrgRosterListTop) / kOrgRosterRowHeight;
    return row >= 0 && row < kApplicants ? row : -1;
}

// ---- menus and the card ----

void OrgWnd::BuildOfficeMenus(const TribeMemberRow& m, int px, int py) {
    // The reader's own row gets no entries in the member menu, so nobody can appoint, banish or
    // replace himself from here.
    const bool self = OrgRosterOwnId() != 0 && m.id == OrgRosterOwnId();
    if (ownPosition == kTribeChief) {
        memberMenu_.Clear();
        officeMenu_.Clear();
        if (!self) {
            // This entry must stay first: FollowMenus opens the office menu when row 0 is hovered
            // and carries an arrow.
            OrgRosterAddEntry(memberMenu_, nullptr, 0, "任免职务", 1);
            OrgRosterAddEntry(memberMenu_, RosterCalls::MemberChosen, 1, "放逐成员");
            OrgRosterAddEntry(memberMenu_, RosterCalls::MemberChosen, 2, "族长让位");
            OrgRosterAddEntry(memberMenu_, nullptr, 0, "取消   ");
        }
        OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 1, "副族长");
        OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 2, "长老 ");
        OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 3, "精英 ");
        OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 4, "勇士 ");
        // At most one removal entry is added, for the office the member holds now. A title that
        // matches none of the four gets none.
        if (TitleStarts(m.title, "副族长")) OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 5, "解除副族长职务");
        else if (TitleStarts(m.title, "长老")) OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 6, "解除长老职务");
        else if (TitleStarts(m.title, "精英")) OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 7, "解除精英职务");
        else if (TitleStarts(m.title, "勇士")) OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 8, "解除勇士职务");
        OrgRosterAddEntry(officeMenu_, nullptr, 0, "我再想想 ");
    } else if (ownPosition == kTribeElder || ownPosition == kTribeDeputy) {
        // The chief's title as the roster carries it, and the longer form.
        if (TitleStarts(m.title, "部落族长") || TitleStarts(m.title, "族长")) return;
        // Reached only if the member is not the chief. For the chief the return above comes before
        // the menus are cleared, so a press on his row opens nothing new.
        memberMenu_.Clear();
        officeMenu_.Clear();
        // An elder or a deputy may change the office of those below both ranks. Deputies, elders
        // and the reader himself get an empty member menu.
        if (!self && !TitleStarts(m.title, "副族长") && !TitleStarts(m.title, "长老")) {
            OrgRosterAddEntry(memberMenu_, nullptr, 0, "任免职务", 1);
            OrgRosterAddEntry(memberMenu_, nullptr, 0, "取消   ");
        }
        // Just the two lower offices are on offer here. They keep the values 3 and 4 of the
        // chief's menu, so OnOfficeChosen needs no second table.
        OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 3, "精英 ");
        OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 4, "勇士 ");
        if (TitleStarts(m.title, "精英")) OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 7, "解除精英职务");
        else if (TitleStarts(m.title, "勇士")) OrgRosterAddEntry(officeMenu_, RosterCalls::OfficeChosen, 8, "解除勇士职务");
        OrgRosterAddEntry(officeMenu_, nullptr, 0, "我再想想 ");
    } else {
        return;
    }
    // It opens at the mouse even with no entry (the reader himself, or an office above
    // the reader's): an empty frame that the next press closes.
    officeMenu_.open = 0;
    // The window can be dragged between two presses, so its present rectangle is passed on before
    // the menu is shown.
    memberMenu_.SetOwnerRect(x, y, width, height);
    memberMenu_.Show(px, py);
}

void OrgWnd::FollowMenus(uint32_t, PackedPoint) {
    if (!memberMenu_.IsOpen()) return;
    // The count is tested before arrows[0] is read, since the menu can be open with no entries.
    if (memberMenu_.hovered == 0 && memberMenu_.Count() > 0 && memberMenu_.arrows[0] != 0) {
        if (!officeMenu_.IsOpen()) {
            officeMenu_.SetOwnerRect(x, y, width, height);
            officeMenu_.Show(memberMenu_.x + memberMenu_.width, memberMenu_.y);
        }
    } else if (memberMenu_.hovered > 0) {
        // Another entry closes the office menu. With no entry hovered, a value below 0, neither
        // branch runs, so the pointer can leave the member menu for the open submenu without
        // closing it.
        officeMenu_.open = 0;
    }
    dirty = 1;
}

void OrgWnd::CloseCard() {
    // A redraw is requested only if a card was really open, so this can be called freely on mouse
    // moves.
    if (card_.IsOpen()) dirty = 1;
    card_.open = 0;
}

// The card is filled from the detail record in the store, so it must be opened only once that
// record has arrived. OnHover checks this by its id.
void OrgWnd::OpenMemberCard(int px, int py) {
    const TribeMemberDetail& d = Tribe().MemberDetail();
    card_.Clear();
    char line[96], date[48];
    std::snprintf(line, sizeof line, "成员ID:%d", d.id);
    AddCardLine(card_, line);
    AddCardLine(card_, d.sex == 1 ? "性别:男性" : "性别:女性");
    std::snprintf(line, sizeof line, "等级:%d", d.cardLevel);
    AddCardLine(card_, line);
    // Only the label is converted. The profession comes from the store as display text and is
    // joined on unchanged.
    std::snprintf(line, sizeof line, "%s%s", ToDisplayText("职业:"), d.profession);
    card_.AddItem(line, 0);
    DateText(d.joinTime, date, sizeof date);
    std::snprintf(line, sizeof line, "%s%s", ToDisplayText("加入时间:"), date);
    card_.AddItem(line, 0);
    // An offline time of 0 means there is none to show, and the card is one line shorter.
    if (d.offlineTime != 0) {
        DateText(d.offlineTime, date, sizeof date);
        std::snprintf(line, sizeof line, "%s%s", ToDisplayText("离线时间:"), date);
        card_.AddItem(line, 0);
    }
    card_.SetOwnerRect(x, y, width, height);
    // The card is set to the right of the mouse and a little above it: a mouse at 100, 200 puts it
    // at 150, 180.
    card_.Show(px + 50, py - 20);
    dirty = 1;
}

void OrgWnd::OpenApplicantCard(int px, int py) {
    const TribeApplicantDetail& d = Tribe().ApplicantDetail();
    card_.Clear();
    char line[96], date[48];
    std::snprintf(line, sizeof line, "ID:%d", d.id);
    AddCardLine(card_, line);
    AddCardLine(card_, d.sex == 1 ? "性别:男性" : "性别:女性");
    // The level is taken from the applicant's row in the list, found by id. If the applicant is no
    // longer in the list the card opens without a level line.
    for (int i = 0; i < kApplicants; ++i)
        if (const TribeApplicantRow& a = Tribe().Applicants()[i]; a.id != 0 && a.id == d.id) {
            std::snprintf(line, sizeof line, "等级:%d", a.level);
            AddCardLine(card_, line);
        }
    std::snprintf(line, sizeof line, "%s%s", ToDisplayText("职业:"), d.profession);
    card_.AddItem(line, 0);
    DateText(d.appliedTime, date, sizeof date);
    card_.AddItem(date, 0);
    card_.SetOwnerRect(x, y, width, height);
    card_.Show(px + 50, py - 20);
    dirty = 1;
}

int OrgWnd::OnHover(int px, int py) {
    if (shownTab != kRosterTab) return 0;
    // An open menu has precedence: the card is closed and no details are asked for until the menu
    // is gone.
    if (memberMenu_.IsOpen() || applicantMenu_.IsOpen()) {
        CloseCard();
        return 0;
    }
    const int rx = px - x, ry = py - y;
    if (view == kMemberView && rx >= 19 && rx <= 73 && ry >= 96 && ry <= kMemberListBottom) {
        const int row = MemberRowAt(ry);
        // The card takes two steps. Hovering over member 77 first sends "info" for 77 and notes
        // the id, so further moves do not repeat it. Once the store holds the record of 77, which
        // differs from cardMember, a later hover opens the card and notes 77 there too.
        if (Tribe().MemberDetail().id > 0 && Tribe().MemberDetail().id != cardMember) {
            OpenMemberCard(px, py);
            cardMember = Tribe().MemberDetail().id;
        } else if (row >= 0 && Tribe().Members()[row].id > 0 && Tribe().Members()[row].id != hoverAskedMember) {
            SendTalk("info", Tribe().Members()[row].id);
            hoverAskedMember = Tribe().Members()[row].id;
        }
        return 1;
    }
    if (view == kApplicantView && rx >= 20 && rx <= 194 && ry >= kOrgRosterListTop && ry <= kApplicantListBottom) {
        const int row = ApplicantRowAt(ry);
        // The same two steps as for members, with the request "apply" and the applicant's own pair
        // of remembered ids.
        if (Tribe().ApplicantDetail().id > 0 && Tribe().ApplicantDetail().id != cardApplicant) {
            OpenApplicantCard(px, py);
            cardApplicant = Tribe().ApplicantDetail().id;
        } else if (row >= 0 && Tribe().Applicants()[row].id > 0 && Tribe().Applicants()[row].id != hoverAskedApplicant) {
            SendTalk("apply", Tribe().Applicants()[row].id);
            hoverAskedApplicant = Tribe().Applicants()[row].id;
        }
        return 1;
    }
    return 0;
}

// ---- the mouse ----

int OrgWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    // The limit follows the money held at the time of the press. With no hero data or no money it
    // is 1, so the box still has a valid upper limit.
    if (shownTab == kFundsTab) donationBox.SetMaxValue(g_HeroData != nullptr && g_HeroData->money > 0 ? g_HeroData->money : 1);
    // The menus lie in front of everything else, so they get the press first. One that reports it
    // as taken keeps it from the bars, buttons and rows underneath.
    for (PopupMenu* m : {&memberMenu_, &officeMenu_, &card_, &applicantMenu_, &skillMenu_, &skillSubMenu_})
        if (m->IsOpen() && m->OnClick(keyState, point) > 0) return 1;
    for (auto& bar : bars_)
        if (bar->IsEnabled() && bar->OnLButtonDown(keyState, point)) return 1;
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    const int rx = px - x, ry = py - y;
    if (ry >= 47 && ry <= 63) {
        // The limits are tested from left to right, so each needs just its right edge. At rx 100
        // the first test fails and 100 <= 109 selects the funds tab, while anything beyond 201 is
        // the war tab.
        const int32_t tab = rx <= 65 ? kRosterTab : rx <= 109 ? kFundsTab : rx <= 156 ? kSkillTab : rx <= 201 ? kNotesTab : kWarTab;
        SelectTab(tab);
        return 0;
    }
    if (shownTab != kRosterTab) {
        const int taken = OnTabPress(px, py);
        // A negative answer means the tab had no use for the press, and it goes on to the tests
        // below.
        if (taken >= 0) return taken;
    }
    if (shownTab == kRosterTab) {
        if (view == kMemberView && rx >= 20 && rx <= 194 && ry >= kOrgRosterListTop && ry <= kMemberListBottom) {
            const int row = MemberRowAt(ry);
            if (row >= 0 && Tribe().Members()[row].id > 0) {
                SelectMember(row);
                dirty = 1;
                return 1;
            }
        } else if (view == kApplicantView && rx >= 23 && rx <= 194 && ry >= 73 && ry <= kApplicantListBottom) {
            const int row = ApplicantRowAt(ry);
            if (row >= 0 && Tribe().Applicants()[row].id > 0) {
                SelectApplicant(row);
                dirty = 1;
                return 1;
            }
        }
    }
    // A press in the content area of a tab is swallowed, so that a missed row does not start
    // dragging the window. The right edge depends on the tab.
    static const int kContentRight[kTabs] = {178, 178, 222, 326, 224};
    if (rx >= 30 && rx <= kContentRight[shownTab] && ry >= 90 && ry <= 373) return 1;
    SetDraggedWindow(this);
    return 0;
}

int OrgWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // The enabled bar is asked before the buttons, so that a scroll can end with the pointer over
    // a button.
    for (auto& bar : bars_)
        if (bar->IsEnabled() && bar->OnLButtonUp(keyState, point)) return 1;
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        b->OnMouseUp(keyState, point);
        return 1;
    }
    return 0;
}

int OrgWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ButtonAt(px, py) != nullptr) return 1;
    const int rx = px - x, ry = py - y;
    if (shownTab == kRosterTab && view == kMemberView && rx >= 20 && rx <= 194 && ry >= kOrgRosterListTop && ry <= kMemberListBottom) {
        const int row = MemberRowAt(ry);
        // A press on an empty row counts as handled. Without this return it would reach the end of
        // the method and hide the window.
        if (row < 0 || Tribe().Members()[row].id <= 0) return 1;
        SelectMember(row);
        dirty = 1;
        const TribeMemberRow& m = Tribe().Members()[row];
        // The details are requested once for the same member in a row. A press on someone else, or
        // hiding the window, makes the next press ask again.
        if (m.id != rightAskedMember) {
            SendTalk("info", m.id);
            rightAskedMember = m.id;
        }
        // The card goes before the menu comes, as the two would open at nearly the same place.
        CloseCard();
        BuildOfficeMenus(m, px, py);
        return 1;
    }
    if (shownTab == kRosterTab && view == kApplicantView && rx >= 20 && rx <= 194 && ry >= 71 && ry <= 289) {
        const int row = ApplicantRowAt(ry);
        if (row < 0 || Tribe().Applicants()[row].id <= 0) {
            // A press below the last shown row clears the selection, while an empty row within the
            // list leaves it as it is.
            if (ry > kApplicantListBottom) SelectApplicant(-1);
            return 1;
        }
        SelectApplicant(row);
        dirty = 1;
        if (Tribe().Applicants()[row].id != rightAskedApplicant) {
            SendTalk("apply", Tribe().Applicants()[row].id);
            rightAskedApplicant = Tribe().Applicants()[row].id;
        }
        // The applicant is selected and his details requested for any reader, but the menu to
        // accept or refuse needs the office of warrior or higher.
        if (ownPosition >= kTribeWarrior) {
            CloseCard();
            applicantMenu_.SetOwnerRect(x, y, width, height);
            applicantMenu_.Show(px, py);
        }
        return 1;
    }
    if (shownTab == kSkillTab) {
        const int taken = OnSkillRightPress(px, py);
        if (taken >= 0) return taken;
    }
    // A right press that nothing above has taken closes the window.
    Show(false);
    return 0;
}

int OrgWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    // The menus keep their own copy of the window's rectangle, so it is renewed on each move in
    // case the window was dragged.
    for (PopupMenu* m : {&memberMenu_, &officeMenu_, &card_, &applicantMenu_, &skillMenu_, &skillSubMenu_})
        m->SetOwnerRect(x, y, width, height);
    if (memberMenu_.IsOpen()) {
        memberMenu_.OnMouseMove(keyState, point);
        if (officeMenu_.IsOpen()) officeMenu_.OnMouseMove(keyState, point);
        // This has to follow the menu's own move handling, as it decides by the entry hovered now.
        FollowMenus(keyState, point);
    }
    if (applicantMenu_.IsOpen()) applicantMenu_.OnMouseMove(keyState, point);
    if (skillMenu_.IsOpen()) {
        skillMenu_.OnMouseMove(keyState, point);
        if (skillSubMenu_.IsOpen()) skillSubMenu_.OnMouseMove(keyState, point);
        FollowSkillMenus();
    }
    // While one of these menus is open the bars and buttons under it do not react to the mouse.
    if (memberMenu_.IsOpen() || applicantMenu_.IsOpen() || skillMenu_.IsOpen()) return 1;
    for (auto& bar : bars_)
        if (bar->IsEnabled() && bar->OnMouseMove(keyState, point)) return 1;
    const int px = PackedX(point), py = PackedY(point);
    const int rx = px - x, ry = py - y;
    // The card closes as soon as the mouse leaves the name area. The limits are slightly wider
    // than those that open it, so a small step over the edge does not make it flicker.
    if (card_.IsOpen() && (shownTab != kRosterTab || rx < 18 || rx > 80 || ry < 69 || ry > 290)) CloseCard();
    if (ImageButton* b = ButtonAt(px, py)) {
        // A button held down is left alone, so that hovering does not replace its pressed state.
        if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    return 0;
}

// ---- drawing ----

void OrgWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Front first: the menus and the card, the texts, the highlight, the buttons and bars,
    // then the background.
    for (PopupMenu* m : {&card_, &officeMenu_, &memberMenu_, &applicantMenu_, &skillSubMenu_, &skillMenu_})
        if (m->IsOpen()) m->Draw(canvas);
    const int titleX = x + TitleX();
    wndkit::DrawText14(canvas, titleX, y + 20, tribeName, 0x000000);
    wndkit::DrawText14(canvas, titleX, y + 20, tribeName, wndkit::kWhite);
    static const char* const kTabLabels[kTabs] = {"名册", "金库", "技能", "公告", "战争"};
    static const int kTabX[kTabs] = {29, 75, 121, 167, 213};
    for (int i = 0; i < kTabs; ++i)
        wndkit::DrawText12(canvas, x + kTabX[i], y + 52, ToDisplayText(kTabLabels[i]), i == shownTab ? 0xFFFF8E : 0xFFB63C);
    const TcbImage* back = &backgrounds_[0];
    if (shownTab == kRosterTab && view == kMemberView) {
        char level[16];
        bool any = false;
        for (int k = 0; k < kMemberRowsShown; ++k) {
            const int row = memberTop + k;
            // The rows are filled from the front, so the first id 0 ends the list and the
            // remaining lines stay blank.
            if (row < 0 || row >= kMembers || Tribe().Members()[row].id == 0) break;
            any = true;
            const TribeMemberRow& m = Tribe().Members()[row];
            const bool selected = row == selectedMember;
            // The status and the selection together choose one of four colours, so a selected
            // member still shows which status he has.
            const uint32_t colour = m.status != 0 ? (selected ? 0xFF0000 : wndkit::kWhite) : (selected ? 0x0000FF : 0xA0A0A0);
            const int ty = y + 120 + kOrgRosterRowHeight * k;
            wndkit::DrawText12(canvas, x + 24, ty, m.name, colour);
            // A title starting with dashes marks a member without an office, and the word for a
            // plain member is shown in its place.
            wndkit::DrawText12(canvas, x + 115, ty, TitleStarts(m.title, "－－") ? ToDisplayText("帮众") : m.title, colour);
            std::snprintf(level, sizeof level, "%d", m.level);
            wndkit::DrawText12(canvas, x + 198, ty, level, colour);
            // The highlight comes after the texts of its row because painting runs from front to
            // back.
            if (selected) DrawHighlight(canvas, 120 + kOrgRosterRowHeight * k);
        }
        // The headings appear only over at least one member, so an empty list shows no bare
        // headings.
        if (any) {
            wndkit::DrawText12(canvas, x + 42, y + 100, ToDisplayText("名称"), 0x297A11);
            wndkit::DrawText12(canvas, x + 127, y + 100, ToDisplayText("职务"), 0x297A11);
            wndkit::DrawText12(canvas, x + 198, y + 100, ToDisplayText("等级"), 0x297A11);
        }
    } else if (shownTab == kRosterTab) {
        back = &backgrounds_[5];
        for (int k = 0; k < kApplicantRowsShown; ++k) {
            const int row = applicantTop + k;
            if (row < 0 || row >= kApplicants || Tribe().Applicants()[row].id == 0) break;
            const bool selected = row == selectedApplicant;
            wndkit::DrawText12(canvas, x + 22, y + 102 + kOrgRosterRowHeight * k, Tribe().Applicants()[row].name, selected ? 0x0000FF : 0x29AA31);
            if (selected) DrawHighlight(canvas, 102 + kOrgRosterRowHeight * k);
        }
    } else {
        back = &backgrounds_[shownTab];
        DrawTabs(canvas);
    }
    for (int i = 0; i < kBars; ++i)
        if (bars_[i]->IsEnabled()) bars_[i]->Draw(canvas, 0, 255);
    // The help button is a spot on the background's own picture: it takes presses, never drawn.
    for (int i = 0; i < activeCount_; ++i)
        if (active_[i] != help_.get()) active_[i]->DrawAt(canvas, x, y, active_[i] == close_.get() ? 140 : 255);
    BeginBackground(canvas);
    // If the picture of the tab did not load, the window's standard background is drawn in its
    // place.
    DrawPicture(canvas, back->IsLoaded() ? *back : background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

void OrgWnd::DrawHighlight(WCanvas* canvas, int rowY) {
    // rowY counts from the top of the window. The bitmap is tested because its creation in the
    // constructor may have failed.
    if (highlight_.IsValid()) canvas->SetPos(x, y + rowY)->Draw(&highlight_, 0);
}
