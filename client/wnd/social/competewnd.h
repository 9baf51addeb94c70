#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "commands/socialcommands.h"
#include "game/gamewindowtable.h"
#include "model/tribestore.h"
#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "ui/listctrl.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class WindowContext;

// The election an NPC opens, from the tribe store: the candidates by their votes, the
// selected candidate's statement, the vote, and for a candidate looking at his own entry
// the statement's edit.
class CompeteWnd : public PackWindow {
public:
    static constexpr int kMaxCandidates = CandidateList::kCandidates;
    static constexpr uint8_t kCandidateRecord = 1, kStatementRecord = 2;
    // The whole statement line, CR LF aside.
    static constexpr size_t kStatementLineBytes = ::kStatementLineBytes;
    // Buttons by their place in the button list; the first kBaseButtons are always active.
    enum Button { kHelp, kClose, kVote, kEdit, kConfirm, kButtonCount };
    static constexpr int kBaseButtons = 3;

    explicit CompeteWnd(const WindowContext& context);
    ~CompeteWnd() override;

    // Hiding empties the list shown and the statement (the NPC sends them again).
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;

    // The store took a candidate's record: the window shows, and the list follows the
    // store when the record changed it (listed), the selection staying on its candidate.
    void OnCandidate(bool listed);
    // A candidate's statement: shown when he is the selected candidate.
    void OnStatement(int32_t candidateId, const char* text);
    void OnVote();
    void OnEditStatement();
    void OnSaveStatement();
    // Selects a listed row as a click on it does: asks its statement, and offers the
    // statement's edit when it is the reader's own entry.
    void SelectRow(int row);
    // The statement line as it goes out (CR LF aside).
    std::string StatementLine() const;

    const CandidateList& Candidates() const;
    const CandidateRecord* Selected() const;
    int ActiveButtons() const { return activeButtons_; }
    ImageButton* ButtonOf(Button b) const { return buttons_[b]; }
    ListCtrl& List() { return list_; }
    ScrollBar& Bar() { return bar_; }

    MultiLineEditBox statementBox;

private:
    void Empty();
    void Rebuild(int32_t keepId);
    void EndEditing();
    int RowAt(int px, int py) const;
    ImageButton* ButtonAt(int px, int py) const;

    // The candidates' ids in the rows the list shows.
    int32_t shownIds_[kMaxCandidates] = {};
    int shownCount_ = 0;
    std::unique_ptr<ImageButton> help_, vote_, edit_, confirm_;
    ImageButton* buttons_[kButtonCount] = {};
    int activeButtons_ = kBaseButtons;
    ListCtrl list_;
    ScrollBar bar_;
    const WindowContext& context_;
};
