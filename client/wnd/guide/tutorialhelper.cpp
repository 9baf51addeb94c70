#include "wnd/guide/tutorialhelper.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/textconv.h"
#include "platform/winpath.h"
#include "ui/gamescreenparts.h"

#include "game/wingame.h"
#include "ui/inputcount.h"
#include "wnd/itemtext.h"

namespace {

constexpr int kRestX = 766, kActiveX = 792, kY = 142;
constexpr size_t kTitleAt = 2, kTitleBytes = 20, kTutorialHelperTextAt = 22;
constexpr size_t kIdChars = 11;
constexpr char kFieldEnd = '$';
const char kSaveFailedText[] = "\x1bY教学提示无法保存，请检查游戏目录的写入权限";

}  // namespace

TutorialHelper::TutorialHelper(int sprites)
    : GameWindowBase(kRestX, kY, kWidth, kHeight), spriteCount(sprites), fileBacked_(sprites != 0) {
    if (fileBacked_) LoadTips();
}

TutorialHelper::~TutorialHelper() {
    if (fileBacked_ && unsaved_) SaveTips();
}

void TutorialHelper::SetActive(bool on) {
    x = on ? kActiveX : kRestX;
    y = kY;
    state = on ? kActive : kInactive;
}

int TutorialHelper::Reset(int) {
    if (g_WinGame != nullptr && g_WinGame->tutorialShow == 1) SetActive(true);
    return 1;
}

bool TutorialHelper::OnFigure(int px, int py) const {
    return px >= x && px <= x + kWidth && py >= y && py <= y + kHeight;
}

bool TutorialHelper::HitTest(int px, int py) { return state != kInactive && OnFigure(px, py); }

int TutorialHelper::OnMouseMove(uint32_t, PackedPoint point) {
    if (state == kInactive || !OnFigure(PackedX(point), PackedY(point))) return 0;
    CancelUntargetedCursorMode();
    return 1;
}

void TutorialHelper::AddTip(const uint8_t* record, size_t length) {
    if (record == nullptr || length < kTitleAt) return;
    TutorialTip tip;
    tip.id = static_cast<int16_t>(record[0] | record[1] << 8);
    char title[kTitleBytes + 1] = {};
    for (size_t i = 0; i < kTitleBytes && kTitleAt + i < length && record[kTitleAt + i] != 0; ++i)
        title[i] = static_cast<char>(record[kTitleAt + i]);
    for (size_t n = std::strlen(title); n > 0 && title[n - 1] == ' '; --n) title[n - 1] = '\0';
    // "$" and the line ends separate the tips file's fields and lines: a title or text
    // never holds one.
    std::string kept;
    for (const char* c = title; *c != 0; ++c)
        if (*c != kFieldEnd && *c != '\r' && *c != '\n') kept += *c;
    CopyGbkText(tip.title, sizeof tip.title, kept.c_str());
    std::string text;
    for (size_t i = kTutorialHelperTextAt; i < length && record[i] != 0 && text.size() < sizeof tip.text; ++i)
        if (record[i] != '\r' && record[i] != '\n' && record[i] != kFieldEnd) text += static_cast<char>(record[i]);
    CopyGbkText(tip.text, sizeof tip.text, text.c_str());
    bool replaced = false;
    for (TutorialTip& old : tips_)
        if (old.id == tip.id) {
            old = tip;
            replaced = true;
            break;
        }
    if (!replaced) tips_.push_back(tip);
    if (fileBacked_) {
        unsaved_ = true;
        SaveTips();
    }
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
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace

std::vector<TutorialTip> TutorialHelper::ParseTips(const char* data, size_t size) {
    std::vector<TutorialTip> tips;
    if (data == nullptr) return tips;
    size_t at = 0;
    while (at < size) {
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
        at = end + 1;
    }
    return tips;
}

std::string TutorialHelper::FormatTips(const std::vector<TutorialTip>& tips) {
    std::string out;
    for (const TutorialTip& tip : tips) {
        out += std::to_string(tip.id);
        out += kFieldEnd;
        out += tip.title;
        out += kFieldEnd;
        out += tip.text;
        out += kFieldEnd;
        out += '\n';
    }
    return out;
}

void TutorialHelper::LoadTips() {
    tips_.clear();
    std::FILE* file = OpenFile(kTipsFile, "rb");
    if (file == nullptr) return;
    std::string data;
    char chunk[4096];
    size_t n = 0;
    while (data.size() < kMaxFileBytes && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.append(chunk, n);
    std::fclose(file);
    if (data.size() > kMaxFileBytes) data.resize(kMaxFileBytes);
    tips_ = ParseTips(data.data(), data.size());
}

bool TutorialHelper::SaveTips() {
    const std::string text = FormatTips(tips_);
    const std::string temporary = std::string(kTipsFile) + ".tmp" + std::to_string(::getpid());
    bool ok = MakeDirectory("menu") && MakeDirectory("menu\\tutorial");
    if (ok) {
        std::FILE* file = OpenFile(temporary.c_str(), "wb");
        ok = file != nullptr;
        if (ok) {
            ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            ok = std::fflush(file) == 0 && ok;
            ok = std::fclose(file) == 0 && ok;
        }
        ok = ok && RenameFile(temporary.c_str(), kTipsFile);
        if (!ok) RemoveFile(temporary.c_str());
    }
    if (ok) {
        unsaved_ = false;
        return true;
    }
    if (!saveFailReported_) {
        saveFailReported_ = true;
        std::fprintf(stderr, "the tutorial tips cannot be written to %s\n", ResolvePath(kTipsFile).c_str());
        AddGameChatLine(ToDisplayText(kSaveFailedText));
    }
    return false;
}
