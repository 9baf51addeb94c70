/*
 * Keeps and draws the tribe tab of the character window, which switches between the member list,
 * the applicant list and the notice. Incoming records enter through SetStanding, ListMember,
 * ListApplicant, MemberGone, ApplicantGone and SetNotice. They fill fixed arrays whose used rows
 * stay packed at the front, with id 0 marking the end. Draw and the mouse handlers read those
 * arrays through the scroll tops and the selected row indexes. Clicks don't change the rows: they
 * send a request or put a question first, and the rows change when records arrive. SetStanding
 * empties both lists, so it has to come before the rows it belongs to.
 */
#include "wnd/character/tribetab.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/screenrequests.h"
#include "game/windowcontext.h"
#include "net/recordreader.h"
#include "ui/gamewindow.h"
#include "world/person.h"

namespace {

constexpr uint32_t kTribeTabCurrentCaption = 0xFFFF8E, kTribeTabOtherCaption = 0xFFB63C;
// Drawing and hit testing share these two values. The lower click limits 439 and 455 are written
// out in the handlers and must move with them: (439 - 330) / 18 and (455 - 330) / 18 both give row
// 6, the last one that can be hit.
constexpr int kRowTop = 330, kRowHeight = 18;

// The cast is unchecked, so whatever is registered with these callbacks must hand back exactly a
// TribeTab pointer. The scroll bars and buttons get this directly, and the menus reach it through
// the offset stored by SetEntry.
TribeTab* TribeTabSelf(void* object) { return static_cast<TribeTab*>(object); }
void RankChosen(void* object, int value, int) { TribeTabSelf(object)->OnRankMenu(value); }
void ActionChosen(void* object, int value, int) { TribeTabSelf(object)->OnActionMenu(value); }
void ApplicantChosen(void* object, int value, int) { TribeTabSelf(object)->AnswerApplicant(value); }

// 99 族长, 90 副族长, 80 长老, 70 精英, 60 勇士, 50 部众, 0 any other position text.
int32_t TribeTabRankOf(const char* position) {
    // The first 4 bytes of the word (6 for the three-character one) decide.
    if (std::strncmp(position, "族长", 4) == 0) return 99;
    // Only the start of the text is compared, so trailing text doesn't matter. This word can't be
    // caught by the test above, because it begins with a different character.
    if (std::strncmp(position, "副族长", 6) == 0) return 90;
    if (std::strncmp(position, "长老", 4) == 0) return 80;
    if (std::strncmp(position, "精英", 4) == 0) return 70;
    if (std::strncmp(position, "勇士", 4) == 0) return 60;
    if (std::strncmp(position, "部众", 4) == 0) return 50;
    return 0;
}

// "部众" .. "族长" for the own position code.
const char* TribeTabPositionName(int32_t code) {
    // Codes outside 5 to 9 fall to the default, so a position code of 0 also reads as an ordinary
    // member.
    switch (code) {
    case 5: return "勇士";
    case 6: return "精英";
    case 7: return "长老";
    case 8: return "副族长";
    case 9: return "族长";
    default: return "部众";
    }
}

bool StartsWith(const char* text, const char* word) { return std::strncmp(text, word, std::strlen(word)) == 0; }

// A new member orders before an existing row: higher rank, then online, then the smaller
// sort value; on an equal sort value the new row goes first.
bool OrdersBefore(const TribeMember& added, const TribeMember& listed) {
    // Rank outweighs the online state: an offline member of rank 70 goes above an online one of
    // rank 60. Being online counts only between equal ranks, and the sort value only when both are
    // equal.
    if (added.rank != listed.rank) return added.rank > listed.rank;
    if (added.online != listed.online) return added.online > listed.online;
    return added.sortValue <= listed.sortValue;
}

void TribeTabText12(WCanvas* canvas, int x, int y, const char* text, uint32_t colour) {
    // Text is skipped while the fonts don't exist, so drawing is possible before they are loaded.
    if (g_AppFonts != nullptr) DrawColorText12(canvas, *g_AppFonts, x, y, text, colour, 0, false);
}

}  // namespace

