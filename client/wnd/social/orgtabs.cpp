// The tribe window's funds, skills, notes and war tabs.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "commands/tribecommands.h"
#include "core/appsound.h"
#include "core/formulas.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "core/textfill.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "game/windowcontext.h"
#include "wnd/social/socialrequests.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/inputfocus.h"
#include "ui/messagewnd.h"
#include "wnd/confirm.h"
#include "wnd/social/orgwnd.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

constexpr uint32_t kGreen = 0x29AA31;
constexpr uint32_t kOrgTabsRed = 0xFF0000;
constexpr uint32_t kWarGreen = 0x297A11;
// Drawing, hit testing and the part list all use this row height, so they move together when it
// changes.
constexpr int kOrgTabsRowHeight = 18;
constexpr int kSkillBarX = 79, kSkillBarLength = 118;
constexpr int kOrgTabsSkillRowsShown = 4;

// A skill gauge cut to its length: the picture is the full gauge, a shorter one shows its
// left part. Windows draw on the whole canvas, so the clip goes back to it.
void DrawGauge(WCanvas* canvas, const TcaAnimation& gauge, int gx, int gy, int length) {
    // Without a frame or with no length nothing is drawn and the clip is left alone. A length
    // beyond the picture is cut to the picture's width.
    FrameSprite* f = gauge.Frame(0);
    if (f == nullptr || length <= 0) return;
    canvas->SetClip(gx, gy, std::min(length, f->GetW()), f->GetH());
    canvas->SetPos(gx, gy)->Draw(f, 0);
    canvas->ResetClip();
}

void OrgTabsAddEntry(PopupMenu& menu, UiCallbackFn fn, int value, const char* text, int arrow = 0) {
    menu.AddEntry(fn, value, ToDisplayText(text), arrow);
}

int32_t OwnMoney() { return g_HeroData != nullptr ? g_HeroData->money : 0; }

// Only the template is converted for display. The values are passed on as given, so a name must
// already be in display form. The result is limited by the 256-byte buffer.
std::string Filled(const char* tmpl, std::initializer_list<FillValue> values) {
    char out[256];
    FillTemplate(out, sizeof out, ToDisplayText(tmpl), "ds", values);
    return out;
}

}  // namespace

// The buttons', menus' and bars' callbacks, reaching the window's own steps.
struct OrgWnd::TabCalls {
    // The cast is unchecked: each callback must be registered with the OrgWnd itself as its
    // object.
    static OrgWnd* Self(void* object) { return static_cast<OrgWnd*>(object); }
    static void DonateClicked(void* o) { Self(o)->Donate(); }
    static void LearnClicked(void* o) { Self(o)->LearnSkill(); }
    static void NoticeClicked(void* o) { Self(o)->AskNote(OrgWnd::kNotice); }
    static void EventsClicked(void* o) { Self(o)->AskNote(OrgWnd::kEvents); }
    static void OrgTabsEditClicked(void* o) { Self(o)->EditNote(); }
    static void OkClicked(void* o) { Self(o)->SendNote(); }
    static void ChallengeClicked(void* o) { Self(o)->Challenge(); }
    static void SpeedChosen(void* o, int value, int) { Self(o)->OnResearchChosen(value); }
    static void StopChosen(void* o, int, int) { Self(o)->OnStopResearch(); }
    static void AbandonChosen(void* o, int, int) { Self(o)->OnAbandonChosen(); }
    static void SkillMenuHovered(void* o, int, int) { Self(o)->FollowSkillMenus(); }
    // The bar's position is used directly as the index of the first row shown, which drawing and
    // hit testing both add to their row offset.
    static void SkillScrolled(void* o, int pos, int) { Self(o)->skillTop = pos; }
    static void WarScrolled(void* o, int pos, int) { Self(o)->warTop = pos; }
    static void RankingScrolled(void* o, int pos, int) { Self(o)->rankingView.ScrollToLine(pos); }
};

// ---- pure rules ----

