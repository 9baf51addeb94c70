#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/listctrl.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

#include "model/questlog.h"

// A timed step's text with the remaining minutes in place of its first "%d".
std::string TimedQuestText(const std::string& text, int minutes);

// The quest log: normal and story quests on two tabs and the text of the chosen entry. A
// quest is a header entry followed by its steps; the server sends titles and texts, the
// window asks for a missing text and gives quests up.
class QuestWnd : public PackWindow {
public:
    static constexpr int kTabSlots = QuestLog::kTabSlots;

    explicit QuestWnd(const WindowContext& context);
    ~QuestWnd() override;

    // A quest record and what it did to the quest log: the tab it names becomes the
    // current one, the rows follow the entries and a chosen entry keeps its row.
    void OnQuestRecord(const QuestRecord& record, const QuestLog::Change& change);
    // The short form's follow-up while the log is shown: the current tab's second row.
    void SelectAfterList();
    // Shows the chosen row's text, or asks the server for it.
    void ShowSelected();
    // Empties the log and its view.
    void Clear();
    void ShowNormalTab();
    void ShowStoryTab();
    void OnHelp();
    void OnGiveUp();

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The drawn buttons, the title and tabs, the tab's list, text and bars.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    ListCtrl& List(int tab) { return tab == 2 ? story_ : normal_; }
    // The texts the view shows, joined by LF (what a player reads).
    std::string ShownText() const;

    int32_t currentTab = 1;  // 1 normal, 2 story
    int32_t selected = -1;   // the chosen entry's slot
    MessageLogBox text;

private:
    struct Keys {
        bool held = false;
        int questKey = 0, stepKey = 0;
    };
    QuestLog& Log() const;
    // The entry of each tab's chosen row, by the keys the slots held before they moved.
    std::array<Keys, 2> ChosenRows(const std::array<QuestLog::Keys, QuestLog::kSlots>& before) const;
    // Lays the tab's list out again from its slots; the entry chosen before stays chosen.
    void RebuildList(int tab, const Keys& chosen);
    // Finds the chosen entry again after the slots moved.
    void RefindSelected();
    void NoteSelected();
    // Shows the chosen row's text; asks the server for a missing one only when told to.
    void ShowChosen(bool ask);
    // Shows an entry's text from the top (a timed one with its minutes).
    void ShowEntryText(int slot);
    void SetTextRange();
    void MoveBar(ScrollBar& bar, int range, int position);
    // A place link of the text: the walk there and its chat lines.
    void FollowPlaceLink(int map, int cellX, int cellY);
    // The once-a-minute refresh of a chosen timed text (run by Draw).
    void RefreshTimedText();
    ScrollBar& ListBar(int tab) { return tab == 2 ? storyListBar_ : normalListBar_; }
    ScrollBar& TextBar(int tab) { return tab == 2 ? storyTextBar_ : normalTextBar_; }

    // The chosen entry by its keys, which outlive the slot moves: a positive count holds one.
    int32_t selectedCount_ = 0;
    int32_t selectedMark_ = 0;  // quest key in the high half, step key in the low
    ListCtrl normal_, story_;
    ScrollBar normalListBar_, storyListBar_;
    ScrollBar normalTextBar_, storyTextBar_;
    std::unique_ptr<ImageButton> help_, leave_, giveUp_;
    ButtonSet buttons_{*this, ButtonSet::HoverRule::kAnyState};

    // The entry whose text the follow-up last asked for (tab 0: none).
    int followUpTab_ = 0;
    Keys followUpAsked_;
    TcbImage storyBack_;
    uint32_t lastRefresh_ = 0;
    bool refreshStarted_ = false;
    const WindowContext& context_;
};
