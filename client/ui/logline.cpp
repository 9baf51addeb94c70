#include "ui/logline.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/colorcode.h"
#include "core/colortext.h"
#include "core/textstamp.h"
#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "engine/wobject.h"
#include "engine/wprim.h"
#include "ui/linktag.h"

namespace {

constexpr size_t kMaxColor = 9;

class LineWriter {
public:
    explicit LineWriter(const LogLineRules& rules)
        : rules_(rules), start_(rules.chatLog ? 1 : 0), limit_(rules.lineWidth - 1) {
        buf_.assign(static_cast<size_t>(rules.lineWidth > 0 ? rules.lineWidth : 0) + 1, '\0');
        w_ = start_;
    }

    int Column() const { return col_; }
    int Written() const { return w_; }
    bool Empty() const { return w_ == start_ + carried_; }
    // Whether n more bytes fit the line's text.
    bool Fits(size_t n) const { return static_cast<long>(w_) + static_cast<long>(n) <= limit_; }
    void Put(const char* p, size_t n) {
        if (!Fits(n)) return;  // never past the line
        std::memcpy(&buf_[static_cast<size_t>(w_)], p, n);
        w_ += static_cast<int>(n);
    }
    void AddColumns(int n) { col_ += n; }
    void Raise() { raised_ = true; }
    void SetLastColor(const char* p, size_t n) { lastColor_.assign(p, n < kMaxColor ? n : kMaxColor); }

    // Ends the line; the next begins with the last colour code seen when carry is set.
    void Complete(bool carry) {
        LogLine line;
        line.text.assign(buf_.data() + start_, static_cast<size_t>(w_ - start_));
        line.raised = raised_;
        out_.push_back(std::move(line));
        w_ = start_;
        col_ = 0;
        raised_ = false;
        carried_ = 0;
        if (carry && !lastColor_.empty() && Fits(lastColor_.size())) {
            Put(lastColor_.data(), lastColor_.size());
            carried_ = static_cast<int>(lastColor_.size());
        }
    }
    // Makes room for n bytes: completes the line (with carry) when they do not fit and
    // the line holds something. False when they fit on no line.
    bool Room(size_t n, bool carry) {
        if (Fits(n)) return true;
        if (!Empty()) Complete(carry);
        if (Fits(n)) return true;
        if (carried_ > 0 && static_cast<long>(start_) + static_cast<long>(n) <= limit_) {
            w_ = start_;  // drop the carried colour to fit
            carried_ = 0;
            return true;
        }
        return false;
    }

    std::vector<LogLine> Take() { return std::move(out_); }

private:
    const LogLineRules& rules_;
    std::vector<char> buf_;
    int start_;
    long limit_;
    int w_ = 0, col_ = 0, carried_ = 0;
    bool raised_ = false;
    std::string lastColor_;
    std::vector<LogLine> out_;
};

}  // namespace

int StoredColorCodeLength(const char* text, size_t n) {
    if (text == nullptr || n < 2 || text[0] != kEsc) return 0;
    ColorCodeInfo info = ParseColorCodeIn(text, n, AppColors());
    if (info.length >= 5) return info.length;  // the ANSI forms
    char c = text[1];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ':' || c == '[' || c == ']') return 2;
    return 0;
}