int TribeSkillBarPercent(int level, int32_t progress) {
    // The -1 tells DrawSkills to draw no gauge, which differs from a gauge of length 0.
    if (level <= 0 || progress < 0) return -1;
    const int64_t steps = 5LL * (level + 1) * (level + 1);
    // The level's requirement is 5 * (level + 1)². Level 4 needs 125, so a progress of 50 gives
    // (5000 + 100) / 125 = 40 percent. The product is taken in 64 bits because progress * 100
    // passes the 32-bit range above about 21 million.
    const int64_t percent = (static_cast<int64_t>(progress) * 100 + 100) / steps;
    if (percent >= 100) return 10;
    if (percent < 0) return 1;
    return static_cast<int>(percent);
}

TribeSkillCosts TribeSkillCostLines(const char* skillName, int32_t skillId, int ownLevel, int tribeLevel,
                                    int64_t experience, int64_t potential, int64_t money) {
    TribeSkillCosts c;
    c.ownLevel = ownLevel;
    // The reader can't go above the tribe's own level in the skill, nor above the general cap.
    // With both at 30 the result is full, and the cost lines stay unset, so callers must test full
    // before using them.
    if (ownLevel >= kMaxSkillLevel || ownLevel >= tribeLevel) {
        c.full = true;
        return c;
    }
    const int32_t exp = SkillExpCost(ownLevel), cash = SkillMoneyCost(ownLevel);
    const int32_t pot = SkillPotentialCost(ownLevel);
    // Ids 620 to 670, both ends included, have their contribution cost worked out with the special
    // flag set.
    const bool special = skillId >= 620 && skillId <= 670;
    c.levelLine = Filled("%s 我的等级为：%d 级", {skillName != nullptr ? skillName : "", ownLevel});
    c.expLine = Filled(" %d点经验，%d金钱", {exp, cash});
    c.potentialLine = Filled(" %d点潜能，%d金钱", {pot, cash});
    c.contributionLine = Filled(" %d点贡献", {SkillContributionCost(ownLevel, special)});
    // Each way of paying also needs the money, so too little money marks both as short.
    // Contribution gets a line but no shortage flag, since the reader's contribution is not passed
    // in.
    c.expShort = experience < exp || money < cash;
    c.potentialShort = potential < pot || money < cash;
    return c;
}

// ---- construction and reset ----

void OrgWnd::BuildTabControls() {
    {
        WindowPackScope pack("org");
        const char* image = "menu/share/newbutton.tca";
        donate_ = wndkit::MakeButton(this, 212, 322, image, "捐款", nullptr, TabCalls::DonateClicked, this);
        learn_ = wndkit::MakeButton(this, 198, 313, image, "学习", nullptr, TabCalls::LearnClicked, this);
        notice_ = wndkit::MakeButton(this, 27, 70, image, "公告", nullptr, TabCalls::NoticeClicked, this);
        events_ = wndkit::MakeButton(this, 85, 70, image, "大事件", nullptr, TabCalls::EventsClicked, this);
        edit_ = wndkit::MakeButton(this, 170, 318, image, "编辑", nullptr, TabCalls::OrgTabsEditClicked, this);
        ok_ = wndkit::MakeButton(this, 217, 318, image, "确定", nullptr, TabCalls::OkClicked, this);
        // These two buttons share one place and one callback, so either sends the same challenge
        // and only one should be visible at a time.
        challenge_ = wndkit::MakeButton(this, 202, 321, image, "战书", nullptr, TabCalls::ChallengeClicked, this);
        fight_ = wndkit::MakeButton(this, 202, 321, image, "出战", nullptr, TabCalls::ChallengeClicked, this);
    }
    // These pointers do not own the buttons and are valid only as long as the owning members keep
    // them.
    donateButton = donate_.get();
    learnButton = learn_.get();
    noticeButton = notice_.get();
    eventsButton = events_.get();
    editButton = edit_.get();
    okButton = ok_.get();
    challengeButton = challenge_.get();
    fightButton = fight_.get();
    // The bars must exist before this runs; they are used here without a null check.
    bars_[kSkillBar]->SetChangeCallback(TabCalls::SkillScrolled, 0);
    bars_[kWarBar]->SetChangeCallback(TabCalls::WarScrolled, 0);
    bars_[kRankingBar]->SetChangeCallback(TabCalls::RankingScrolled, 0);
    rankingView.SetCapacity(kViewLines, 128);
    rankingView.colour = kGreen;
    warView.SetCapacity(kViewLines, 256);
    donationBox.SetNumeric(1);
    noteBox.colour = wndkit::kWhite;
    skillMenu_.rowHeight = 17;
    skillSubMenu_.rowHeight = 17;
    skillMenu_.hoverCallback.fn = TabCalls::SkillMenuHovered;
    // This entry has no callback because it only opens the submenu. It must stay first:
    // FollowSkillMenus recognises it by index 0.
    OrgTabsAddEntry(skillMenu_, nullptr, 0, "研究技能   ", 1);
    OrgTabsAddEntry(skillMenu_, TabCalls::AbandonChosen, 1, "放弃技能   ");
    OrgTabsAddEntry(skillMenu_, nullptr, 0, "关闭 ");
    // The value of each speed entry is the number sent to the server, 1 to 3. The prices are plain
    // text and are not used in any calculation here, so a change of tariff means editing these
    // strings.
    OrgTabsAddEntry(skillSubMenu_, TabCalls::SpeedChosen, 1, "正常速度，每小时24000金，1点储备");
    OrgTabsAddEntry(skillSubMenu_, TabCalls::SpeedChosen, 2, "加快速度，每小时48000金，2点储备");
    OrgTabsAddEntry(skillSubMenu_, TabCalls::SpeedChosen, 3, "超快速度，每小时96000金，3点储备");
    OrgTabsAddEntry(skillSubMenu_, TabCalls::StopChosen, 1, "停止研究 ");
    OrgTabsAddEntry(skillSubMenu_, nullptr, 0, "关闭 ");
}

