#include "engine/wcomposed.h"

#include <algorithm>
#include <climits>

#include "engine/wcanvas.h"
#include "engine/wsprite.h"

namespace {

inline int32_t ComposedRead32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// One plane of the recording: a colour and an alpha per pixel, alpha 0 where the plane
// has nothing, and whether the pixel came from a translucent run of one colour (drawn as
// such: the canvas treats those apart from per-pixel translucency).
struct Plane {
    std::vector<uint16_t> colour;
    std::vector<uint8_t> alpha;
    std::vector<uint8_t> oneColour;
};

// The masked write reads whole groups of eight: up to 7 colours before and after a row.
constexpr size_t kComposedPad = 8;

}  // namespace

void WComposedSprite::Begin() {
    pending_.clear();
    solid_.clear();
    solidPlaces_.clear();
    solidMasks_.clear();
    runs_.clear();
    colours_.clear();
    alphas_.clear();
    codeList_.clear();
    ownPalettes_.clear();
    banks_.clear();
    left_ = top_ = right_ = bottom_ = 0;
    finished_ = false;
}

void WComposedSprite::Add(const WSprite& sprite, int x, int y, int alpha) {
    if (!sprite.IsValid() || alpha <= 0 || sprite.GetW() <= 0 || sprite.GetH() <= 0) return;
    // A bank for each palette the sprites are over, its colours copied at Finish.
    const auto known = std::find(ownPalettes_.begin(), ownPalettes_.end(), sprite.Palette());
    const int bank = static_cast<int>(known - ownPalettes_.begin());
    if (known == ownPalettes_.end()) ownPalettes_.push_back(sprite.Palette());
    pending_.push_back({&sprite, x, y, std::min(alpha, 255), bank});
}

void WComposedSprite::AddCoded(const WSprite& sprite, int x, int y, int alpha, int bank) {
    if (!sprite.IsValid() || alpha <= 0 || sprite.GetW() <= 0 || sprite.GetH() <= 0 || bank < 0 || bank > 255) return;
    pending_.push_back({&sprite, x, y, std::min(alpha, 255), bank});
}