std::vector<LogLine> BuildLogLines(const char* text, size_t maxBytes, const LogLineRules& rules) {
    LineWriter line(rules);
    if (text == nullptr || rules.lineWidth < 2) return line.Take();
    const size_t n = strnlen(text, maxBytes);
    if (n == 0) return line.Take();
    const bool marked = text[0] == '#';
    const bool chat = rules.chatLog;
    bool justLf = false, justDone = false, inPair = false;
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        justDone = false;
        if (c == '\n') {
            line.Complete(false);
            justLf = justDone = true;
            inPair = false;
            ++i;
            continue;
        }
        justLf = false;
        if (c == kEsc && !inPair) {
            int len = StoredColorCodeLength(text + i, n - i);
            if (len > 0) {
                if (line.Room(static_cast<size_t>(len), true)) line.Put(text + i, static_cast<size_t>(len));
                line.SetLastColor(text + i, static_cast<size_t>(len));
                i += static_cast<size_t>(len);
            } else {
                ++i;  // a lone ESC is dropped
            }
            continue;
        }
        if (chat && !inPair && c == '^' && n - i >= 6 && std::memcmp(text + i, "^vip*", 5) == 0) {
            const char code[2] = {kEsc, text[i + 5]};
            if (line.Room(2, true)) line.Put(code, 2);
            line.SetLastColor(code, 2);
            i += 6;
            continue;
        }
        if (c == kLinkTab && !inPair && IsLinkTag(text + i)) {
            LinkTag tag;
            ParseLinkTag(text + i, n - i, &tag);
            if (tag.found) {
                const int nameLen = tag.nameLength;
                const int slack = chat ? 1 : 0;
                if (!line.Empty() && (line.Column() + nameLen >= rules.columns - slack ||
                                      static_cast<long>(line.Written()) + nameLen >= rules.lineWidth - slack)) {
                    line.Complete(chat);
                }
                // The whole tag must fit; one that fits on no line is dropped whole.
                if (line.Room(static_cast<size_t>(tag.end), chat)) {
                    line.Put(text + i, static_cast<size_t>(tag.end));
                    line.AddColumns(nameLen);
                }
                i += static_cast<size_t>(tag.end);
                continue;
            }
            // An incomplete tag: its bytes are shown as ordinary text.
        }
        size_t step = 1;
        int emote = -1, emoteLen = 0;
        if (!inPair && c == '#' && EmoteCodeAt(text + i, n - i, rules.emotes, &emote, &emoteLen)) {
            if (rules.columns - line.Column() < 8 && !line.Empty()) line.Complete(true);
            if (line.Room(static_cast<size_t>(emoteLen), true)) {
                line.Put(text + i, static_cast<size_t>(emoteLen));
                line.AddColumns(8);
                if (emote < 89 && (!chat || marked)) line.Raise();
            }
            step = static_cast<size_t>(emoteLen);
        } else if (!inPair && static_cast<uint8_t>(c) >= 0x80 && i + 1 < n) {
            // A pair goes whole onto one line.
            if (line.Room(2, true)) {
                line.Put(text + i, 1);
                line.AddColumns(1);
                inPair = true;
            } else {
                step = 2;  // nowhere to put it
            }
        } else {
            if (inPair || line.Room(1, true)) {
                line.Put(text + i, 1);
                line.AddColumns(1);
            }
            inPair = false;
        }
        i += step;
        if (!inPair && (line.Column() + 1 >= rules.columns || line.Written() >= rules.lineWidth - 1)) {
            line.Complete(true);
            justDone = true;
        }
    }
    if (!justLf && !(chat && justDone)) line.Complete(false);
    return line.Take();
}

const char* ChannelPictureName(int emote) {
    switch (emote) {
        case 89: return "【闲聊】";
        case 90: return "【谣言】";
        case 91: return "【城市】";
        case 92: return "【当前】";
        case 93: return "【队伍】";
        case 94: case 95: case 96: case 97: return "";
        case 98: return "【系统】";
        default: return nullptr;
    }
}

std::string LogLineToPlainText(const char* line, size_t n) {
    std::string out;
    if (line == nullptr) return out;
    n = strnlen(line, n);
    size_t i = 0;
    while (i < n) {
        if (line[i] == '[' && i + 3 < n && line[i + 2] >= '0' && line[i + 2] <= '9' && line[i + 3] >= '0' &&
            line[i + 3] <= '9') {
            int v = (line[i + 2] - '0') * 10 + (line[i + 3] - '0');
            if (const char* name = ChannelPictureName(v); name != nullptr && i + 4 < n + 1) {
                out += name;
                i += 5 <= n - i ? 5 : n - i;
                continue;
            }
        }
        if (line[i] == kEsc) {
            int len = StoredColorCodeLength(line + i, n - i);
            i += len > 0 ? static_cast<size_t>(len) : 1;
            continue;
        }
        out += line[i++];
    }
    return out;
}

// ---- drawing and hit tests ----