void OrgWnd::ResetTabs() {
    for (DescText<200>& d : skillTexts_) d.Clear();
    bars_[kSkillBar]->SetRange(14);
    bars_[kSkillBar]->SetPos(0);
    selectedSkill = -1;
    skillTop = 0;
    // Focus is released only when this box holds it, so resetting the tabs does not take the
    // keyboard from another input.
    if (InputFocusTarget() == &noteBox) ReleaseInputFocus();
    noteBox.Clear();
    noteBox.focus = 0;
    noteBox.readOnly = 1;
    noteKind = kNotice;
    rankingView.Clear();
    ForgetWarView();
    if (InputFocusTarget() == &donationBox) ReleaseInputFocus();
    donationBox.Clear();
    donationBox.focus = 0;
    // The limit is the money held at the time of the reset and is at least 1: with 5000 it is
    // 5000, with 0 or no hero data it is 1. Later changes in money do not move it from here.
    donationBox.SetMaxValue(OwnMoney() > 0 ? OwnMoney() : 1);
}

void OrgWnd::ForgetWarView() {
    warTop = 0;
    // The bar's thumb goes back to the top with the list it scrolls.
    UpdateListRange(kWarBar);
    if (bars_[kWarBar]) bars_[kWarBar]->SetPos(0);
    // Dropping the selection along with the list keeps Challenge from using an index that belonged
    // to the old rows.
    selectedWar = -1;
    warView.Clear();
}

// ---- actions ----

void OrgWnd::Donate() {
    // The text has to be sent before the box is cleared. It goes out as typed, with no check here
    // for an empty box.
    SendTribeDonation(npcId, donationBox.GetText());
    donationBox.Clear();
    donationBox.focus = 0;
    ReleaseInputFocus();
    dirty = 1;
}

bool OrgWnd::LearnEnabled() const {
    if (selectedSkill < 0 || selectedSkill >= kSkills || Tribe().Skills()[selectedSkill].id <= 0) return false;
    // Learning is paid for with potential and money, so a lack of experience turns its line red
    // but does not block the button.
    const TribeSkillCosts c = SelectedSkillCosts();
    return !c.full && !c.potentialShort;
}

void OrgWnd::LearnSkill() {
    // Checked again at the click, because hero data or the selection may have changed since
    // DrawSkills last set the button's state.
    if (!LearnEnabled()) return;
    SendTribeSkillLearn(npcId, Tribe().Skills()[selectedSkill].id);
    ReleaseInputFocus();
}

