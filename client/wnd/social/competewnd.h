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

// The election an NPC opens: the candidates by their votes, the selected candidate's
// statement, the vote, and for a candidate looking at his own entry the statement's edit.
class CompeteWnd : public PackWindow {
public:
    static constexpr int kMaxCandidates = 20;
    static constexpr uint8_t kCandidateRecord = 1, kStatementRecord = 2;
    // The whole statement line, CR LF aside.
    static constexpr size_t kStatementLineBytes = ::kStatementLineBytes;
    // Buttons by their place in the button list; the first kBaseButtons are always active.
    enum Button { kHelp, kClose, kVote, kEdit, kConfirm, kButtonCount };
    static constexpr int kBaseButtons = 3;

    explicit CompeteWnd(const WindowContext& context);
    ~CompeteWnd() override;

    // Hiding empties the candidates and the statement (the NPC sends them again).
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;

    // A candidate's record: the window shows, a new candidate is listed (at most
    // kMaxCandidates), a listed one takes the new figures.
    void OnCandidate(const CandidateRecord& record);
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

    const CandidateRecord* Selected() const;
    int ActiveButtons() const { return activeButtons_; }
    ImageButton* ButtonOf(Button b) const { return buttons_[b]; }
    ListCtrl& List() { return list_; }
    ScrollBar& Bar() { return bar_; }

    int32_t npcId = 0;
    CandidateRecord candidates[kMaxCandidates];
    int32_t candidateCount = 0;
    MultiLineEditBox statementBox;

private:
    void Empty();
    void Rebuild(int32_t keepId);
    void EndEditing();
    int RowAt(int px, int py) const;
    ImageButton* ButtonAt(int px, int py) const;

    std::unique_ptr<ImageButton> help_, vote_, edit_, confirm_;
    ImageButton* buttons_[kButtonCount] = {};
    int activeButtons_ = kBaseButtons;
    ListCtrl list_;
    ScrollBar bar_;
    const WindowContext& context_;
};