namespace {

// Lines of the logs as kept pictures: a chat box shows a few dozen, the message logs a
// few more.
TextStampCache& LogLineStamps() {
    static TextStampCache cache(256, kLogLineStampBudget);
    return cache;
}

// A link tag's name as DrawLinkTag draws it (each character, its underline, then their
// shadows), the pen advanced past it; false when a glyph cannot be stamped.
bool AddLinkTag(TextStamp::Builder& builder, WFont* font, const char* tagText, const LinkTag& tag, bool shadow,
                int* pen) {
    const uint16_t pixel = Rgb888To565(LinkTagColour(tagText, tag));
    const int len = LinkTagDrawnNameLength(tagText, tag);
    const char* name = tagText + tag.nameStart;
    for (int i = 0; i < len;) {
        uint32_t code = 0;
        const int step = NextTextCode(name, static_cast<size_t>(len), static_cast<size_t>(i), &code);
        if (step == 0) break;
        const uint32_t underCode = step == 2 ? 0x5F5F : 0x5F;
        const std::shared_ptr<WGlyph> g = font->SharedChar(code);
        const std::shared_ptr<WGlyph> under = font->SharedChar(underCode);
        if (g != nullptr && !builder.Add(*g, *pen, 0, pixel)) return false;
        if (under != nullptr && !builder.Add(*under, *pen, 2, 0xFFFF)) return false;
        if (shadow) {
            if (g != nullptr && !builder.Add(*g, *pen + 1, 1, 0)) return false;
            if (under != nullptr && !builder.Add(*under, *pen + 1, 3, 0)) return false;
        }
        *pen += under != nullptr && under->advance > 0 ? under->advance : font->CharAdvance(code);
        i += step;
    }
    return true;
}

// A colour code or a lone escape at text[i]: the colour follows it and i passes it. The
// code's operation is given back (None for an escape and when nothing is passed).
ColorOp PassLogCode(const char* text, size_t n, const LogDrawStyle& style, size_t& i, uint32_t& colour) {
    const ColorCodeInfo code = ParseColorCodeIn(text + i, n - i, *style.dialect);
    if (code.length > 0) {
        colour = ApplyColorCode(code, colour, style.defaultColour);
        i += static_cast<size_t>(code.length);
        return code.op;
    }
    if (text[i] == 27) ++i;
    return ColorOp::None;
}

// The glyphs of the run of a line from text up to `run` bytes (n bytes follow text: what
// a code reads past the run is read as the glyph walk reads it), each shadow then its
// character, placed as DrawLogLine places them from a pen `slack` pixels right of the
// column grid, the run starting in `colour`: null when the run holds an emote code, an
// underline or a smoothed glyph (those are drawn one by one).
const TextStamp* LogLineStamp(WFont* font, const char* text, size_t run, size_t n, const LogDrawStyle& style,
                              uint32_t colour, int slack, TextStampCache::Memo* memo) {
    static std::string key;
    key.clear();
    for (uint64_t v : {reinterpret_cast<uintptr_t>(font), font->ImagesVersion(),
                       reinterpret_cast<uintptr_t>(style.dialect), static_cast<uint64_t>(style.defaultColour),
                       static_cast<uint64_t>(style.shadow) | static_cast<uint64_t>(style.gridFromLeft) << 1,
                       static_cast<uint64_t>(colour) | static_cast<uint64_t>(static_cast<uint32_t>(slack)) << 32,
                       static_cast<uint64_t>(run)})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    key.append(text, n);
    return LogLineStamps().Get(key, [&]() -> std::unique_ptr<TextStamp> {
        const int half = font->GetHeight() / 2;
        int pen = 0, cols = 0;
        TextStamp::Builder builder;
        size_t i = 0;
        while (i < run) {
            const size_t at = i;
            const ColorOp op = PassLogCode(text, n, style, i, colour);
            if (op == ColorOp::UnderlineOn) return nullptr;
            if (i != at) continue;
            if (text[i] == kLinkTab && IsLinkTag(text + i)) {
                LinkTag tag;
                ParseLinkTag(text + i, n - i, &tag);
                if (tag.found) {
                    if (!AddLinkTag(builder, font, text + i, tag, style.shadow, &pen)) return nullptr;
                    cols += tag.nameLength;
                    i += static_cast<size_t>(tag.end);
                    if (style.gridFromLeft && pen + slack < cols * half) pen = cols * half - slack;
                    continue;
                }
            }
            if (text[i] == kLinkTab || text[i] == '#') return nullptr;
            uint32_t ch = 0;
            const int step = NextTextCode(text, n, i, &ch);
            if (step == 0) break;
            const std::shared_ptr<WGlyph> g = font->SharedChar(ch);
            if (g != nullptr) {
                if (style.shadow && !builder.Add(*g, pen + 1, 1, 0)) return nullptr;
                if (!builder.Add(*g, pen, 0, Rgb888To565(colour))) return nullptr;
            }
            pen += g != nullptr && g->advance > 0 ? g->advance : step * half;
            cols += step;
            i += static_cast<size_t>(step);
            if (style.gridFromLeft && pen + slack < cols * half) pen = cols * half - slack;
        }
        return builder.Finish(pen, 0);
    }, false, memo);
}

// Where the glyph walk of a line stands.
struct LineWalk {
    size_t i = 0;
    int pen = 0, cols = 0;
    uint32_t colour = 0;
    bool underline = false;
};

// Draws the emote at the pen as the line shows it and returns its advance; *py gets the
// row it is drawn on.
int DrawEmoteCode(WCanvas* canvas, const EmoteTable* emotes, int emote, int pen, int y, const LogDrawStyle& style,
                  int* py) {
    TcaAnimation* anim = emotes->Animation(emote);
    FrameSprite* frame = anim->Frame(emotes->CurrentFrame(emote));
    const int fw = anim->width;
    *py = emote < 89 ? y - style.raise : y;
    if (frame != nullptr && style.drawGlyphs) {
        frame->SetUserData(255);
        canvas->SetPos(pen + (48 - fw) / 2, *py)->Draw(frame, kDrawAlpha);
        canvas->Change();
    }
    return style.emoteAdvance > 0 ? style.emoteAdvance : (fw + 6) / 7 * 7;
}

// The line glyph by glyph from where the walk stands; returns the columns.
int WalkLogLine(WCanvas* canvas, WFont* font, const EmoteTable* emotes, const char* text, size_t n, int x, int y,
                const LogDrawStyle& style, LineWalk w) {
    const int half = font->GetHeight() / 2;
    uint32_t colour = w.colour;
    bool underline = w.underline;
    int pen = w.pen, cols = w.cols;
    WChar glyph;
    size_t i = w.i;
    auto backing = [&](int px, int cells, int py) {
        if (style.fadeAlpha <= 0 || style.backing == nullptr) return;
        for (int k = 0; k < cells; ++k) {
            const_cast<WBitmap*>(style.backing)->SetUserData(static_cast<uint32_t>(style.fadeAlpha));
            canvas->SetPos(px + k * 6, py)->Draw(style.backing, kDrawAlpha);
        }
    };
    while (i < n) {
        const size_t at = i;
        const ColorOp op = PassLogCode(text, n, style, i, colour);
        if (op == ColorOp::UnderlineOn) underline = true;
        else if (op == ColorOp::UnderlineOff) underline = false;
        if (i != at) continue;  // a code, or an escape that is none: skipped alone
        if (text[i] == kLinkTab && IsLinkTag(text + i)) {
            LinkTag tag;
            ParseLinkTag(text + i, n - i, &tag);
            if (tag.found) {
                int next = -1, py = y;
                if (style.drawGlyphs) DrawLinkTag(text + i, font, canvas, &pen, &py, &next, style.shadow);
                else pen += tag.nameLength * half;
                backing(x + cols * half, tag.nameLength, y);
                cols += tag.nameLength;
                i += static_cast<size_t>(tag.end);
                if (style.gridFromLeft && pen < x + cols * half) pen = x + cols * half;
                continue;
            }
        }
        int emote = -1, emoteLen = 0;
        if (text[i] == '#' && EmoteCodeAt(text + i, n - i, emotes, &emote, &emoteLen)) {
            int py = y;
            const int advance = DrawEmoteCode(canvas, emotes, emote, pen, y, style, &py);
            backing(pen, 8, y);
            if (emote < 89) backing(pen, 8, py);
            pen += advance;
            cols += 8;
            i += static_cast<size_t>(emoteLen);
            if (style.gridFromLeft && pen < x + cols * half) pen = x + cols * half;
            continue;
        }
        uint32_t ch = 0;
        int step = NextTextCode(text, n, i, &ch);
        if (step == 0) break;
        if (style.drawGlyphs) {
            if (style.shadow) {
                glyph.Create(font, ch, 0);
                canvas->SetPos(pen + 1, y + 1)->Draw(&glyph, kDrawText);
            }
            glyph.Create(font, ch, Rgb888To565(colour));
            canvas->SetPos(pen, y)->Draw(&glyph, kDrawText);
            if (underline) {
                WLine ul(step == 2 ? 16 : 8, 0, Rgb888To565(colour));
                canvas->SetPos(pen, y + 14)->Draw(&ul, kDrawNormal);
            }
        }
        backing(pen, step, y);
        pen += glyph.GetWidth() > 0 ? glyph.GetWidth() : step * half;
        cols += step;
        i += static_cast<size_t>(step);
        if (style.gridFromLeft && pen < x + cols * half) pen = x + cols * half;
    }
    return cols;
}

// The line as kept pictures of its runs of text between emotes, each emote drawn between
// them as the glyph walk draws it (an emote may reach over the text beside it: the order
// of the draws stays). From a run that cannot be kept the rest goes glyph by glyph.
int DrawLogLineStamped(WCanvas* canvas, WFont* font, const EmoteTable* emotes, const char* text, size_t n, int x,
                       int y, const LogDrawStyle& style, LogLineMemos* memos) {
    const int half = font->GetHeight() / 2;
    LineWalk run;  // where the run being walked starts
    run.pen = x;
    run.colour = style.defaultColour;
    int runs = 0;
    // Draws the run up to end; false when it cannot be kept.
    auto drawRun = [&](size_t end) {
        const int slack = style.gridFromLeft ? run.pen - (x + run.cols * half) : 0;
        TextStampCache::Memo* memo = memos != nullptr && runs < LogLineMemos::kRuns ? &memos->runs[runs] : nullptr;
        ++runs;
        const TextStamp* stamp =
            LogLineStamp(font, text + run.i, end - run.i, n - run.i, style, run.colour, slack, memo);
        if (stamp == nullptr) return false;
        if (stamp->IsValid()) canvas->SetPos(run.pen, y)->Draw(stamp, kDrawNormal);
        run.pen += stamp->PenX();
        return true;
    };
    uint32_t colour = style.defaultColour;
    int cols = 0;
    size_t i = 0;
    while (i < n) {
        const size_t at = i;
        PassLogCode(text, n, style, i, colour);
        if (i != at) continue;
        if (text[i] == kLinkTab && IsLinkTag(text + i)) {
            LinkTag tag;
            ParseLinkTag(text + i, n - i, &tag);
            if (tag.found) {
                cols += tag.nameLength;
                i += static_cast<size_t>(tag.end);
                continue;
            }
        }
        int emote = -1, emoteLen = 0;
        if (text[i] == '#' && EmoteCodeAt(text + i, n - i, emotes, &emote, &emoteLen)) {
            if (!drawRun(i)) return WalkLogLine(canvas, font, emotes, text, n, x, y, style, run);
            int py = y;
            run.pen += DrawEmoteCode(canvas, emotes, emote, run.pen, y, style, &py);
            cols += 8;
            i += static_cast<size_t>(emoteLen);
            if (style.gridFromLeft && run.pen < x + cols * half) run.pen = x + cols * half;
            run.i = i;
            run.cols = cols;
            run.colour = colour;
            continue;
        }
        uint32_t ch = 0;
        const int step = NextTextCode(text, n, i, &ch);
        if (step == 0) break;
        cols += step;
        i += static_cast<size_t>(step);
    }
    if (!drawRun(i)) return WalkLogLine(canvas, font, emotes, text, n, x, y, style, run);
    return cols;
}

}  // namespace