// Only asks for the text. noteKind is not switched here, so until it is changed elsewhere SendNote
// still files under the previous kind.
void OrgWnd::AskNote(NoteKind kind) {
    noteBox.focus = 0;
    SendTalk("note", kind == kNotice ? 1 : 2);
}

void OrgWnd::EditNote() {
    // Any non-zero noteReadOnly makes the click do nothing, and the focus stays where it was.
    if (noteReadOnly != 0) return;
    ReleaseInputFocus();
    SetInputFocus(&noteBox);
    noteBox.focus = 1;
    noteBox.rect.dirty = 1;
    dirty = 1;
}

void OrgWnd::SendNote() {
    noteBox.focus = 0;
    if (InputFocusTarget() == &noteBox) ReleaseInputFocus();
    // The kind on the wire is 1 for the notice and 2 for the events, as in AskNote. Adding 1 gives
    // that only while kNotice is 0 and kEvents is 1. The box keeps its text after sending.
    SendTribeNote(npcId, noteKind + 1, noteBox.GetText());
    dirty = 1;
}

void OrgWnd::Challenge() {
    // An id of 0 marks an empty slot, so a selection whose record has since gone sends nothing.
    if (selectedWar < 0 || selectedWar >= kWars || Tribe().Wars()[selectedWar].id == 0) return;
    SendTribeWarChallenge(npcId, Tribe().Wars()[selectedWar].id);
}

void OrgWnd::OnResearchChosen(int speed) {
    // Both menus close before the checks, so a choice that is refused still leaves none open.
    skillMenu_.open = skillSubMenu_.open = 0;
    // Speed 0 is refused here because in this command it means stop, which OnStopResearch sends
    // itself.
    if (speed < 1 || speed > 3 || selectedSkill < 0 || selectedSkill >= kSkills || Tribe().Skills()[selectedSkill].id == 0) return;
    SendTribeTalk(npcId, "research", {Tribe().Skills()[selectedSkill].id, speed});
}

void OrgWnd::OnStopResearch() {
    skillMenu_.open = skillSubMenu_.open = 0;
    if (selectedSkill < 0 || selectedSkill >= kSkills || Tribe().Skills()[selectedSkill].id == 0) return;
    // Stopping uses the research command with speed 0: skill 640 at speed 2 goes out as 640, 2 and
    // is stopped with 640, 0.
    SendTribeTalk(npcId, "research", {Tribe().Skills()[selectedSkill].id, 0});
}

void OrgWnd::OnAbandonChosen() {
    skillMenu_.open = skillSubMenu_.open = 0;
    if (selectedSkill < 0 || selectedSkill >= kSkills || Tribe().Skills()[selectedSkill].id == 0) return;
    const TribeSkillRecord& s = Tribe().Skills()[selectedSkill];
    char question[300];
    FillTemplate(question, sizeof question, ToDisplayText("你确定要放弃 %s 技能吗？"), "s", {s.name});
    // The command is not sent from here. The finished line is handed to the confirmation together
    // with the question, so it keeps this skill's id even if the selection changes while the
    // question is open.
    Confirm(TribeTalkLine(npcId, "abandon", {s.id}), question);
}

void OrgWnd::FollowSkillMenus() {
    if (!skillMenu_.IsOpen()) return;
    // The submenu opens against the main menu's right edge and is not shown again while open. A
    // menu at x 200 with width 90 puts it at x 290. A negative hovered index changes nothing, so
    // the pointer can leave the entry for the submenu without closing it.
    if (skillMenu_.hovered == 0) {
        if (!skillSubMenu_.IsOpen()) {
            skillSubMenu_.SetOwnerRect(x, y, width, height);
            skillSubMenu_.Show(skillMenu_.x + skillMenu_.width, skillMenu_.y);
        }
    } else if (skillMenu_.hovered > 0) {
        skillSubMenu_.open = 0;
    }
    dirty = 1;
}

void OrgWnd::AskSkillText() {
    if (selectedSkill < 0 || selectedSkill >= kSkills) return;
    const int32_t id = Tribe().Skills()[selectedSkill].id;
    if (id <= 0) return;
    // The request runs only when the text reports it is due, so repeated presses on a row need not
    // repeat it. The id is captured by value and does not depend on the record afterwards.
    skillTexts_[selectedSkill].AskIfDue(CalendarTime(), [id] { SendDescribeSkill(id); });
}

