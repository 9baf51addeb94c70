#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "commands/socialcommands.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "ui/listctrl.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class RecordReader;

// One candidate of an election.
struct CandidateRecord {
    int32_t id = 0;
    int32_t second = 0;  // the list's second column
    int32_t votes = 0;
    char name[40] = {};
};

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

    CompeteWnd(void* instance, int x, int y, int w, int h);
    CompeteWnd() : CompeteWnd(nullptr, 0, 0, 0, 0) {}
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

    // Message 160 (the whole short record): a candidate, or a candidate's statement.
    void OnServerData(const RecordReader& r);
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
};
