/*
 * Collects tutorial tips in memory and, when file-backed, mirrors them to the tips file without
 * holding up the frame. AddTip changes the list and stamps the time; SaveWhenSettled, called every
 * frame, takes a save from idle through formatting to writing on a thread. Reset and the
 * destructor cut this path short, and both first end the save under way. The thread works on data
 * of its own and shares only its result and its done flag with the helper.
 */
#include "wnd/guide/tutorialhelper.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/textconv.h"
#include "platform/clock.h"
#include "platform/replacefile.h"
#include "platform/winpath.h"
#include "ui/gamescreenparts.h"

#include "ui/inputcount.h"
#include "wnd/guide/guiderequests.h"
#include "wnd/itemtext.h"

namespace {

constexpr int kRestX = 766, kActiveX = 792, kY = 142;
// Offsets in a tip record: bytes 0 and 1 hold the id, 2 to 21 the title, and the text starts at
// 22.
constexpr size_t kTitleAt = 2, kTitleBytes = 20, kTutorialHelperTextAt = 22;
constexpr size_t kIdChars = 11;
constexpr char kFieldEnd = '$';
const char kSaveFailedText[] = "\x1bY教学提示无法保存，请检查游戏目录的写入权限";

}  // namespace

TutorialHelper::TutorialHelper(const WindowContext& context, int sprites)
    : x(kRestX), y(kY), spriteCount(sprites), fileBacked_(sprites != 0), context_(context) {
    if (fileBacked_) LoadTips();
}

TutorialHelper::~TutorialHelper() {
    if (!fileBacked_) return;
    // The writer must be joined before the members go, since destroying a joinable std::thread
    // ends the program. A save that failed or was still being formatted sets unsaved_ again, so
    // the line below writes its tips.
    EndSaveUnderWay();
    if (unsaved_) SaveTips();
}

void TutorialHelper::SetActive(bool on) {
    x = on ? kActiveX : kRestX;
    y = kY;
    state = on ? kActive : kInactive;
}

void TutorialHelper::Reset() {
    // This only switches the helper on; one that is already active stays so when the tutorial is
    // not wanted.
    if (context_.guide().TutorialHelperWanted()) SetActive(true);
    if (!fileBacked_ || !unsaved_) return;
    // The screen that frames the save is not drawn until the next game: the writer takes
    // a copy of the tips and makes the file's text itself.
    EndSaveUnderWay();
    if (!unsaved_) return;
    if (!MakeDirectory("menu") || !MakeDirectory("menu\\tutorial")) {
        SaveFailedAt(timeGetTime());
        return;
    }
    // Cleared before the writer starts, so that a tip added during the write marks the list as
    // changed again.
    unsaved_ = false;
    StartWriter([path = ResolvePath(kTipsFile), tips = tips_] { return ReplaceFile(path, FormatTips(tips)); });
}

void TutorialHelper::SaveWhenSettled() {
    formattedInFrame_ = 0;
    if (!fileBacked_) return;
    const uint32_t now = timeGetTime();
    if (saving_ == Saving::kWriting) {
        // Asking the flag first keeps the frame from waiting in join while the file is still being
        // written.
        if (!writerDone_.load(std::memory_order_acquire)) return;
        if (!JoinWriter()) SaveFailedAt(now);
        return;
    }
    if (saving_ == Saving::kIdle) {
        if (!unsaved_) return;
        // Tips coming every 500 ms never leave a quiet second, so the save then starts 10000 ms
        // after the first of them. The unsigned differences stay right when the millisecond clock
        // wraps round.
        if (now - lastChangeAt_ < kQuietMs && now - firstChangeAt_ < kLongestWaitMs) return;
        if (!MakeDirectory("menu") || !MakeDirectory("menu\\tutorial")) {
            SaveFailedAt(now);
            return;
        }
        // Changes from here on are the next save's.
        unsaved_ = false;
        saving_ = Saving::kFormatting;
        text_.clear();
        formatAt_ = 0;
    }
    FormatSome();
    // A list of 5000 tips takes three frames, of 2048, 2048 and 904 tips, and the writer starts in
    // the third.
    if (formatAt_ < tips_.size()) return;
    StartWriter([path = ResolvePath(kTipsFile), text = std::move(text_)] { return ReplaceFile(path, text); });
    // A moved-from string has unspecified content, so it is set to empty explicitly.
    text_ = std::string();
}

void TutorialHelper::StartWriter(std::function<bool()> write) {
    saving_ = Saving::kWriting;
    // Must come before the thread starts: a flag left true by the previous save would make the
    // next frame join a writer that is still busy.
    writerDone_.store(false);
    // The writer owns what it writes; the helper learns only its result, after the join.
    writer_ = std::thread([this, write = std::move(write)] {
        // A plain bool is enough here, because the frame's thread reads it only after the join.
        writerOk_ = write();
        writerDone_.store(true, std::memory_order_release);
    });
}

