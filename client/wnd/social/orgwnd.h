#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/wbitmap.h"
#include "game/gamewindowtable.h"
#include "model/tribestore.h"
#include "ui/chatedit.h"
#include "ui/editbox.h"
#include "ui/messagelog.h"
#include "ui/popupmenu.h"
#include "ui/scrollbar.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

class WindowContext;

// The skills tab's cost lines for the reader's own level L of the selected tribe skill:
// either the one "already full" line, or the level line, the heading and the three cost
// lines with whether the reader falls short of each.
struct TribeSkillCosts {
    bool full = false;
    int ownLevel = 0;
    std::string levelLine, expLine, potentialLine, contributionLine;
    bool expShort = false, potentialShort = false;
};
TribeSkillCosts TribeSkillCostLines(const char* skillName, int32_t skillId, int ownLevel, int tribeLevel,
                                    int64_t experience, int64_t potential, int64_t money);

// A skill row's research bar in percent of its length: (progress * 100 + 100) / (5 (level
// + 1)^2), 100 or more drawn as 10 and below 0 as 1; -1 when the row shows no bar.
int TribeSkillBarPercent(int level, int32_t progress);

// 99 族长, 80 副族长, 70 长老, 60 精英, 50 勇士, 1 部从, 0 any other title (the start of
// the title against the display form of each word).
int32_t TribeRankValue(const char* title);

// The tribe window a tribe NPC opens: the roster with its applicants, the funds, the 30
// tribe skills, the notes and the wars, one tab each. Everything it shows comes in the
// tribe message; everything it asks goes to the NPC as a talk line.
class OrgWnd : public PackWindow {
public:
    static constexpr int kMembers = TribeStore::kMembers;
    static constexpr int kApplicants = TribeStore::kApplicants;
    static constexpr int kSkills = TribeStore::kSkills;
    static constexpr int kWars = TribeStore::kWars;
    static constexpr int kWarTextBytes = TribeStore::kWarTextBytes;
    static constexpr int kSkillTextBytes = 199;
    static constexpr int kMemberRowsShown = 11;
    static constexpr int kApplicantRowsShown = 7;
    static constexpr int kWarRowsShown = 12;
    static constexpr int kRankingLinesShown = 10;  // above the purse lines
    static constexpr int kViewLines = 300;
    enum Tab : int32_t { kRosterTab = 0, kFundsTab = 1, kSkillTab = 2, kNotesTab = 3, kWarTab = 4, kTabs = 5 };
    enum View : uint8_t { kApplicantView = 0, kMemberView = 1 };
    enum NoteKind : int32_t { kNotice = 0, kEvents = 1 };
    enum ListBar : int { kMemberBar, kApplicantBar, kSkillBar, kWarBar, kRankingBar, kBars };

    explicit OrgWnd(const WindowContext& context);
    ~OrgWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnHover(int px, int py) override;
    int Reset(int unused) override;

    // The tribe message's records as the protocol read them (texts in display form).
    // The roster, applicants, cards, funds, donations, skills, research and wars are the
    // tribe store's: these follow a change the protocol made there.
    void OnRosterHeader(const TribeTabHeader& h);
    void OnApplicantHeader(const TribeTabHeader& h);
    // The roster or the applicants gained or lost a row (false: a row changed in place).
    void OnMembersChanged(bool listChanged) { OnRowsChanged(kMemberBar, listChanged); }
    void OnApplicantsChanged(bool listChanged) { OnRowsChanged(kApplicantBar, listChanged); }
    void OnCardChanged() { dirty = 1; }
    void OnSkillHeader(const TribeTabHeader& h);
    void OnSkillsChanged() { dirty = 1; }
    void OnNoteHeader(const TribeNoteHeader& h, NoteKind kind);
    void OnWarHeader(const TribeTabHeader& h);
    void OnWarRow();
    void OnWarText();
    void OnFundsHeader(int32_t npc);
    void OnFunds() { dirty = 1; }
    void OnOwnDonation();
    // Message 53 (the text in display form): the description of the skill row with that id.
    void SetSkillText(int32_t skillId, const char* text);
    // The description of the skill row shown at row.
    const DescText<200>& SkillDescription(int row) const { return skillTexts_[row]; }

    // The funds, skills, notes and war tabs' actions.
    void LearnSkill();
    void SendNote();
    void Challenge();
    void OnResearchChosen(int speed);
    // The selected skill's description under the 10-second rule.
    void AskSkillText();
    TribeSkillCosts SelectedSkillCosts() const;
    bool LearnEnabled() const;

    // Selects a tab as the tab strip does, sending its first-visit request.
    void SelectTab(int32_t tab);

    // The menus' actions on the selected row.
    void OnOfficeChosen(int value);
    void OnMemberChosen(int value);

    int MemberCount() const;
    int ApplicantCount() const;
    int ActiveButtonCount() const { return activeCount_; }
    ImageButton* ActiveButton(int i) const { return i >= 0 && i < activeCount_ ? active_[i] : nullptr; }
    ImageButton* ButtonAt(int px, int py) const;
    // The drawn buttons, the tribe's name, the current tab's scroll bar and the skill tab's
    // shown rows.
    void ListParts(WindowParts& parts) const override;
    // Where the tribe's name starts in the window: centred on x 135 at 7 pixels a byte.
    int TitleX() const { return 135 - 7 * NameBytes() / 2; }
    int NameBytes() const;
    ScrollBar& Bar(ListBar which) { return *bars_[which]; }
    PopupMenu& MemberMenu() { return memberMenu_; }
    PopupMenu& OfficeMenu() { return officeMenu_; }
    PopupMenu& ApplicantMenu() { return applicantMenu_; }
    PopupMenu& Card() { return card_; }
    PopupMenu& SkillMenu() { return skillMenu_; }
    PopupMenu& SpeedMenu() { return skillSubMenu_; }

