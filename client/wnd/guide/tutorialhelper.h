#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/windowcontext.h"
#include "ui/widget.h"

// One tutorial tip: the server's tips and the client's first-time hints.
struct TutorialTip {
    int32_t id = 0;
    char title[21] = {};
    char text[500] = {};
};

// The tutorial helper: the tips gathered so far and, while the tutorial is on, a small
// area near the right edge of the screen that takes the mouse's moves. It draws nothing
// and is no window: the game screen keeps it and offers it the mouse itself.
class TutorialHelper {
public:
    static constexpr int kWidth = 34, kHeight = 46;
    static constexpr int kSprites = 13;
    enum State : int32_t { kActive = 0, kInactive = 3 };

    // The tips file, in the game folder.
    static constexpr const char* kTipsFile = "menu\\tutorial\\info.dat";
    // One tip for each of the server's 16-bit ids: more are neither kept nor read, and the
    // file is read no further than such a list of the longest lines could fill.
    static constexpr size_t kMaxTips = 65536;
    static constexpr size_t kMaxLineBytes = 11 + 1 + 20 + 1 + 499 + 1 + 1;
    static constexpr size_t kMaxFileBytes = kMaxTips * kMaxLineBytes;
    // Changed tips are written once no tip has come for this long, and at the latest this
    // long after the first unwritten one: a burst of tips writes the file once.
    static constexpr uint32_t kQuietMs = 1000;
    static constexpr uint32_t kLongestWaitMs = 10000;
    // A frame's save puts at most this many tips into the file's text (about 1 MB); the
    // finished text is written by a thread of its own.
    static constexpr size_t kTipsPerFrame = 2048;

    // With a sprite count the helper keeps its tips in the tips file (read now, written
    // once a burst of changes has passed); with 0 it keeps them in memory only.
    explicit TutorialHelper(const WindowContext& context, int spriteCount = kSprites);
    // Waits for a save under way, then writes the tips not written yet.
    ~TutorialHelper();
    TutorialHelper(const TutorialHelper&) = delete;
    TutorialHelper& operator=(const TutorialHelper&) = delete;

    // The game screen was reset: back on when the tutorial is switched on ("kq.ini"); the
    // tips not written yet are saved at once, by a thread that takes a copy of them (the
    // frames that would save them piece by piece stop with the game screen's drawing).
    void Reset();
    // Called every frame: once the changes have settled, the file's text is made over a
    // few frames and then written off the frame's thread; the frame learns the result.
    void SaveWhenSettled();
    // Tips changed since the file last took them (a save under way counts as not saved).
    bool Unsaved() const { return unsaved_ || saving_ != Saving::kIdle; }
    // The tips the last SaveWhenSettled put into the file's text.
    size_t TipsFormattedInLastFrame() const { return formattedInFrame_; }
    // 1 while the point is on its area (the cursor mode ends unless it is a held one).
    int OnMouseMove(uint32_t keyState, PackedPoint point);
    // On its area while active.
    bool HitTest(int px, int py) const;

    // On: its area stands at (792, 142) and takes the mouse; off: it rests.
    void SetActive(bool on);
    // A tip record: 16-bit id, 20-byte blank-padded title, text (CR, LF and "$" removed from both;
    // at most 499 bytes, never half a character). A tip with the same id is replaced in
    // place; a new one is appended while the list holds fewer than kMaxTips (the file may
    // fill it with ids the server never sends); a new id beyond that is dropped, and a
    // line on stderr says so, once for each id.
    void AddTip(const uint8_t* record, size_t length);
    const std::vector<TutorialTip>& Tips() const { return tips_; }

    // The tips of a file's text: one "id$title$text$" line each, ended by a LF; a line
    // with fewer than three "$" or anything between the third "$" and its LF (a CR) is
    // skipped, as is a last line without its LF. Ids, titles and texts are cut to size.
    // At most `limit` tips are appended to tips; the bytes up to the end of the last line
    // read are the result.
    static size_t ParseTipsInto(std::vector<TutorialTip>& tips, const char* data, size_t size, size_t limit);
    static std::vector<TutorialTip> ParseTips(const char* data, size_t size);
    // The file's text of a list of tips.
    static std::string FormatTips(const std::vector<TutorialTip>& tips);
    // Reads the tips file (none when it is missing); the list is replaced. Temporaries of
    // saves killed half-way go first. A file of more than kMaxTips tips is read no further,
    // and a line on stderr says so.
    void LoadTips();
    // Replaces the tips file through a temporary file (its folder made first), at once and
    // whole, after a save under way has ended; the first failure is reported in the chat
    // display and on stderr. False when it failed.
    bool SaveTips();
    bool SaveFailed() const { return saveFailReported_; }

    int x = 0, y = 0;
    int32_t state = kInactive;
    int32_t spriteCount = 0;

private:
    enum class Saving { kIdle, kFormatting, kWriting };
    bool OnFigure(int px, int py) const;
    void IndexTips();
    static void AppendTipLine(std::string& out, const TutorialTip& tip);
    void FormatSome();
    // Runs write on the writer thread; SaveWhenSettled takes its result once it is done.
    void StartWriter(std::function<bool()> write);
    // Waits for the writer thread and takes its result (false: the write failed).
    bool JoinWriter();
    // Ends the save under way (a writer is waited for); what it did not write stays unsaved.
    void EndSaveUnderWay();
    void SaveFailedAt(uint32_t now);
    void ReportSaveFailure();
    std::vector<TutorialTip> tips_;
    std::unordered_map<int32_t, size_t> firstOfId_;  // the place of the first tip of each id
    std::unordered_set<int32_t> droppedSaid_;
    bool fileBacked_ = false;
    bool unsaved_ = false;  // changed since the save under way (or the last one) began
    uint32_t firstChangeAt_ = 0, lastChangeAt_ = 0;
    bool saveFailReported_ = false;
    // The save under way: the text made so far, the next tip to put in, the writer.
    Saving saving_ = Saving::kIdle;
    std::string text_;
    size_t formatAt_ = 0;
    size_t formattedInFrame_ = 0;
    std::thread writer_;
    std::atomic<bool> writerDone_{false};
    bool writerOk_ = false;  // the writer's result, read after the join
    const WindowContext& context_;
};
