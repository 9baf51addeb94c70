#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "ui/tooltip.h"

// The pictures of the game screen's HUD, the world markers and the person effects,
// loaded by the constructor in its order of steps. A picture that does not load stays
// empty (drawing it draws nothing); the three item frames have coloured stand-ins.
struct HudImages {
    // One bar: the full picture and the working copy the HUD cuts to the current value.
    struct Bar {
        WAlphaBitmap full;
        WAlphaBitmap work;
        bool loaded = false;
    };
    enum BarId : int {
        kHeroHp, kHeroMp, kHeroExp, kTeamHp, kTeamMp, kLockPersonHp, kMaskRound, kYuanqiBack, kTeamRoundHp,
        kMp, kMp2, kPetHp, kMyPetHp, kMyPetMp, kMyPetExp, kBarCount
    };
    static constexpr int kDigitSets = 7;
    static constexpr int kDigitSizes = 4;  // 18, 20, 22, 24 pixels
    static constexpr int kNpcMarkers = 11;
    static constexpr int kOccupations = 5;
    static constexpr int kFrameStyles = 8;
    static constexpr int kPersonEffects = 13;  // 829046, 829047, 820007..820017

    // The nine pieces of one frame style ("menu/share/%d/...").
    struct FrameStyleSet {
        TcbImage back, left, right, other1, other2;
    };

    // What the game screen's constructor loads, in its order.
    void LoadBlindArea();                  // blind area, death fade bitmap
    void LoadMarkers();                    // selection marks, shadow, mouse track, attack region
    void LoadBars();                       // the bar pictures (TGA) and the rank icons
    void LoadChannelHighlight();
    void LoadItemFrames();                 // item frames with stand-ins
    void LoadMagicPair();
    void LoadMinimapBitmaps();
    void LoadMinimapImages();              // minimap markers, corners, occupations, bar pieces
    void LoadPersonEffects();              // effect animations, digit sets, level-up marks
    void LoadWordFrames();                 // work bitmaps, tooltip frame, frame styles
    void LoadFreezeMarks();
    void LoadKeyBitmap();                  // the 420 x 14 key-coloured strip

    // How many pictures loaded and how many were asked for (diagnostics, tests).
    int Loaded() const { return loaded_; }
    int Asked() const { return asked_; }
    // The tooltip box's frame over the word-frame pieces.
    const TooltipFrame& TooltipFrameSet() const { return tooltipFrame; }

    // The blind area and the death fade.
    TcbImage blindArea;
    WBitmap deathFade;
    // Selection marks, shadow, mouse track and attack region.
    TcbImage select2, select, shadow, attackRegion;
    TcaAnimation selBlue, selRed;
    TcaAnimation mouseTrack;
    int32_t mouseTrackLength = 0;
    // The bars and the rank icons.
    Bar bars[kBarCount];
    TcbImage rankIcons[4];  // level01, level03, level09, level27
    // The selected chat channel.
    TcbImage channelHighlight;
    // The item frames (with their stand-ins) and the magic bar pair.
    WBitmap itemBlock, itemBlock2, itemFrame;
    bool itemBlockFallback = false, itemBlock2Fallback = false, itemFrameFallback = false;
    TcbImage magic, magic2;
    // The minimap work bitmaps.
    WBitmap minimapWork, minimapLarge;
    // Minimap markers, corners, occupations and bar pieces.
    TcbImage mapLeft, mapRight, mapYellow, mapPink;
    TcaAnimation heroPos;
    TcbImage matePos, matePos2, matePetPos, npcPos, myPetPos;
    TcbImage npcMarkers[kNpcMarkers];
    TcbImage jumpPos, orgPos1, orgPos2, leaderMark;
    TcbImage occupations[kOccupations];
    TcbImage mapCorners[4];  // b_l_t, b_r_t, b_l_b, b_r_b
    TcbImage bloodPieces[4];
    TcbImage magicBar, magicBar2;
    // Person effects, digit strips, experience, level-up and dodge marks.
    TcaAnimation personEffects[kPersonEffects];
    TcaAnimation digits[kDigitSets][kDigitSizes];
    TcaAnimation expAdd, levelUp, dodge;
    // Work bitmaps, the word frame and the frame styles.
    WBitmap work48x32, work96x16, work16x16, work7x20;
    TcbImage wordBack, wordCorners[4], wordTop, wordBottom, wordLeft, wordRight;
    FrameStyleSet frameStyles[kFrameStyles];
    TcbImage forbid, critical;
    // Freeze and magic selection marks.
    TcaAnimation freeze, magicSelect;
    TcbImage shortcutSelect;  // the hovered shortcut slot's mark
    // The key-coloured strip.
    WBitmap keyStrip;

    TooltipFrame tooltipFrame;

private:
    void Tcb(TcbImage& image, const char* path);
    void Tca(TcaAnimation& image, const char* path);
    // A TGA read whole through the file layer; false when it is missing or cannot be read.
    bool Tga(WBitmap& bitmap, const char* path);
    // A TGA, or a bitmap of the size filled with the colour in its place.
    bool TgaOr(WBitmap& bitmap, const char* path, int w, int h, uint16_t colour);
    int loaded_ = 0;
    int asked_ = 0;
};
