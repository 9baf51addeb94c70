#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "ui/popupmenu.h"
#include "ui/scrollbar.h"
#include "ui/widget.h"

class GameWindowBase;
class WCanvas;
class WindowContext;

struct TribeMember {
    int32_t id = 0;
    int32_t sortValue = 0;  // the last ordering key: smaller first
    uint8_t online = 0;
    int32_t value10 = 0;    // kept as the server sends it
    int32_t contribution = 0;
    uint8_t value18 = 0;    // kept as the server sends it
    char name[13] = {};
    char position[13] = {};
    int32_t rank = 0;       // 99 chief .. 50 member, 0 any other text
};

struct TribeApplicant {
    int32_t id = 0;
    int16_t level = 0;
    char name[13] = {};
};

// The detail records of a member or an applicant ('\\' and '^'): kept, not shown.
struct TribeDetail {
    int32_t id = 0;
    uint8_t flag = 0;
    int32_t first = 0, second = 0;
    char text[9] = {};
};

// The tribe's values and the own standing in it.
struct TribeStanding {
    int32_t level = 0, technology = 0, military = 0;
    int32_t strength = 0, prosperity = 0, security = 0, resources = 0, funds = 0;
    int32_t contribution[2] = {};
    char tribeName[40] = {};
    int32_t positionCode = 0;
};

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
    enum List : int { kMemberScroll = 1, kApplicantScroll = 2 };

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
    void ForgetAsked() { lastAskedMember = lastAskedApplicant = -1; }
    // The tab was selected: the member list, without a request of its own.
    void Enter() { subTab = kMemberList; }

    // 99 族长, 90 副族长, 80 长老, 70 精英, 60 勇士, 50 部众, 0 any other position text.
    static int32_t RankOf(const char* position);
    // "部众" .. "族长" for the own position code.
    static const char* PositionName(int32_t code);
    int MemberCount() const;
    int ApplicantCount() const;
    void UpdateTribeScrollRanges(int list);
    void SelectSubTab(int32_t which);

    void BuildChiefMenu(int32_t memberId);
    void BuildRankMenu(const char* position);
    void OnRankMenu(int value);
    void OnActionMenu(int value);
    void AnswerApplicant(int value);
    void AddFriend();
    void LeaveTribe();
    void AcceptApplicant(bool accept);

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
    int32_t memberTop = 0, applicantTop = 0;
    int32_t selectedMember = 0, selectedApplicant = 0;
    int32_t lastAskedMember = -1, lastAskedApplicant = -1;
    TribeDetail memberDetail, applicantDetail;
    char notice[kNoticeBytes + 1] = {};
    MultiLineEditBox noticeBox;
    ScrollBar memberScroll, applicantScroll, noticeScroll;
    PopupMenu actionMenu, rankMenu, applicantMenu;
    ImageButton addFriendButton, leaveButton, acceptButton, refuseButton;

private:
    void AddMember(const TribeMember& m);
    void RemoveMember(int32_t id);
    void AddApplicant(const TribeApplicant& a);
    void RemoveApplicant(int32_t id);
    void Confirm(const char* command, const char* question);
    void SetEntry(PopupMenu& menu, UiCallbackFn fn, int value);
    ScrollBar* CurrentScroll();

    GameWindowBase* owner_;
    const WindowContext& context_;
};
