#include "wnd/guide/noticewnd.h"

#include <cstdio>

#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "wnd/itemtext.h"

namespace {

constexpr int kConsumed = 96;    // bytes of text the layout looks at
constexpr int kPieceStep = 7;    // the width of an edge piece
constexpr int kRowStep = 14;

WindowLook NoticeLook() {
    WindowLook look;
    look.pack = "notice";
    look.background = "menu/notice/back.tcb";
    look.width = 380;
    look.height = 64;
    look.closeX = 39;
    look.closeY = 4;
    return look;
}

bool Lead(char c) { return static_cast<uint8_t>(c) >= 0x80; }

// Ends the text at cut with dots over its last two bytes; a character that the first dot
// would split becomes a dot as a whole.
void CutWithDots(char* text, int cut) {
    int start = 0;  // the last character start at or before cut - 2
    for (int at = 0; at <= cut - 2;) {
        start = at;
        at += Lead(text[at]) && text[at + 1] != '\0' ? 2 : 1;
    }
    for (int i = cut >= 2 ? start : cut; i < cut; ++i) text[i] = '.';
    text[cut] = '\0';
}

}  // namespace

NoticeWnd::NoticeWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, NoticeLook()), context_(context) {
    {
        WindowPackScope pack("notice");
        for (int i = 0; i < kPieces; ++i) {
            char path[40];
            std::snprintf(path, sizeof path, "menu/notice/%d.tcb", i + 1);
            pieces_[i].Load(path);
        }
    }
    // The box stands in the lower right corner; its picture gives only its size.
    x = 760 - width;
    y = 540 - height;
    if (homeX == kUnplaced) homeX = x;
    if (homeY == kUnplaced) homeY = y;
}

bool NoticeWnd::HasFramePieces() const {
    for (const TcbImage& piece : pieces_)
        if (!piece.IsLoaded()) return false;
    return true;
}

void NoticeWnd::Show(bool on) {
    if (!on) countdown = 0;
    ApplyShow(on, 0);
}

int NoticeWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (CloseButtonAt(PackedX(point), PackedY(point)) != nullptr) return PackWindow::OnLButtonDown(keyState, point);
    return 1;
}

NoticeWnd::Layout NoticeWnd::LayOut(char* text) {
    Layout out;
    if (text == nullptr) return out;
    int columns = 0;
    int at = 0;
    while (out.lines < kMaxLines && text[at] != '\0' && at < kConsumed) {
        if (Lead(text[at])) {
            columns += 2;
            at += text[at + 1] != '\0' ? 2 : 1;
        } else if (text[at] == '\n') {
            ++out.lines;
            if (columns > out.widest) out.widest = columns;
            columns = 1;  // the next line counts from the LF's own column
            ++at;
        } else {
            ++columns;
            ++at;
        }
        if (columns >= kMaxColumns) {
            ++out.lines;
            out.widest = kMaxColumns;
            columns = 0;
        }
    }
    if (columns > out.widest) out.widest = columns;
    if (out.widest > kMaxColumns) out.widest = kMaxColumns;
    if (text[at] == '\0') return out;
    if (out.lines >= kMaxLines) {
        CutWithDots(text, at);
    } else if (at >= kConsumed) {
        // A double-byte character reaching past the limit goes whole.
        CutWithDots(text, at > kConsumed ? kConsumed - 1 : kConsumed);
    }
    return out;
}

int NoticeWnd::AlphaFor(int framesLeft) {
    if (framesLeft > kFadeFrames) return 178;
    if (framesLeft <= 0) return 0;
    return framesLeft * 178 / kFadeFrames;
}

void NoticeWnd::ShowNotice(int32_t sender, const char* text, const char* header) {
    CopyGbkText(header_, sizeof header_, header);
    CopyGbkText(text_, sizeof text_, text);
    layout_ = LayOut(text_);
    if (close_) close_->SetPos(kPieceStep * layout_.widest + 39, 4);
    // Conversion keeps each text's length, so the layout holds for the Big5 form too.
    ToBig5InPlace(header_);
    ToBig5InPlace(text_);
    senderId = sender;
    countdown = kFrames;
    Show(true);
}

void NoticeWnd::Draw(WCanvas* canvas) {
    if (canvas != nullptr && countdown > 0) {
        if (close_) close_->DrawAt(canvas, x, y, 140);
        // As DrawColorText14 draws it: the same text frame after frame for a notice's life.
        if (g_AppFonts != nullptr)
            shownText_.Draw(canvas, g_AppFonts->Get(kAppFont14), x + 30, y + 10, text_, 0xFFFFFF, width - 60, 16, 16);
        const int alpha = AlphaFor(countdown);
        const int span = layout_.widest + 6;  // edge pieces between the corners
        auto row = [&](int rowY, int left, int middle, int right) {
            DrawPicture(canvas, pieces_[left - 1], x, rowY, alpha);
            const TcbImage& piece = pieces_[middle - 1];
            if (piece.IsLoaded() && piece.sprite.GetW() == kPieceStep)
                DrawPictureRow(canvas, piece, x + 9, rowY, span, alpha);
            else
                for (int k = 0; k < span; ++k) DrawPicture(canvas, piece, x + 9 + kPieceStep * k, rowY, alpha);
            DrawPicture(canvas, pieces_[right - 1], x + 9 + kPieceStep * span, rowY, alpha);
        };
        row(y, 1, 2, 3);
        for (int r = 1; r <= layout_.lines; ++r) row(y + kRowStep * r, 8, 9, 4);
        row(y + kRowStep * (layout_.lines + 1), 7, 6, 5);
    }
    dirty = 0;
    if (countdown > 0 && --countdown == 0) Show(false);
}