void WComposedSprite::Finish() {
    solid_.clear();
    solidPlaces_.clear();
    solidMasks_.clear();
    runs_.clear();
    colours_.clear();
    alphas_.clear();
    codeList_.clear();
    banks_.clear();
    for (const uint16_t* palette : ownPalettes_) banks_.insert(banks_.end(), palette, palette + 256);
    ownPalettes_.clear();
    banks_.shrink_to_fit();
    finished_ = true;
    if (pending_.empty()) {
        left_ = top_ = right_ = bottom_ = 0;
        return;
    }
    left_ = top_ = INT_MAX;
    right_ = bottom_ = INT_MIN;
    for (const Pending& p : pending_) {
        left_ = std::min(left_, p.x);
        top_ = std::min(top_, p.y);
        right_ = std::max(right_, p.x + p.sprite->GetW());
        bottom_ = std::max(bottom_, p.y + p.sprite->GetH());
    }
    const int w = right_ - left_, h = bottom_ - top_;
    if (w > 32767 || h > 32767) {  // beyond the runs' coordinates: draw the sprites instead
        pending_.clear();
        finished_ = false;
        return;
    }
    const size_t area = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<uint8_t> depth(area, 0);  // colours a pixel holds so far; 255 once closed
    std::vector<Plane> planes;
    // The colours each sprite's operations give (as codes), as WSprite::DrawFunc hands
    // them to the target: runs at the sprite's alpha, the translucent forms scaled by it.
    auto put = [&](int px, int py, uint16_t colour, int a, bool oneColour) {
        if (a <= 0) return;
        const size_t i = static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px);
        uint8_t& d = depth[i];
        if (d == 255) return;
        if (d >= planes.size())
            planes.push_back(
                {std::vector<uint16_t>(area, 0), std::vector<uint8_t>(area, 0), std::vector<uint8_t>(area, 0)});
        planes[d].colour[i] = colour;
        planes[d].alpha[i] = static_cast<uint8_t>(a);
        planes[d].oneColour[i] = oneColour && a < 255;
        d = a >= 255 ? 255 : static_cast<uint8_t>(d + 1);
    };
    for (const Pending& p : pending_) {
        const WSprite& s = *p.sprite;
        const uint8_t* data = s.Data();
        // The code of a palette index: the bank's 256 codes.
        uint16_t pal[256];
        for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint16_t>(p.bank * 256 + i);
        const int alpha = p.alpha;
        const int ox = p.x - left_, oy = p.y - top_;
        for (int r = 0; r < s.GetH(); ++r) {
            const uint8_t* op = data + static_cast<uint32_t>(ComposedRead32(data + 16 + 4 * r));
            int px = 0;
            while (*op != 0) {
                const uint8_t b = op[0];
                int n = b & 0x3F;
                switch (b >> 6) {
                    case 1:
                        for (int k = 0; k < n; ++k) put(ox + px + k, oy + r, pal[op[1 + k]], alpha, false);
                        op += 1 + n;
                        break;
                    case 2:
                        for (int k = 0; k < n; ++k) put(ox + px + k, oy + r, pal[op[1]], alpha, true);
                        op += 2;
                        break;
                    case 3:
                        op += 1;
                        break;
                    default:
                        if (b & 0x20) {
                            n = 1;
                            put(ox + px, oy + r, pal[op[1]], WSprite::LevelAlpha(b & 0x1F) * alpha / 255, true);
                            op += 2;
                        } else {
                            n = b & 0x1F;
                            const int a = op[2] * alpha / 255;
                            for (int k = 0; k < n; ++k) put(ox + px + k, oy + r, pal[op[1]], a, true);
                            op += 3;
                        }
                        break;
                }
                px += n;
            }
        }
    }
    pending_.clear();
    // The first plane's opaque pixels into the masked picture, out of the plane's runs.
    if (!planes.empty()) {
        Plane& first = planes[0];
        const size_t words = (static_cast<size_t>(w) + 63) / 64;
        solid_.assign(kComposedPad + area + kComposedPad, 0);
        solidMasks_.assign(static_cast<size_t>(h) * words, 0);
        bool any = false;
        for (int y = 0; y < h; ++y) {
            uint64_t* mask = solidMasks_.data() + static_cast<size_t>(y) * words;
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                if (first.alpha[i] != 255) continue;
                solid_[kComposedPad + i] = first.colour[i];
                mask[x >> 6] |= 1ull << (x & 63);
                first.alpha[i] = 0;
                any = true;
            }
        }
        if (!any) {
            solid_ = {};
            solidMasks_ = {};
        }
    }
    // Runs of each plane's rows: opaque stretches apart from translucent ones, so the
    // common opaque pixel goes through the canvas's fastest span, and translucent pixels
    // of one-colour runs as runs of one colour and alpha, as the sprites draw them.
    for (const Plane& plane : planes) {
        const auto kindAt = [&plane](size_t i) {
            return plane.alpha[i] == 255 ? kOpaque : plane.oneColour[i] ? kOneColour : kMixed;
        };
        for (int y = 0; y < h; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
            int x = 0;
            while (x < w) {
                const size_t first = row + static_cast<size_t>(x);
                if (plane.alpha[first] == 0) {
                    ++x;
                    continue;
                }
                const uint8_t kind = kindAt(first);
                int e = x + 1;
                while (e < w) {
                    const size_t i = row + static_cast<size_t>(e);
                    if (plane.alpha[i] == 0 || kindAt(i) != kind) break;
                    if (kind == kOneColour &&
                        (plane.colour[i] != plane.colour[first] || plane.alpha[i] != plane.alpha[first]))
                        break;
                    ++e;
                }
                runs_.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(e - x),
                                 kind, static_cast<uint32_t>(colours_.size())});
                colours_.insert(colours_.end(), plane.colour.begin() + static_cast<std::ptrdiff_t>(row + x),
                                plane.colour.begin() + static_cast<std::ptrdiff_t>(row + e));
                alphas_.insert(alphas_.end(), plane.alpha.begin() + static_cast<std::ptrdiff_t>(row + x),
                               plane.alpha.begin() + static_cast<std::ptrdiff_t>(row + e));
                x = e;
            }
        }
    }
    // The codes used, numbered in order, in place of the codes themselves when they fit
    // the canvas's registers (the padding's code 0 among them).
    uint16_t top = 0;
    for (uint16_t c : solid_) top = std::max(top, c);
    for (uint16_t c : colours_) top = std::max(top, c);
    std::vector<int> place(static_cast<size_t>(top) + 1, -1);
    for (uint16_t c : solid_) place[c] = 0;
    for (uint16_t c : colours_) place[c] = 0;
    for (size_t c = 0; c < place.size(); ++c)
        if (place[c] == 0) codeList_.push_back(static_cast<uint16_t>(c));
    if (codeList_.size() <= static_cast<size_t>(WDrawTarget::kRegisterTable)) {
        for (size_t i = 0; i < codeList_.size(); ++i) place[codeList_[i]] = static_cast<int>(i);
        solidPlaces_.resize(solid_.size());
        for (size_t i = 0; i < solid_.size(); ++i) solidPlaces_[i] = static_cast<uint8_t>(place[solid_[i]]);
        std::vector<uint16_t>().swap(solid_);  // its memory goes too
        for (uint16_t& c : colours_) c = static_cast<uint16_t>(place[c]);
        codeList_.shrink_to_fit();
    } else {
        std::vector<uint16_t>().swap(codeList_);
    }
    runs_.shrink_to_fit();
    colours_.shrink_to_fit();
    alphas_.shrink_to_fit();
}