int OrgWnd::OwnSkillLevel(const char* name) const {
    return context_.social().LifeSkillLevel(name);
}

TribeSkillCosts OrgWnd::SelectedSkillCosts() const {
    if (selectedSkill < 0 || selectedSkill >= kSkills || Tribe().Skills()[selectedSkill].id <= 0) return {};
    const TribeSkillRecord& s = Tribe().Skills()[selectedSkill];
    const HeroData* hero = g_HeroData;
    // The record's level is the tribe's and serves as the ceiling; the reader's own level is
    // looked up by name. Without hero data all three funds count as 0, so any positive cost shows
    // as short.
    return TribeSkillCostLines(s.name, s.id, OwnSkillLevel(s.name), s.level, hero != nullptr ? hero->experience : 0,
                               hero != nullptr ? hero->potential : 0, hero != nullptr ? hero->money : 0);
}

int OrgWnd::SkillRowAt(int ry, int firstRowY) const {
    // Needed because integer division truncates towards zero: without it, the 17 pixels above the
    // list would count as the first row.
    if (ry < firstRowY) return -1;
    // With skillTop 2 and a first row at y 99, a press at y 140 gives 2 + 41 / 18 = row 4.
    const int row = skillTop + (ry - firstRowY) / kOrgTabsRowHeight;
    return row >= 0 && row < kSkills ? row : -1;
}

int OrgWnd::WarRowAt(int ry) const {
    // The division truncates towards zero: the 17 pixels above y 104 are the first shown
    // row's too, and the press area's top (from y 68) names the row above it.
    const int row = warTop + (ry - 104) / kOrgTabsRowHeight;
    // With warTop 0, a press at y 86 gives -18 / 18 = -1 and therefore no row. The result may
    // still be an empty slot, so callers check the id.
    return row >= 0 && row < kWars ? row : -1;
}

// ---- the mouse in the tabs ----

// A left press in the current tab's content; -1 when the tab does not take it.
int OrgWnd::OnTabPress(int px, int py) {
    // Hit areas are relative to the window. The result is 1 when an input box took the press, 0
    // when a list area did and -1 when the tab has no use for it.
    const int rx = px - x, ry = py - y;
    switch (shownTab) {
    case kFundsTab: {
        const WidgetRect& r = donationBox.rect;
        if (rx >= r.x && rx < r.x + r.width && ry >= r.y && ry < r.y + r.height) {
            // The earlier holder loses the focus before this box takes it, and the box's own flag
            // is raised afterwards. The note box follows the same order.
            ReleaseInputFocus();
            SetInputFocus(&donationBox);
            donationBox.focus = 1;
            donationBox.OnClick(0, MakePackedPoint(rx, ry));
            dirty = 1;
            return 1;
        }
        return -1;
    }
    case kSkillTab:
        if (rx >= 28 && rx <= 196 && ry >= 99 && ry <= 172) {
            const int row = SkillRowAt(ry, 99);
            // A press on an empty row keeps the old selection, and the call below then asks for
            // that skill's text.
            if (row >= 0 && Tribe().Skills()[row].id > 0) selectedSkill = row;
            AskSkillText();
            dirty = 1;
            return 0;
        }
        return -1;
    case kNotesTab:
        // This test takes the screen point and the window's origin, while OnClick below wants the
        // point relative to the window.
        if (noteBox.rect.StrictlyContains(px, py, x, y)) {
            ReleaseInputFocus();
            SetInputFocus(&noteBox);
            noteBox.focus = 1;
            noteBox.OnClick(rx, ry);
            dirty = 1;
            return 1;
        }
        return -1;
    case kWarTab:
        if (rx >= 17 && rx <= 195 && ry >= 68 && ry <= 289) {
            const int row = WarRowAt(ry);
            if (row >= 0 && Tribe().Wars()[row].id > 0) selectedWar = row;
            dirty = 1;
            return 0;
        }
        return -1;
    default: return -1;
    }
}