void TutorialHelper::FormatSome() {
    // A tip changed behind the text made so far is the next save's (it marked the list
    // changed); tips appended meanwhile are taken as they come.
    const size_t end = std::min(tips_.size(), formatAt_ + kTipsPerFrame);
    for (; formatAt_ < end; ++formatAt_, ++formattedInFrame_) AppendTipLine(text_, tips_[formatAt_]);
}

bool TutorialHelper::JoinWriter() {
    if (writer_.joinable()) writer_.join();
    saving_ = Saving::kIdle;
    return writerOk_;
}

void TutorialHelper::EndSaveUnderWay() {
    if (saving_ == Saving::kIdle) return;
    bool ok = false;
    // A save still being formatted has no result: ok stays false, its text is dropped and its tips
    // count as unsaved again. A successful write leaves unsaved_ alone, as tips may have changed
    // since it began.
    if (saving_ == Saving::kWriting) ok = JoinWriter();
    saving_ = Saving::kIdle;
    text_ = std::string();
    formatAt_ = 0;
    if (!ok) unsaved_ = true;
}

void TutorialHelper::SaveFailedAt(uint32_t now) {
    // Tried again after a quiet time, not every frame.
    unsaved_ = true;
    // Both times move: an old firstChangeAt_ could already be past kLongestWaitMs and would start
    // the next try at once.
    firstChangeAt_ = lastChangeAt_ = now;
    ReportSaveFailure();
}

void TutorialHelper::ReportSaveFailure() {
    if (saveFailReported_) return;
    saveFailReported_ = true;
    std::fprintf(stderr, "the tutorial tips cannot be written to %s\n", ResolvePath(kTipsFile).c_str());
    AddGameChatLine(ToDisplayText(kSaveFailedText));
}

bool TutorialHelper::OnFigure(int px, int py) const {
    // Both edges count, so an active helper covers x from 792 to 826 and y from 142 to 188.
    return px >= x && px <= x + kWidth && py >= y && py <= y + kHeight;
}

bool TutorialHelper::HitTest(int px, int py) const { return state != kInactive && OnFigure(px, py); }

int TutorialHelper::OnMouseMove(uint32_t, PackedPoint point) {
    if (state == kInactive || !OnFigure(PackedX(point), PackedY(point))) return 0;
    CancelUntargetedCursorMode();
    return 1;
}

void TutorialHelper::AddTip(const uint8_t* record, size_t length) {
    if (record == nullptr || length < kTitleAt) return;
    TutorialTip tip;
    // The low byte comes first and the value is signed: the bytes FF FF give the id -1.
    tip.id = static_cast<int16_t>(record[0] | record[1] << 8);
    char title[kTitleBytes + 1] = {};
    for (size_t i = 0; i < kTitleBytes && kTitleAt + i < length && record[kTitleAt + i] != 0; ++i)
        title[i] = static_cast<char>(record[kTitleAt + i]);
    // Only trailing blanks are padding; those inside the title stay.
    for (size_t n = std::strlen(title); n > 0 && title[n - 1] == ' '; --n) title[n - 1] = '\0';
    // "$" and the line ends separate the tips file's fields and lines: a title or text
    // never holds one.
    std::string kept;
    for (const char* c = title; *c != 0; ++c)
        if (*c != kFieldEnd && *c != '\r' && *c != '\n') kept += *c;
    CopyGbkText(tip.title, sizeof tip.title, kept.c_str());
    std::string text;
    // Gathers up to 500 bytes, one more than fits beside the terminator, and leaves the final cut
    // to CopyGbkText.
    for (size_t i = kTutorialHelperTextAt; i < length && record[i] != 0 && text.size() < sizeof tip.text; ++i)
        if (record[i] != '\r' && record[i] != '\n' && record[i] != kFieldEnd) text += static_cast<char>(record[i]);
    CopyGbkText(tip.text, sizeof tip.text, text.c_str());
    if (auto known = firstOfId_.find(tip.id); known != firstOfId_.end()) {
        // Only the first tip with this id is replaced; further ones that a file may have brought
        // in stay as they were.
        tips_[known->second] = tip;
    } else {
        if (tips_.size() >= kMaxTips) {
            // Only a file can fill the list (the server's ids are 16 bits): its tips stay.
            if (droppedSaid_.insert(tip.id).second)
                std::fprintf(stderr, "the tutorial tip %d is not kept: the list holds %zu tips, the most it keeps\n",
                             static_cast<int>(tip.id), kMaxTips);
            return;
        }
        // The size before push_back is the place the new tip is about to take.
        firstOfId_.emplace(tip.id, tips_.size());
        tips_.push_back(tip);
    }
    if (!fileBacked_) return;
    const uint32_t now = timeGetTime();
    // Set only by the first change of a burst, so that later tips cannot put off the longest wait.
    if (!unsaved_) firstChangeAt_ = now;
    lastChangeAt_ = now;
    unsaved_ = true;
}

void TutorialHelper::IndexTips() {
    firstOfId_.clear();
    // emplace leaves an existing entry alone, so the first tip of a repeated id keeps its place in
    // the index.
    for (size_t i = 0; i < tips_.size(); ++i) firstOfId_.emplace(tips_[i].id, i);
}