// Builds the widgets, wires them to this object and ends with Reset, which touches the notice box,
// bars and menus and therefore needs them constructed. The bars and buttons are given a raw this
// pointer, so the tab must stay at one address while they are in use.
TribeTab::TribeTab(GameWindowBase* owner, const WindowContext& context)
    : noticeBox(owner, 20, 312, 256, 127),
      memberScroll(owner, 284, 308, 10, 136, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      applicantScroll(owner, 284, 308, 10, 136, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      noticeScroll(owner, 284, 308, 10, 136, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      actionMenu(owner, 1),
      rankMenu(owner, 1),
      applicantMenu(owner, 1),
      addFriendButton(owner, 48, 450, 0, 0, "加为好友", nullptr, 700, 12, 6, 0, 0),
      leaveButton(owner, 205, 450, 0, 0, "脱离部落", nullptr, 700, 12, 6, 0, 0),
      acceptButton(owner, 48, 450, 0, 0, "接受申请", nullptr, 700, 12, 6, 0, 0),
      refuseButton(owner, 205, 450, 0, 0, "拒绝申请", nullptr, 700, 12, 6, 0, 0),
      owner_(owner),
      context_(context) {
    noticeBox.readOnly = 1;
    actionMenu.rowHeight = 20;
    rankMenu.rowHeight = 17;
    applicantMenu.rowHeight = 17;
    for (PopupMenu* m : {&actionMenu, &rankMenu, &applicantMenu})
        m->SetOwnerRect(owner->x, owner->y, owner->width, owner->height);
    memberScroll.SetChangeTarget(this);
    // The bar is the source of the first visible row: its callback copies the position into
    // memberTop_, which Draw and the click handlers add to the row on screen.
    memberScroll.SetChangeCallback([](void* tab, int pos, int) { TribeTabSelf(tab)->memberTop_ = pos; }, 0);
    applicantScroll.SetChangeTarget(this);
    applicantScroll.SetChangeCallback([](void* tab, int pos, int) { TribeTabSelf(tab)->applicantTop_ = pos; }, 0);
    struct Wiring {
        ImageButton* button;
        ButtonClickFn fn;
    } wiring[] = {{&addFriendButton,
                   [](void* tab) {
                       TribeTab& t = *TribeTabSelf(tab);
                       // The selection starts at 0 even when the list is empty, so the id must be
                       // tested as well as the index before a request goes out.
                       if (t.selectedMember < 0 || t.selectedMember >= kMembers || t.members[t.selectedMember].id == 0)
                           return;
                       SendFriendAdd(t.members[t.selectedMember].id);
                   }},
                  {&leaveButton, [](void*) { SendLeaveTribe(); }},
                  {&acceptButton, [](void* tab) { TribeTabSelf(tab)->AcceptApplicant(true); }},
                  {&refuseButton, [](void* tab) { TribeTabSelf(tab)->AcceptApplicant(false); }}};
    for (const Wiring& w : wiring) {
        w.button->SetImage("menu/share/new_button.tca");
        w.button->SetClick(w.fn, this);
    }
    // The applicant menu is the same for every row and is filled just this once. The action and
    // rank menus depend on the clicked member and are rebuilt on a right click.
    SetEntry(applicantMenu, ApplicantChosen, 1);
    applicantMenu.AddItem("批准加入 ", 0);
    SetEntry(applicantMenu, ApplicantChosen, 2);
    applicantMenu.AddItem("拒绝加入 ", 0);
    SetEntry(applicantMenu, nullptr, 0);
    applicantMenu.AddItem("关闭 ", 0);
    Reset();
}

TribeTab::~TribeTab() {
}

// Returns the tab to its empty state, both at construction and later. Clearing the rows to id 0 is
// what makes the lists count as empty.
void TribeTab::Reset() {
    subTab = kMemberList;
    tribeName[0] = positionName[0] = '\0';
    positionCode = 0;
    level = technology = military = 0;
    strength = prosperity = security = resources = funds = 0;
    contribution[0] = contribution[1] = 0;
    merit = 0;
    for (TribeMember& m : members) m = TribeMember();
    for (TribeApplicant& a : applicants) a = TribeApplicant();
    memberTop_ = applicantTop_ = 0;
    selectedMember = selectedApplicant_ = 0;
    ForgetAsked();
    memberDetail = applicantDetail = TribeDetail();
    notice[0] = '\0';
    noticeBox.Clear();
    for (ScrollBar* s : {&memberScroll, &applicantScroll, &noticeScroll}) {
        s->SetRange(0);
        s->SetPos(0);
    }
    // The menus are closed, not emptied. The applicant menu's entries are added only in the
    // constructor, so clearing them here would leave it blank.
    actionMenu.open = rankMenu.open = applicantMenu.open = 0;
}

// Counts up to the first row with id 0, which is right only because insertion and removal leave no
// gaps. A full array stops at kMembers without reading past its end.
int TribeTab::MemberCount() const {
    int n = 0;
    while (n < kMembers && members[n].id != 0) ++n;
    return n;
}

int TribeTab::ApplicantCount() const {
    int n = 0;
    while (n < kApplicants && applicants[n].id != 0) ++n;
    return n;
}

void TribeTab::UpdateScrollRange(bool memberList) {
    const int rows = memberList ? MemberCount() : ApplicantCount();
    ScrollBar& bar = memberList ? memberScroll : applicantScroll;
    // A list that fits needs no scrolling and gets range 0. Above kRows the range is the row count
    // less 5, so 20 rows would give 15.
    bar.SetRange(rows > kRows ? rows - 5 : 0);
}

// Keeps the text twice: in notice, which Draw tests for being empty, and in the box that lays it
// out in lines. The box must have the new text before its length and line count are read.
void TribeTab::SetNotice(const char* text) {
    CopyField(notice, sizeof notice, text);
    noticeBox.SetText(notice);
    noticeBox.caret = noticeBox.Length();
    const int visible = noticeBox.rows > 0 ? noticeBox.rows : 9;
    noticeScroll.SetPos(0);
    // The range comes from the lines that don't fit: 12 lines with 9 visible give 12 - 9 + 1 = 4.
    // The 9 is a fallback for a box that reports no rows.
    noticeScroll.SetRange(noticeBox.lineCount - visible + 1);
}

// Takes over the values and the own position, then empties both lists. Merit is not part of the
// standing and keeps its value.
void TribeTab::SetStanding(const TribeStanding& s) {
    level = s.level;
    technology = s.technology;
    military = s.military;
    strength = s.strength;
    prosperity = s.prosperity;
    security = s.security;
    resources = s.resources;
    funds = s.funds;
    contribution[0] = s.contribution[0];
    contribution[1] = s.contribution[1];
    CopyField(tribeName, sizeof tribeName, s.tribeName);
    positionCode = s.positionCode;
    // The name is derived from the code and then converted in place for display, so it has to be
    // set again whenever positionCode changes.
    CopyField(positionName, sizeof positionName, TribeTabPositionName(positionCode));
    ToDisplayTextInPlace(positionName);
    // The server resends the rows after the status.
    for (TribeMember& m : members) m = TribeMember();
    for (TribeApplicant& a : applicants) a = TribeApplicant();
    UpdateScrollRange(true);
    UpdateScrollRange(false);
}

// Takes the record by value because the rank is worked out here from the position text, replacing
// whatever the caller put there. This must happen before AddMember, which sorts by rank.
void TribeTab::ListMember(TribeMember m) {
    m.rank = TribeTabRankOf(m.position);
    AddMember(m);
    UpdateScrollRange(true);
}

void TribeTab::ListApplicant(const TribeApplicant& a) {
    AddApplicant(a);
    UpdateScrollRange(false);
}

// The member detail is cleared whichever id is given, so a kept detail doesn't outlive a removal.
// The range is recomputed last, from the shortened list.
void TribeTab::MemberGone(int32_t id) {
    RemoveMember(id);
    memberDetail = TribeDetail();
    UpdateScrollRange(true);
}

void TribeTab::ApplicantGone(int32_t id) {
    RemoveApplicant(id);
    applicantDetail = TribeDetail();
    UpdateScrollRange(false);
}

// Updates a known member, or inserts a new one at its sorted place. A record with id 0 never
// matches a listed row here, since that id marks free rows.
void TribeTab::AddMember(const TribeMember& m) {
    for (TribeMember& listed : members) {
        if (listed.id == m.id && m.id != 0) {
            listed = m;  // in place: the list is not sorted again
            return;
        }
    }
    // The scan stops at the first free row or the first row the new member goes before. With ranks
    // 90, 70, 60 listed, a new 80 stops at index 1 and the old rows 1 and 2 become 2 and 3.
    int at = 0;
    while (at < kMembers && members[at].id != 0 && !OrdersBefore(m, members[at])) ++at;
    // The list is full and the new member would come after everyone, so it is dropped. If it
    // belongs further up in a full list, the shift below pushes the last row out instead.
    if (at == kMembers) return;
    // Copies from the end backwards; going forwards would overwrite each row before it had been
    // moved.
    for (int i = kMembers - 1; i > at; --i) members[i] = members[i - 1];
    members[at] = m;
}

void TribeTab::RemoveMember(int32_t id) {
    for (int i = 0; i < kMembers; ++i) {
        if (members[i].id != id || id == 0) continue;
        // Closes the gap by moving later rows up one place and then blanking the last one. Without
        // this the count and the drawing loop would stop at the hole.
        for (int k = i; k + 1 < kMembers; ++k) members[k] = members[k + 1];
        members[kMembers - 1] = TribeMember();
        return;
    }
}

// Applicants stay in order of arrival. Unlike a member, an applicant already listed keeps the old
// record, and a new one is dropped when no row is free.
void TribeTab::AddApplicant(const TribeApplicant& a) {
    for (const TribeApplicant& listed : applicants)
        if (listed.id == a.id) return;
    for (TribeApplicant& free : applicants) {
        if (free.id != 0) continue;
        free = a;
        return;
    }
}

// Works as for members: the rows behind move up, so the order is kept and the free rows stay at
// the end. Id 0 removes nothing.
void TribeTab::RemoveApplicant(int32_t id) {
    for (int i = 0; i < kApplicants; ++i) {
        if (applicants[i].id != id || id == 0) continue;
        for (int k = i; k + 1 < kApplicants; ++k) applicants[k] = applicants[k + 1];
        applicants[kApplicants - 1] = TribeApplicant();
        return;
    }
}

// Each change of sub-tab asks the server for that sub-tab's content. Choosing the current one
// returns early, so repeated clicks on its caption send nothing.
void TribeTab::SelectSubTab(int32_t which) {
    if (which < kMemberList || which > kNotice || which == subTab) return;
    // The members sub-tab has its own spelling; selecting the tab itself sends "org status".
    if (which == kMemberList) SendTribeMembers();
    else if (which == kApplicantList) SendTribeJoinList();
    else SendTribeNotice();
    subTab = which;
}

// Call this directly before the matching AddItem: it writes to slot menu.count, the place the next
// item will take. A null function makes an entry without an action, as for the cancel lines. A
// full menu is left untouched.
void TribeTab::SetEntry(PopupMenu& menu, UiCallbackFn fn, int value) {
    if (menu.count >= PopupMenu::kMaxEntries) return;
    // The menus call back on the owner window plus this object's place in it.
    const intptr_t offset = reinterpret_cast<char*>(this) - reinterpret_cast<char*>(owner_);
    menu.entryCallbacks[menu.count].fn = fn;
    menu.entryCallbacks[menu.count].offset = offset;
    menu.values[menu.count] = value;
}

void TribeTab::BuildChiefMenu(int32_t memberId) {
    actionMenu.Clear();
    // The chief gets no actions on the own row. The menu has just been cleared, so it stays empty
    // and OnRButtonDown doesn't show it.
    if (OwnPerson != nullptr && memberId == OwnPerson->real_id) return;
    SetEntry(actionMenu, nullptr, 0);
    // The 1 marks the entry that leads to the rank menu; OnMouseMove looks for that arrow on the
    // first entry, so this item has to stay first.
    actionMenu.AddItem("任免职务", 1);
    SetEntry(actionMenu, ActionChosen, 1);
    actionMenu.AddItem("放逐成员", 0);
    SetEntry(actionMenu, ActionChosen, 2);
    actionMenu.AddItem("族长让位", 0);
    SetEntry(actionMenu, nullptr, 0);
    actionMenu.AddItem("取消   ", 0);
}

// Values 1 to 4 appoint to a rank and 5 to 8 dismiss from the present one. The dismissal entry
// appears only for ranks 90, 80, 70 and 60; a member of rank 50 or 0 has no post to lose.
void TribeTab::BuildRankMenu(const char* position) {
    rankMenu.Clear();
    static const char* const kRanks[] = {"副族长", "长老 ", "精英 ", "勇士 "};
    for (int i = 0; i < 4; ++i) {
        SetEntry(rankMenu, RankChosen, i + 1);
        rankMenu.AddItem(kRanks[i], 0);
    }
    const char* dismiss = nullptr;
    int value = 0;
    switch (TribeTabRankOf(position)) {
    case 90: dismiss = "解除副族长职务"; value = 5; break;
    case 80: dismiss = "解除长老职务"; value = 6; break;
    case 70: dismiss = "解除精英职务"; value = 7; break;
    case 60: dismiss = "解除勇士职务"; value = 8; break;
    default: break;
    }
    if (dismiss != nullptr) {
        SetEntry(rankMenu, RankChosen, value);
        rankMenu.AddItem(dismiss, 0);
    }
    SetEntry(rankMenu, nullptr, 0);
    rankMenu.AddItem("我再想想 ", 0);
}

void TribeTab::Confirm(const char* command, const char* question) {
    context_.screen().ConfirmThenSend(question, command);
}

// Turns a menu value into a command and a question for the selected member. The member is looked
// up again here, since the row may have been emptied while the menu was open.
void TribeTab::OnRankMenu(int value) {
    if (selectedMember < 0 || selectedMember >= kMembers) return;
    const TribeMember& m = members[selectedMember];
    if (m.id == 0 || value < 1 || value > 8) return;
    static const char* const kAppointed[] = {"副族长", "长老", "精英", "勇士"};
    // Every dismissal becomes code 5, whichever menu it came from. Dismissal from rank 70 is value
    // 7 in the chief's menu and 5 in the menu for codes 7 and 8, and both send 5. Value 2 stays 2
    // and names the second entry of kAppointed.
    const std::string command = TribeAppointLine(m.id, value <= 4 ? value : 5);
    char question[160];
    if (value <= 4)
        std::snprintf(question, sizeof question, "你确定要任命 %s 为%s吗？", m.name, kAppointed[value - 1]);
    else
        std::snprintf(question, sizeof question, "你确定要解除 %s 的 %s 职务吗？", m.name, m.position);
    Confirm(command.c_str(), question);
}

// Value 1 banishes the selected member and 2 hands the chief's post over. Any other value returns
// before Confirm, so no empty command can be put to the player.
void TribeTab::OnActionMenu(int value) {
    if (selectedMember < 0 || selectedMember >= kMembers) return;
    const TribeMember& m = members[selectedMember];
    if (m.id == 0) return;
    std::string command;
    char question[160];
    if (value == 1) {
        command = TribeBanishLine(m.id);
        std::snprintf(question, sizeof question, "你确定要将 %s 逐离帮派吗？", m.name);
    } else if (value == 2) {
        command = TribeDemiseLine(m.id);
        std::snprintf(question, sizeof question, "你确定要将帮主之位禅让给 %s 吗？", m.name);
    } else {
        return;
    }
    Confirm(command.c_str(), question);
}

void TribeTab::AnswerApplicant(int value) {
    if (value == 1) AcceptApplicant(true);
    if (value == 2) AcceptApplicant(false);
}

// Shared by the two buttons and the applicant menu. The row isn't removed here; that happens in
// ApplicantGone.
void TribeTab::AcceptApplicant(bool accept) {
    if (selectedApplicant_ < 0 || selectedApplicant_ >= kApplicants) return;
    const int32_t id = applicants[selectedApplicant_].id;
    if (id == 0) return;
    if (accept) SendTribeAccept(id);
    else SendTribeRefuse(id);
}

// Fills out with the buttons that belong to the current sub-tab and returns how many were written,
// never more than room. Buttons of different sub-tabs share the same places, so only these should
// be shown and clicked.
int TribeTab::ActiveButtons(ImageButton** out, int room) {
    ImageButton* list[2] = {};
    int n = 0;
    switch (subTab) {
    case kMemberList: list[n++] = &addFriendButton; list[n++] = &leaveButton; break;
    case kApplicantList: list[n++] = &acceptButton; list[n++] = &refuseButton; break;
    default: list[n++] = &leaveButton; break;
    }
    int used = 0;
    for (int i = 0; i < n && used < room; ++i) out[used++] = list[i];
    return used;
}

ScrollBar* TribeTab::CurrentScroll() {
    switch (subTab) {
    case kMemberList: return &memberScroll;
    case kApplicantList: return &applicantScroll;
    default: return &noticeScroll;
    }
}

void TribeTab::Draw(WCanvas* canvas, int ox, int oy) {
    if (canvas == nullptr) return;
    for (PopupMenu* m : {&actionMenu, &rankMenu, &applicantMenu}) {
        // The menus get the window's current position on each draw, so they follow it when it is
        // moved.
        m->SetOwnerRect(ox, oy, owner_->width, owner_->height);
        if (m->IsOpen()) m->Draw(canvas);
    }
    // The captions are matched to subTab by index, so the sub-tab constants must keep this order,
    // starting at 0.
    static const char* const kCaptions[] = {"部落成员", "申请名单", "部落公告"};
    for (int i = 0; i < 3; ++i)
        TribeTabText12(canvas, ox + 30 + 64 * i, oy + 292, kCaptions[i], i == subTab ? kTribeTabCurrentCaption : kTribeTabOtherCaption);
    char value[48];
    TribeTabText12(canvas, ox + 15, oy + 70, "个人属性：", 0xFFFFFF);
    TribeTabText12(canvas, ox + 20, oy + 95, "所属部落", 0xFFFFFF);
    TribeTabText12(canvas, ox + 82, oy + 95, tribeName, 0xFFFFFF);
    TribeTabText12(canvas, ox + 20, oy + 114, "部落职位", 0xFFFFFF);
    TribeTabText12(canvas, ox + 82, oy + 114, positionName, 0xFFFFFF);
    TribeTabText12(canvas, ox + 20, oy + 133, "部落贡献", 0xFFFFFF);
    std::snprintf(value, sizeof value, "%d / %d", contribution[0], contribution[1]);
    TribeTabText12(canvas, ox + 82, oy + 133, value, 0xFFFFFF);
    TribeTabText12(canvas, ox + 20, oy + 152, "部落功勋", 0xFFFFFF);
    std::snprintf(value, sizeof value, "%d", merit);
    TribeTabText12(canvas, ox + 82, oy + 152, value, 0xFFFFFF);
    TribeTabText12(canvas, ox + 15, oy + 177, "部落属性：", 0xFFFFFF);
    const struct {
        const char* label;
        int32_t value;
    } left[] = {{"部落实力", strength}, {"部落繁荣", prosperity}, {"部落科技", technology}, {"部落资源", resources}},
      right[] = {{"部落等级", level}, {"部落治安", security}, {"部落军事", military}, {"部落资金", funds}};
    for (int i = 0; i < 4; ++i) {
        const int y = oy + 203 + 19 * i;
        TribeTabText12(canvas, ox + 20, y, left[i].label, 0xFFFFFF);
        std::snprintf(value, sizeof value, "%d", left[i].value);
        TribeTabText12(canvas, ox + 82, y, value, 0xFFFFFF);
        TribeTabText12(canvas, ox + 160, y, right[i].label, 0xFFFFFF);
        std::snprintf(value, sizeof value, "%d", right[i].value);
        TribeTabText12(canvas, ox + 224, y, value, 0xFFFFFF);
    }
    WBitmap bar;
    bool barMade = false;
    // The bitmap is created only when a selected row is actually visible, and then reused for the
    // rest of this draw. The bar begins two pixels above the row's text, at 328 instead of 330.
    auto selectionBar = [&](int k) {
        if (!barMade) {
            barMade = bar.Create(253, 16);
            bar.Clear(0xEC48);
        }
        if (barMade) canvas->SetPos(ox + 20, oy + 328 + kRowHeight * k)->Draw(&bar, 0);
    };
    if (subTab == kMemberList) {
        memberScroll.Draw(canvas, 0, 255);
        static const char* const kHeads[] = {"成员名单", "职位", "贡献", "功勋"};
        static const int kHeadX[] = {35, 120, 180, 238};
        for (int i = 0; i < 4; ++i) TribeTabText12(canvas, ox + kHeadX[i], oy + 312, kHeads[i], 0xFFFFFF);
        for (int k = 0; k < kRows; ++k) {
            const int row = memberTop_ + k;
            // Rows are packed, so the first free one ends the list and nothing after it needs a
            // look.
            if (row < 0 || row >= kMembers || members[row].id == 0) break;
            const TribeMember& m = members[row];
            const bool selected = row == selectedMember;
            // Four cases: the selection and the online state each change the colour, so a selected
            // member can still be told apart as online or offline.
            const uint32_t colour = selected ? (m.online ? 0xFF0000 : 0x0000FF) : (m.online ? 0x2A7A11 : 0xA0A0A0);
            const int y = oy + kRowTop + kRowHeight * k;
            TribeTabText12(canvas, ox + 22, y, m.name, colour);
            // A position sent as two dashes means no post and is shown as an ordinary member. The
            // stored text stays as it came.
            TribeTabText12(canvas, ox + 109, y, std::strcmp(m.position, "－－") == 0 ? "部众" : m.position, colour);
            std::snprintf(value, sizeof value, "%d", m.contribution);
            TribeTabText12(canvas, ox + 166, y, value, colour);
            if (selected) selectionBar(k);
        }
    } else if (subTab == kApplicantList) {
        applicantScroll.Draw(canvas, 0, 255);
        static const char* const kHeads[] = {"申请人", "职业", "等级"};
        static const int kHeadX[] = {35, 120, 180};
        for (int i = 0; i < 3; ++i) TribeTabText12(canvas, ox + kHeadX[i], oy + 312, kHeads[i], 0xFFFFFF);
        for (int k = 0; k < kRows; ++k) {
            const int row = applicantTop_ + k;
            if (row < 0 || row >= kApplicants || applicants[row].id == 0) break;
            const TribeApplicant& a = applicants[row];
            const bool selected = row == selectedApplicant_;
            const uint32_t colour = selected ? 0x0000FF : 0x29AA31;
            const int y = oy + kRowTop + kRowHeight * k;
            TribeTabText12(canvas, ox + 22, y, a.name, colour);
            // An applicant's record carries only id, level and name, so this column has a fixed
            // placeholder.
            TribeTabText12(canvas, ox + 109, y, "--", colour);
            std::snprintf(value, sizeof value, "%d", a.level);
            TribeTabText12(canvas, ox + 166, y, value, colour);
            if (selected) selectionBar(k);
        }
    } else {
        noticeScroll.Draw(canvas, 0, 255);
        if (notice[0] != '\0') noticeBox.DrawAt(canvas, ox, oy);
    }
}

int TribeTab::OnLButtonDown(uint32_t keyState, PackedPoint point, int ox, int oy) {
    // Rows and captions are tested relative to the window origin, while the menus and scroll bars
    // get the point unchanged.
    const int rx = PackedX(point) - ox, ry = PackedY(point) - oy;
    if (ry >= 292 && ry <= 307) {
        int which = -1;
        // Each caption zone is 65 pixels wide with one pixel between them. At x 95 or 161 no
        // caption is hit and the click goes on to the handlers below.
        if (rx >= 30 && rx <= 94) which = kMemberList;
        else if (rx >= 96 && rx <= 160) which = kApplicantList;
        else if (rx >= 162 && rx <= 226) which = kNotice;
        if (which >= 0) {
            SelectSubTab(which);
            return 1;
        }
    }
    if (subTab == kMemberList) {
        // Open menus are asked before the bar and the rows, because they can lie over the list;
        // otherwise a click on an entry would also select the row beneath it.
        if (actionMenu.IsOpen() && actionMenu.OnClick(keyState, point) > 0) return 1;
        if (rankMenu.IsOpen() && rankMenu.OnClick(keyState, point) > 0) return 1;
        if (memberScroll.OnLButtonDown(keyState, point)) return 1;
        if (rx >= 23 && rx <= 276 && ry >= kRowTop && ry <= 439) {
            // Example: at ry 370 with memberTop_ 3, (370 - 330) / 18 is 2, so row 5 is meant. A
            // click on a free row keeps the old selection but still counts as handled.
            const int row = (ry - kRowTop) / kRowHeight + memberTop_;
            if (row >= 0 && row < kMembers && members[row].id != 0) selectedMember = row;
            return 1;
        }
    } else if (subTab == kApplicantList) {
        if (applicantMenu.IsOpen() && applicantMenu.OnClick(keyState, point) > 0) return 1;
        if (applicantScroll.OnLButtonDown(keyState, point)) return 1;
        if (rx >= 23 && rx <= 276 && ry >= kRowTop && ry <= 439) {
            const int row = (ry - kRowTop) / kRowHeight + applicantTop_;
            if (row >= 0 && row < kApplicants && applicants[row].id != 0) selectedApplicant_ = row;
            return 1;
        }
    } else if (noticeScroll.OnLButtonDown(keyState, point)) {
        return 1;
    }
    return 0;
}

int TribeTab::OnRButtonDown(uint32_t, PackedPoint point, int ox, int oy) {
    const int px = PackedX(point), py = PackedY(point);
    const int rx = px - ox, ry = py - oy;
    if (subTab == kMemberList && rx >= 20 && rx <= 223 && ry >= kRowTop && ry <= 455) {
        const int row = (ry - kRowTop) / kRowHeight + memberTop_;
        if (row < 0 || row >= kMembers || members[row].id < 1) return 1;
        const TribeMember& m = members[row];
        // The detail request goes out only when the id differs from the last one asked for, so
        // repeated right clicks on one member don't send it again.
        if (m.id != lastAskedMember_) {
            selectedMember = row;
            SendTribeMemberInfo(m.id);
            lastAskedMember_ = m.id;
        }
        const bool self = OwnPerson != nullptr && m.id == OwnPerson->real_id;
        // Codes 7 and 8 get a reduced menu: they can appoint only to the two lower posts, values 3
        // and 4, and dismiss from those. For the own row and for ranks 90 and 80 the action menu
        // stays empty and isn't shown.
        if (positionCode == 7 || positionCode == 8) {
            if (StartsWith(m.position, "部落族长")) return 1;
            actionMenu.Clear();
            if (!self && m.rank != 90 && m.rank != 80) {
                SetEntry(actionMenu, nullptr, 0);
                actionMenu.AddItem("任免职务", 1);
                SetEntry(actionMenu, nullptr, 0);
                actionMenu.AddItem("取消   ", 0);
            }
            rankMenu.Clear();
            SetEntry(rankMenu, RankChosen, 3);
            rankMenu.AddItem("精英 ", 0);
            SetEntry(rankMenu, RankChosen, 4);
            rankMenu.AddItem("勇士 ", 0);
            if (m.rank == 70) {
                SetEntry(rankMenu, RankChosen, 5);
                rankMenu.AddItem("解除精英职务", 0);
            } else if (m.rank == 60) {
                SetEntry(rankMenu, RankChosen, 6);
                rankMenu.AddItem("解除勇士职务", 0);
            }
            SetEntry(rankMenu, nullptr, 0);
            rankMenu.AddItem("我再想想 ", 0);
        } else if (positionCode == 9) {
            BuildChiefMenu(m.id);
            BuildRankMenu(m.position);
        } else {
            return 1;
        }
        if (actionMenu.Count() > 0) actionMenu.Show(px, py);
        return 1;
    }
    if (subTab == kApplicantList && rx >= 23 && rx <= 223 && ry >= kRowTop && ry <= 455) {
        const int row = (ry - kRowTop) / kRowHeight + applicantTop_;
        if (row < 0 || row >= kApplicants || applicants[row].id < 1) return 1;
        if (applicants[row].id != lastAskedApplicant_) {
            selectedApplicant_ = row;
            lastAskedApplicant_ = applicants[row].id;
        }
        // Only position codes from 5 up may answer an applicant; for others the click is consumed
        // without a menu.
        if (positionCode >= 5) applicantMenu.Show(px, py);
        return 1;
    }
    return 0;
}

// The current bar comes first so that a drag in progress isn't disturbed by the menus. The result
// is 1 while a menu of the sub-tab is open, even if the pointer is beside it.
int TribeTab::OnMouseMove(uint32_t keyState, PackedPoint point, int, int) {
    if (CurrentScroll()->OnMouseMove(keyState, point)) return 1;
    if (subTab == kMemberList) {
        if (rankMenu.IsOpen() && rankMenu.OnMouseMove(keyState, point) > 0) return 1;
        const int entry = actionMenu.OnMouseMove(keyState, point);
        // Entry numbers start at 1 and the arrow array at 0, so both refer to the first item.
        // Pointing at it opens the rank menu at the right edge of the action menu.
        if (entry == 1 && actionMenu.arrows[0] != 0) {
            if (!rankMenu.IsOpen()) rankMenu.Show(actionMenu.x + actionMenu.width, actionMenu.y);
        } else if (entry > 1) {
            // Only another entry closes the rank menu. When the pointer is on no entry it stays
            // open, which lets the player move across into it.
            rankMenu.open = 0;
        }
        return actionMenu.IsOpen() || rankMenu.IsOpen() ? 1 : 0;
    }
    if (subTab == kApplicantList) {
        applicantMenu.OnMouseMove(keyState, point);
        return applicantMenu.IsOpen() ? 1 : 0;
    }
    return 0;
}

// The release goes to the same bar that gets the moves, so a drag ends where it was handled.
void TribeTab::OnLButtonUp(uint32_t keyState, PackedPoint point, int, int) { CurrentScroll()->OnLButtonUp(keyState, point); }