size_t WComposedSprite::Bytes() const {
    return sizeof *this + solid_.capacity() * sizeof(uint16_t) + solidPlaces_.capacity() +
           solidMasks_.capacity() * sizeof(uint64_t) +
           runs_.capacity() * sizeof(Run) + colours_.capacity() * sizeof(uint16_t) +
           alphas_.capacity() + codeList_.capacity() * sizeof(uint16_t) + banks_.capacity() * sizeof(uint16_t);
}

void WComposedSprite::DrawFunc(WDrawTarget& t, int x, int y, int style) const {
    (void)style;
    if (!banks_.empty()) DrawOver(t, x, y, banks_.data());
}

int WComposedSprite::UsedColours(const uint16_t* palettes, uint16_t* used) const {
    const int usedCount = static_cast<int>(codeList_.size());
    for (int i = 0; i < usedCount; ++i) used[i] = palettes[codeList_[static_cast<size_t>(i)]];
    return usedCount;
}

void WComposedSprite::DrawOver(WDrawTarget& t, int x, int y, const uint16_t* palettes) const {
    if (x >= t.ClipX1() || y >= t.ClipY1() || x + GetW() <= t.ClipX0() || y + GetH() <= t.ClipY0()) return;
    // The colours of the codes used, when the picture numbered them.
    uint16_t used[WDrawTarget::kRegisterTable];
    const int usedCount = UsedColours(palettes, used);
    DrawTable(t, x, y, usedCount > 0 ? used : palettes, usedCount);
}

void WComposedSprite::DrawUsed(WDrawTarget& t, int x, int y, const uint16_t* used) const {
    if (x >= t.ClipX1() || y >= t.ClipY1() || x + GetW() <= t.ClipX0() || y + GetH() <= t.ClipY0()) return;
    DrawTable(t, x, y, used, static_cast<int>(codeList_.size()));
}

void WComposedSprite::DrawTable(WDrawTarget& t, int x, int y, const uint16_t* palettes, int usedCount) const {
    if (!solidPlaces_.empty())
        t.PutCodesMasked(x, y, GetH(), solidPlaces_.data() + kComposedPad, static_cast<size_t>(GetW()),
                         solidMasks_.data(), GetW(), palettes, usedCount);
    else if (!solidMasks_.empty())
        t.PutCodesMasked(x, y, GetH(), solid_.data() + kComposedPad, static_cast<size_t>(GetW()), solidMasks_.data(),
                         GetW(), palettes, usedCount);
    // The colours of a run's codes, a piece at a time: every pixel of a span is drawn on its
    // own, so pieces of it draw what it draws.
    constexpr int kPiece = 256;
    uint16_t colours[kPiece];
    for (const Run& r : runs_) {
        const int rx = x + r.x, ry = y + r.y;
        if (r.kind == kOneColour) {
            t.BlendSpan(rx, ry, r.n, palettes[colours_[r.at]], alphas_[r.at]);
            continue;
        }
        for (int k = 0; k < r.n; k += kPiece) {
            const int n = std::min(kPiece, r.n - k);
            const uint16_t* codes = colours_.data() + r.at + k;
            for (int i = 0; i < n; ++i) colours[i] = palettes[codes[i]];
            if (r.kind == kOpaque)
                t.PutColours(rx + k, ry, colours, n);
            else
                t.BlendColoursMasked(rx + k, ry, colours, alphas_.data() + r.at + k, n, 255);
        }
    }
}

void WComposedOver::DrawFunc(WDrawTarget& t, int x, int y, int style) const {
    (void)style;
    if (used_)
        picture_.DrawUsed(t, x, y, palettes_);
    else
        picture_.DrawOver(t, x, y, palettes_);
}