    // The labelled buttons, by their label.
    ImageButton* helpButton = nullptr;
    ImageButton* leaveButton = nullptr;
    ImageButton* rosterButton = nullptr;
    ImageButton* applicantsButton = nullptr;
    ImageButton* findButton = nullptr;
    ImageButton* donateButton = nullptr;
    ImageButton* learnButton = nullptr;
    ImageButton* noticeButton = nullptr;
    ImageButton* eventsButton = nullptr;
    ImageButton* editButton = nullptr;
    ImageButton* okButton = nullptr;
    ImageButton* challengeButton = nullptr;  // 战书
    ImageButton* fightButton = nullptr;      // 出战

    uint8_t view = kMemberView;
    int32_t shownTab = kRosterTab;
    int32_t npcId = 0;
    int32_t ownPosition = kTribeMember;
    char tribeName[13] = {};
    int32_t memberTop = 0, applicantTop = 0;
    int32_t selectedMember = -1, selectedApplicant = -1;  // rows of the selected ids
    int32_t skillTop = 0, selectedSkill = -1;
    MultiLineEditBox noteBox;
    uint8_t noteReadOnly = 1;
    int32_t selectedWar = -1;
    int32_t warTop = 0;
    MessageLogBox warView;
    MessageLogBox rankingView;  // one line a ranked donor
    EditBox donationBox;

private:
    struct TabCalls;
    struct RosterCalls;
    void Donate();
    void AskNote(NoteKind kind);
    void EditNote();
    void OnStopResearch();
    void OnAbandonChosen();
    // The skill menu's first entry opens the speed submenu beside it.
    void FollowSkillMenus();
    // The reader's own level of a skill: its life skill of the same name, 0 without one.
    int OwnSkillLevel(const char* name) const;
    int SkillRowAt(int ry, int firstRowY) const;
    int WarRowAt(int ry) const;
    // The active buttons of the tab, view and position; only the current tab's bar works.
    void ArrangeControls();
    void UpdateListRange(ListBar bar);
    void ShowDonorRanking();
    void ShowMemberView();
    void ShowApplicantView();
    void ToggleFind();
    void OpenHelp();
    void LeaveTribe();
    void OnApplicantChosen(int value);
    // Menu A's first entry opens the office submenu beside it; any other entry closes it.
    void FollowMenus(uint32_t keyState, PackedPoint point);
    // The list row under a window-relative point of the roster, or -1.
    int MemberRowAt(int ry) const;
    int ApplicantRowAt(int ry) const;
    uint8_t requestPending[kTabs] = {1, 1, 1, 1, 1};
    int32_t selectedMemberId = 0, selectedApplicantId = 0;
    int32_t hoverAskedMember = -1, hoverAskedApplicant = -1;
    int32_t cardMember = -1, cardApplicant = -1;
    int32_t rightAskedMember = -1, rightAskedApplicant = -1;
    int32_t noteKind = kNotice;
    const WindowContext& context_;
    void OnListHeader(const TribeTabHeader& h, bool members);
    void TakeHeader(int32_t npc, int32_t position);
    void ShowTab(int32_t tab);
    const TribeStore& Tribe() const;
    void OnRowsChanged(ListBar bar, bool listChanged);
    void BuildOfficeMenus(const TribeMemberRow& m, int px, int py);
    void OpenMemberCard(int px, int py);
    void OpenApplicantCard(int px, int py);
    void CloseCard();
    void SendTalk(const char* verb);
    void SendTalk(const char* verb, int32_t number);
    void Confirm(const std::string& line, const char* question);
    void SelectMember(int row);
    void SelectApplicant(int row);
    void FollowSelection();
    const TribeMemberRow* SelectedMember() const;
    const TribeApplicantRow* SelectedApplicant() const;
    int RowsUpToFirstEmpty(ListBar bar) const;
    void ForgetPointerMemory();
    void BuildTabControls();
    void ResetTabs();
    void ForgetWarView();
    int OnTabPress(int px, int py);
    int OnSkillRightPress(int px, int py);
    void DrawTabs(WCanvas* canvas);
    void DrawSkills(WCanvas* canvas);
    // The bar under a list's selected row, from the window's left edge.
    void DrawHighlight(WCanvas* canvas, int rowY);

    std::unique_ptr<ImageButton> help_, leave_, roster_, applicantsBtn_, find_;
    std::unique_ptr<ImageButton> blank_[3];
    std::unique_ptr<ImageButton> donate_, learn_, notice_, events_, edit_, ok_, challenge_, fight_;
    ImageButton* active_[10] = {};
    int activeCount_ = 0;
    std::unique_ptr<ScrollBar> bars_[kBars];
    PopupMenu memberMenu_, officeMenu_, card_, applicantMenu_, skillMenu_, skillSubMenu_;
    TcbImage backgrounds_[6];
    DescText<200> skillTexts_[kSkills];
    TcbImage skillRow_;
    TcaAnimation progressGauge_, researchGauge_;  // every researched skill; the one under research
    WBitmap highlight_;
};