// A right press in the skills tab; -1 when outside the skill rows.
int OrgWnd::OnSkillRightPress(int px, int py) {
    const int rx = px - x, ry = py - y;
    if (rx < 18 || rx > 196 || ry < 95 || ry > 172) return -1;
    const int row = SkillRowAt(ry, 95);
    // An empty row still counts as taken, but neither the selection nor the menus change.
    if (row < 0 || Tribe().Skills()[row].id <= 0) return 0;
    selectedSkill = row;
    dirty = 1;
    // The menu opens only from deputy upwards, which relies on higher positions having larger
    // values. Other members just select the row.
    if (ownPosition >= kTribeDeputy) {
        // A submenu left open from an earlier row would otherwise stay at its old place beside the
        // moved menu.
        skillSubMenu_.open = 0;
        skillMenu_.SetOwnerRect(x, y, width, height);
        skillMenu_.Show(px, py);
    }
    return 1;
}

// ---- drawing ----

void OrgWnd::DrawTabs(WCanvas* canvas) {
    char number[32];
    switch (shownTab) {
    case kFundsTab: {
        rankingView.DrawAt(canvas, x, y);
        wndkit::DrawText12(canvas, x + 22, y + 273, ToDisplayText("身上资金:"), wndkit::kWhite);
        std::snprintf(number, sizeof number, "%d", OwnMoney());
        wndkit::DrawText12(canvas, x + 84, y + 273, number, wndkit::kWhite);
        wndkit::DrawText12(canvas, x + 22, y + 296, ToDisplayText("帮派总资金:"), wndkit::kWhite);
        std::snprintf(number, sizeof number, "%d", Tribe().Funds());
        wndkit::DrawText12(canvas, x + 99, y + 296, number, wndkit::kWhite);
        // The backing reaches 2 pixels past the box on each side, hence the 4 added to both sizes.
        // It is drawn first so that the text lies on top.
        wndkit::DrawBar(canvas, x + donationBox.rect.x - 2, y + donationBox.rect.y - 2, donationBox.rect.width + 4,
                        donationBox.rect.height + 4, 0x101010, 200);
        donationBox.DrawAt(canvas, x, y, 1);
        break;
    }
    case kSkillTab: DrawSkills(canvas); break;
    case kNotesTab: noteBox.DrawAt(canvas, x, y); break;
    case kWarTab: {
        wndkit::DrawText12(canvas, x + 27, y + 75, ToDisplayText("名称"), kWarGreen);
        wndkit::DrawText12(canvas, x + 113, y + 75, ToDisplayText("族长"), kWarGreen);
        wndkit::DrawText12(canvas, x + 198, y + 75, ToDisplayText("势力"), kWarGreen);
        for (int k = 0; k < kWarRowsShown; ++k) {
            const int row = warTop + k;
            // The first empty slot ends the list, so the records must be packed from the front;
            // one placed after a gap would not be drawn.
            if (row < 0 || row >= kWars || Tribe().Wars()[row].id == 0) break;
            const bool selected = row == selectedWar;
            // Colours have red in the high byte, as in kOrgTabsRed, so the selected row is blue.
            const uint32_t colour = selected ? 0x0000FF : kWarGreen;
            const int ty = y + 100 + kOrgTabsRowHeight * k;
            wndkit::DrawText12(canvas, x + 27, ty, Tribe().Wars()[row].name, colour);
            wndkit::DrawText12(canvas, x + 113, ty, Tribe().Wars()[row].chief, colour);
            std::snprintf(number, sizeof number, "%d", Tribe().Wars()[row].power);
            wndkit::DrawText12(canvas, x + 198, ty, number, colour);
            // DrawHighlight takes a height relative to the window, so the window's y is taken off
            // again.
            if (selected) DrawHighlight(canvas, ty - y);
        }
        warView.DrawAt(canvas, x, y);
        break;
    }
    default: break;
    }
}