namespace {

// The id field: blanks, an optional sign and digits, at most 11 characters; no digits
// read as 0, a value beyond 32 bits is held at its limit.
int32_t ParseId(const char* field, size_t n) {
    if (n > kIdChars) n = kIdChars;
    size_t i = 0;
    while (i < n && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    int64_t value = 0;
    for (; i < n && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        // Held at 2147483648, one above INT32_MAX, so that the lowest negative id still fits:
        // "2147483650" ends as 2147483647 and "-2147483650" as -2147483648. Holding it inside the
        // loop also keeps the 64-bit value from growing.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace

std::vector<TutorialTip> TutorialHelper::ParseTips(const char* data, size_t size) {
    std::vector<TutorialTip> tips;
    ParseTipsInto(tips, data, size, kMaxTips);
    return tips;
}

size_t TutorialHelper::ParseTipsInto(std::vector<TutorialTip>& tips, const char* data, size_t size, size_t limit) {
    if (data == nullptr) return 0;
    size_t at = 0;
    while (at < size && tips.size() < limit) {
        const void* lf = std::memchr(data + at, '\n', size - at);
        if (lf == nullptr) break;  // a last line without its LF is not a whole tip
        const size_t end = static_cast<size_t>(static_cast<const char*>(lf) - data);
        // The three fields, each ended by "$"; the line must end right after the third.
        size_t start[3] = {}, length[3] = {};
        size_t pos = at;
        int fields = 0;
        for (; fields < 3; ++fields) {
            const void* mark = std::memchr(data + pos, kFieldEnd, end - pos);
            if (mark == nullptr) break;
            const size_t stop = static_cast<size_t>(static_cast<const char*>(mark) - data);
            start[fields] = pos;
            length[fields] = stop - pos;
            pos = stop + 1;
        }
        // "5$Title$Text$" passes, as pos then stands on the LF. With a CR before the LF, pos is
        // one short of end and the line is dropped.
        if (fields == 3 && pos == end) {
            TutorialTip tip;
            tip.id = ParseId(data + start[0], length[0]);
            CopyGbkText(tip.title, sizeof tip.title, data + start[1], length[1]);
            std::string text(data + start[2], length[2]);
            std::string kept;
            for (char c : text)
                if (c != '\r' && c != '\0') kept += c;
            CopyGbkText(tip.text, sizeof tip.text, kept.c_str());
            tips.push_back(tip);
        }
        // Skipped lines are passed over too, so the returned count covers them and a caller can
        // discard that many bytes.
        at = end + 1;
    }
    return at;
}

void TutorialHelper::AppendTipLine(std::string& out, const TutorialTip& tip) {
    out += std::to_string(tip.id);
    out += kFieldEnd;
    out += tip.title;
    out += kFieldEnd;
    out += tip.text;
    out += kFieldEnd;
    out += '\n';
}

// Static and given its list, so that the writer thread can run it on a copy without touching the
// helper.
std::string TutorialHelper::FormatTips(const std::vector<TutorialTip>& tips) {
    std::string out;
    for (const TutorialTip& tip : tips) AppendTipLine(out, tip);
    return out;
}

void TutorialHelper::LoadTips() {
    tips_.clear();
    firstOfId_.clear();
    RemoveStaleTemporaries(ResolvePath(kTipsFile), OlderTemporaries::kPlainNamesToo);
    std::FILE* file = OpenFile(kTipsFile, "rb");
    if (file == nullptr) return;
    // Read a block at a time, so that the memory is that of the tips kept.
    std::string pending;
    std::vector<char> block(1 << 16);
    size_t read = 0, n = 0;
    while (read < kMaxFileBytes && tips_.size() < kMaxTips && (n = std::fread(block.data(), 1, block.size(), file)) > 0) {
        // Cuts the last block so that the total never exceeds kMaxFileBytes.
        if (n > kMaxFileBytes - read) n = kMaxFileBytes - read;
        read += n;
        pending.append(block.data(), n);
        const size_t used = ParseTipsInto(tips_, pending.data(), pending.size(), kMaxTips);
        // What remains is a line cut by the block's end, which the next block completes, or, once
        // the list is full, the lines not taken.
        pending.erase(0, used);
    }
    // A full list alone is no reason for the message: a file of exactly kMaxTips tips with nothing
    // after them is read without it.
    if (tips_.size() >= kMaxTips && (pending.find('\n') != std::string::npos || std::fgetc(file) != EOF))
        std::fprintf(stderr, "the tutorial tips file %s is read no further than its first %zu tips, the most kept\n",
                     ResolvePath(kTipsFile).c_str(), kMaxTips);
    std::fclose(file);
    IndexTips();
}

bool TutorialHelper::SaveTips() {
    // Waiting first keeps two writers from replacing the file at the same time. If this save then
    // fails, unsaved_ keeps its value.
    EndSaveUnderWay();
    bool ok = MakeDirectory("menu") && MakeDirectory("menu\\tutorial");
    ok = ok && ReplaceFile(ResolvePath(kTipsFile), FormatTips(tips_));
    if (ok) {
        unsaved_ = false;
        return true;
    }
    ReportSaveFailure();
    return false;
}