size_t LogLineStampBytes() { return LogLineStamps().Bytes(); }

int DrawLogLine(WCanvas* canvas, WFont* font, const EmoteTable* emotes, const char* text, size_t n, int x, int y,
                const LogDrawStyle& style, LogLineMemos* memos) {
    if (canvas == nullptr || font == nullptr || text == nullptr || style.dialect == nullptr) return 0;
    n = strnlen(text, n);
    // A line without backing drawn from kept pictures of its text.
    if (style.drawGlyphs && (style.fadeAlpha <= 0 || style.backing == nullptr) && TextStampsOn())
        return DrawLogLineStamped(canvas, font, emotes, text, n, x, y, style, memos);
    LineWalk start;
    start.pen = x;
    start.colour = style.defaultColour;
    return WalkLogLine(canvas, font, emotes, text, n, x, y, style, start);
}

bool LogLineCharAt(const char* text, size_t n, int fontHeight, int dx, const ColorDialect& dialect,
                   const EmoteTable* emotes, int emoteCell, int* offset) {
    if (text == nullptr || dx < 0) return false;
    n = strnlen(text, n);
    const int half = fontHeight / 2;
    int px = 0;
    size_t i = 0;
    while (i < n) {
        ColorCodeInfo code = ParseColorCodeIn(text + i, n - i, dialect);
        if (code.length > 0) {
            i += static_cast<size_t>(code.length);
            continue;
        }
        size_t step = 1;
        int w = half;
        if (text[i] == kLinkTab && IsLinkTag(text + i)) {
            LinkTag tag;
            ParseLinkTag(text + i, n - i, &tag);
            if (tag.found) {
                step = static_cast<size_t>(tag.end);
                w = tag.nameLength * half;
            }
        }
        int emote = 0, emoteLen = 0;
        if (step == 1 && emoteCell > 0 && EmoteCodeAt(text + i, n - i, emotes, &emote, &emoteLen)) {
            step = static_cast<size_t>(emoteLen);
            w = emoteCell;
        } else if (step == 1 && static_cast<uint8_t>(text[i]) >= 0x80 && i + 1 < n) {
            step = 2;
            w = fontHeight;
        }
        if (dx < px + w) {
            if (offset) *offset = static_cast<int>(i);
            return true;
        }
        px += w;
        i += step;
    }
    return false;
}