void OrgWnd::DrawSkills(WCanvas* canvas) {
    char number[32];
    for (int k = 0; k < kOrgTabsSkillRowsShown; ++k) {
        const int row = skillTop + k;
        if (row < 0 || row >= kSkills || Tribe().Skills()[row].id == 0) break;
        const TribeSkillRecord& s = Tribe().Skills()[row];
        const bool selected = row == selectedSkill;
        const int ty = y + 99 + kOrgTabsRowHeight * k;
        wndkit::DrawText12(canvas, x + 28, ty, s.name, selected ? wndkit::kWhite : kGreen);
        // A negative level prints no number, and TribeSkillBarPercent gives it no gauge either.
        if (s.level >= 0) {
            std::snprintf(number, sizeof number, "%3d", s.level);
            wndkit::DrawText12(canvas, x + 124, ty, number, selected ? wndkit::kWhite : kOrgTabsRed);
        }
        const int percent = TribeSkillBarPercent(s.level, s.progress);
        if (percent >= 0) {
            // The skill under research shows its own gauge in front of (drawn before) the
            // one every skill shows.
            const int length = kSkillBarLength * percent / 100;
            const TribeResearch& research = Tribe().Research();
            // The id only tells that some research is running; the row is found by name, so both
            // names must be spelled alike. At 40 percent either gauge is 118 * 40 / 100 = 47
            // pixels long.
            if (research.id > 0 && std::strcmp(research.name, s.name) == 0)
                DrawGauge(canvas, researchGauge_, x + kSkillBarX, ty + 3, length);
            DrawGauge(canvas, progressGauge_, x + kSkillBarX, ty + 3, length);
        }
        if (skillRow_.IsLoaded()) DrawPicture(canvas, skillRow_, x + 77, ty);
        if (selected) DrawHighlight(canvas, ty - y);
    }
    // Without a valid selection the lower half stays empty, and the learn button keeps its last
    // state.
    if (selectedSkill < 0 || selectedSkill >= kSkills || Tribe().Skills()[selectedSkill].id <= 0) return;
    const DescText<200>& description = skillTexts_[selectedSkill];
    if (description.HasText()) wndkit::DrawText12(canvas, x + 20, y + 185, description.Raw(), wndkit::kWhite, 190);
    const TribeSkillCosts c = SelectedSkillCosts();
    // The same condition as in LearnEnabled. The two must change together, or the button would
    // look usable while its click does nothing.
    if (learn_) learn_->SetEnabled(!c.full && !c.potentialShort);
    // The message takes the place of the cost lines, which are not filled in for a full skill.
    if (c.full) {
        wndkit::DrawText12(canvas, x + 20, y + 250, ToDisplayText("您的技能等级已满不需要学习了"), wndkit::kWhite, 200);
        return;
    }
    wndkit::DrawText12(canvas, x + 20, y + 235, c.levelLine.c_str(), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 20, y + 250, ToDisplayText("提升一级需要 :"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 20, y + 265, c.expLine.c_str(), c.expShort ? kOrgTabsRed : wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 20, y + 280, c.potentialLine.c_str(), c.potentialShort ? kOrgTabsRed : wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 20, y + 295, c.contributionLine.c_str(), wndkit::kWhite);
}

// The count is bounded by the array, so a name that fills it without a terminator is not read past
// its end.
int OrgWnd::NameBytes() const { return static_cast<int>(strnlen(tribeName, sizeof tribeName)); }

void OrgWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    parts.push_back(TextPart("title", TitleX(), 20, tribeName, 14));
    for (const auto& bar : bars_) {
        // Disabled bars are left out of the list. Positions are relative to the window, like those
        // of the other parts.
        if (!bar->IsEnabled()) continue;
        WindowPart part;
        part.name = "scroll bar";
        part.x = bar->rect.x;
        part.y = bar->rect.y;
        part.width = bar->rect.width;
        part.height = bar->rect.height;
        parts.push_back(part);
    }
    if (shownTab != kSkillTab || !skillRow_.IsLoaded()) return;
    // Follows the loop in DrawSkills, with the same row limit, the same stop at an empty slot and
    // the same offsets, so the parts match the pictures drawn: the fourth row lies at y 99 + 54 =
    // 153. A change to one loop has to be made in the other.
    for (int k = 0; k < kOrgTabsSkillRowsShown; ++k) {
        const int row = skillTop + k;
        if (row < 0 || row >= kSkills || Tribe().Skills()[row].id == 0) break;
        WindowPart part;
        part.name = "skill row";
        part.x = 77;
        part.y = 99 + kOrgTabsRowHeight * k;
        part.width = skillRow_.width;
        part.height = skillRow_.height;
        parts.push_back(part);
    }
}
