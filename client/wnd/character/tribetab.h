#pragma once
#include <cstdint>

#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "ui/popupmenu.h"
#include "ui/scrollbar.h"
#include "ui/widget.h"
#include "wnd/character/triberecords.h"

class GameWindowBase;
class WCanvas;
class WindowContext;

// The character sheet's tribe tab: the own standing, the tribe's values, the member list
// (ordered by rank, online state and sort value), the applicants and the notice, and the
// tribe commands with their menus and confirmations. The sheet owns it and passes the
// tab's drawing and input; points are screen points and (ox, oy) the sheet's origin.
class TribeTab {
public:
    static constexpr int kMembers = 200;
    static constexpr int kApplicants = 30;
    static constexpr int kRows = 6;
    static constexpr int kNoticeBytes = 2047;
    enum SubTab : int32_t { kMemberList = 0, kApplicantList = 1, kNotice = 2 };

    TribeTab(GameWindowBase* owner, const WindowContext& context);
    ~TribeTab();
    TribeTab(const TribeTab&) = delete;
    TribeTab& operator=(const TribeTab&) = delete;

    // What the tribe records say (texts display-converted). The standing comes before
    // the rows, which it empties; a listed member's rank follows from its position.
    void SetNotice(const char* text);
    void SetStanding(const TribeStanding& standing);
    void ListMember(TribeMember member);
    void ListApplicant(const TribeApplicant& applicant);
    void SetMemberDetail(const TribeDetail& detail) { memberDetail = detail; }
    void SetApplicantDetail(const TribeDetail& detail) { applicantDetail = detail; }
    void MemberGone(int32_t id);
    void ApplicantGone(int32_t id);
    // Every list, value and detail empty; the tops and selections 0, the asked ids -1.
    void Reset();
    // The sheet was shown: the next right press asks the server again.
    void ForgetAsked() { lastAskedMember_ = lastAskedApplicant_ = -1; }
    // The tab was selected: the member list, without a request of its own.
    void Enter() { subTab = kMemberList; }

    int MemberCount() const;
    int ApplicantCount() const;
    // The menus' entries chosen.
    void OnRankMenu(int value);
    void OnActionMenu(int value);
    void AnswerApplicant(int value);

    // The buttons of the current sub-tab after the sheet's close button.
    int ActiveButtons(ImageButton** out, int room);
    void Draw(WCanvas* canvas, int ox, int oy);
    // 1 when the tab took the press.
    int OnLButtonDown(uint32_t keyState, PackedPoint point, int ox, int oy);
    // 1 taken; 0: the sheet hides.
    int OnRButtonDown(uint32_t keyState, PackedPoint point, int ox, int oy);
    int OnMouseMove(uint32_t keyState, PackedPoint point, int ox, int oy);
    void OnLButtonUp(uint32_t keyState, PackedPoint point, int ox, int oy);

    int32_t subTab = kMemberList;
    char tribeName[40] = {};
    char positionName[20] = {};
    int32_t positionCode = 0;
    int32_t level = 0, technology = 0, military = 0;
    int32_t strength = 0, prosperity = 0, security = 0, resources = 0, funds = 0;
    int32_t contribution[2] = {};
    int32_t merit = 0;
    TribeMember members[kMembers];
    TribeApplicant applicants[kApplicants];
    int32_t selectedMember = 0;
    TribeDetail memberDetail, applicantDetail;
    char notice[kNoticeBytes + 1] = {};
    MultiLineEditBox noticeBox;
    ScrollBar memberScroll, applicantScroll, noticeScroll;
    PopupMenu actionMenu, rankMenu, applicantMenu;
    ImageButton addFriendButton, leaveButton, acceptButton, refuseButton;

private:
    void UpdateScrollRange(bool memberList);
    void SelectSubTab(int32_t which);
    void BuildChiefMenu(int32_t memberId);
    void BuildRankMenu(const char* position);
    void AcceptApplicant(bool accept);
    void AddMember(const TribeMember& m);
    void RemoveMember(int32_t id);
    void AddApplicant(const TribeApplicant& a);
    void RemoveApplicant(int32_t id);
    void Confirm(const char* command, const char* question);
    void SetEntry(PopupMenu& menu, UiCallbackFn fn, int value);
    ScrollBar* CurrentScroll();

    int32_t memberTop_ = 0, applicantTop_ = 0;
    int32_t selectedApplicant_ = 0;
    int32_t lastAskedMember_ = -1, lastAskedApplicant_ = -1;
    GameWindowBase* owner_;
    const WindowContext& context_;
};
