/*
 * Fills the HUD's picture set from the packs, one group per method, and creates the blank bitmaps
 * that are drawn into later. Files go through three small loaders, one per format, which count
 * each request and each success, so a gap between Asked and Loaded shows how many requests failed.
 * A failed load does not stop a group: the picture stays empty, or a substitute takes its place
 * for the shadow and the item frames. The word frame pieces are also tied together by pointers
 * into this same object.
 */
#include "game/hudimages.h"

#include <cstdio>

#include "engine/wfile.h"

namespace {

// Indexed by BarId, so the order here must match that enum entry for entry.
constexpr const char* kBarFiles[HudImages::kBarCount] = {
    "menu/main/hero_hp.tga",   "menu/main/hero_mp.tga",   "menu/main/hero_exp.tga",        "menu/main/team_hp.tga",
    "menu/main/team_mp.tga",   "menu/main/lock_person_hp.tga", "menu/main/maskround.tga",  "menu/main/yuanqiback.tga",
    "menu/main/team_r_hp.TGA", "menu/main/mp.tga",        "menu/main/mp2.tga",             "menu/main/pet_hp.TGA",
    "menu/main/my_pet_hp.TGA", "menu/main/my_pet_mp.TGA", "menu/main/my_pet_exp.TGA"};

// The colour letter of each digit set.
constexpr char kDigitLetters[HudImages::kDigitSets] = {'d', 'a', 'd', 'd', 'b', 'c', 'b'};
// Size and letter together form the file name: set 0 at size 0 is num18d.tca. Sets with the same
// letter load the same files into separate animations.
constexpr int kDigitPixels[HudImages::kDigitSizes] = {18, 20, 22, 24};

bool IsLoadedImage(const TcbImage& i) { return i.IsLoaded(); }
// An animation needs both a frame array and at least one frame to count as loaded.
bool IsLoadedImage(const TcaAnimation& a) { return a.frames != nullptr && a.frameCount > 0; }

}  // namespace

void HudImages::Tcb(TcbImage& image, const char* path) {
    ++asked_;
    image.Load(path);
    if (IsLoadedImage(image)) ++loaded_;
}

void HudImages::Tca(TcaAnimation& image, const char* path) {
    ++asked_;
    image.Load(path);
    if (IsLoadedImage(image)) ++loaded_;
}

// A file that is missing, empty or not decodable is counted as asked for but not as loaded.
bool HudImages::Tga(WBitmap& bitmap, const char* path) {
    ++asked_;
    WFile file;
    if (file.Load(path) != 0 || file.Data().empty()) return false;
    if (!bitmap.LoadTGA(file.Data().data(), file.Data().size())) return false;
    ++loaded_;
    return true;
}

bool HudImages::TgaOr(WBitmap& bitmap, const char* path, int w, int h, uint16_t colour) {
    if (Tga(bitmap, path)) return true;
    bitmap.Create(w, h);
    bitmap.Clear(colour);
    return false;
}

void HudImages::LoadBlindArea() {
    Tcb(blindArea, "menu/main/blindarea.tcb");
    deathFade.Create(992, 728);
    deathFade.Clear(0);
}

void HudImages::LoadMarkers() {
    Tcb(select2, "menu/share/select2.tcb");
    Tcb(select, "menu/share/select.tcb");
    Tcb(shadow, "menu/share/shadow.tcb");
    // The fallback is a second request, so a missing shadow file raises Asked by two.
    if (!shadow.IsLoaded()) Tcb(shadow, "menu/share/select2.tcb");
    Tca(selBlue, "menu/share/sel_blue.tca");
    Tca(selRed, "menu/share/sel_red.tca");
    Tca(mouseTrack, "menu/share/mousetrack.tca");
    // Stays 0 without the animation, so the length never promises frames that do not exist.
    mouseTrackLength = IsLoadedImage(mouseTrack) ? mouseTrack.frameCount : 0;
    Tcb(attackRegion, "menu/share/attreg.tcb");
}

void HudImages::LoadBars() {
    for (int b = 0; b < kBarCount; ++b) {
        Bar& bar = bars[b];
        bar.loaded = Tga(bar.full, kBarFiles[b]);
        // The round mask is drawn as it is: it has no working copy.
        if (bar.loaded && b != kMaskRound) {
            // The file is read a second time to give the working copy its own pixels, since
            // cutting it must leave the full picture whole. This read bypasses Tga and so is not
            // counted.
            WFile file;
            if (file.Load(kBarFiles[b]) == 0) bar.work.LoadTGA(file.Data().data(), file.Data().size());
        }
    }
    Tcb(rankIcons[0], "menu/main/level01.tcb");
    Tcb(rankIcons[1], "menu/main/level03.tcb");
    Tcb(rankIcons[2], "menu/main/level09.tcb");
    Tcb(rankIcons[3], "menu/main/level27.tcb");
}

void HudImages::LoadChannelHighlight() { Tcb(channelHighlight, "menu/main/channel_sel.tcb"); }

void HudImages::LoadItemFrames() {
    itemBlockFallback = !TgaOr(itemBlock, "item/block.tga", 48, 32, 0x7800);
    itemBlock2Fallback = !TgaOr(itemBlock2, "item/block2.tga", 48, 32, 0xF800);
    itemFrameFallback = !TgaOr(itemFrame, "item/item.tga", 64, 32, 0xF800);
}

// LoadMinimapImages reads the same two files again into magicBar and magicBar2, so each pair has
// its own pictures.
void HudImages::LoadMagicPair() {
    Tcb(magic, "menu/share/magic.tcb");
    Tcb(magic2, "menu/share/magic2.tcb");
}

// Both are cleared at once, so they start out black.
void HudImages::LoadMinimapBitmaps() {
    minimapWork.Create(160, 160);
    minimapWork.Clear(0);
    minimapLarge.Create(500, 300);
    minimapLarge.Clear(0);
}

void HudImages::LoadMinimapImages() {
    Tcb(mapLeft, "menu/main/map/left.tcb");
    Tcb(mapRight, "menu/main/map/right.tcb");
    Tcb(mapYellow, "menu/main/map/yellow.tcb");
    Tcb(mapPink, "menu/main/map/pink.tcb");
    Tca(heroPos, "menu/main/map/heropos.tca");
    Tcb(matePos, "menu/main/map/matepos.tcb");
    Tcb(matePos2, "menu/main/map/matepos2.tcb");
    Tcb(matePetPos, "menu/main/map/matepetpos.tcb");
    Tcb(npcPos, "menu/main/map/npcpos.tcb");
    Tcb(myPetPos, "menu/main/map/mypetpos.tcb");
    char path[64];
    for (int n = 1; n <= kNpcMarkers; ++n) {
        // File numbers start at 1 and the array at 0: npcpos_1 goes to index 0 and npcpos_11 to
        // index 10. The occupation files below start at 0 and need no shift.
        std::snprintf(path, sizeof path, "menu/main/map/npcpos_%d.tcb", n);
        Tcb(npcMarkers[n - 1], path);
    }
    Tcb(jumpPos, "menu/main/map/jmppos.tcb");
    Tcb(orgPos1, "menu/main/map/orgpos1.tcb");
    Tcb(orgPos2, "menu/main/map/orgpos2.tcb");
    Tcb(leaderMark, "menu/main/leadermark.tcb");
    for (int n = 0; n < kOccupations; ++n) {
        std::snprintf(path, sizeof path, "menu/main/occupation/big/%d.tcb", n);
        Tcb(occupations[n], path);
    }
    Tcb(mapCorners[0], "menu/main/map/b_l_t.tcb");
    Tcb(mapCorners[1], "menu/main/map/b_r_t.tcb");
    Tcb(mapCorners[2], "menu/main/map/b_l_b.tcb");
    Tcb(mapCorners[3], "menu/main/map/b_r_b.tcb");
    for (int n = 1; n <= 4; ++n) {
        std::snprintf(path, sizeof path, "menu/share/blood%d.tcb", n);
        Tcb(bloodPieces[n - 1], path);
    }
    Tcb(magicBar, "menu/share/magic.tcb");
    Tcb(magicBar2, "menu/share/magic2.tcb");
}

void HudImages::LoadPersonEffects() {
    char path[64];
    Tca(personEffects[0], "perform/829046.tca");
    Tca(personEffects[1], "perform/829047.tca");
    for (int id = 820007; id <= 820017; ++id) {
        std::snprintf(path, sizeof path, "perform/%d.tca", id);
        // The first two places are taken above, so 820007 lands at index 2 and 820017 at index 12,
        // the last of the 13. A wider id range needs a larger kPersonEffects.
        Tca(personEffects[2 + id - 820007], path);
    }
    // Seven sets in four sizes make 28 requests.
    for (int s = 0; s < kDigitSets; ++s) {
        for (int z = 0; z < kDigitSizes; ++z) {
            std::snprintf(path, sizeof path, "menu/share/num%d%c.tca", kDigitPixels[z], kDigitLetters[s]);
            Tca(digits[s][z], path);
        }
    }
    Tca(expAdd, "menu/share/expadd.tca");
    Tca(levelUp, "menu/share/lvup.tca");
    Tca(dodge, "menu/share/dodge.tca");
}

void HudImages::LoadWordFrames() {
    // These four are created but not cleared here, unlike the minimap bitmaps.
    work48x32.Create(48, 32);
    work96x16.Create(96, 16);
    work16x16.Create(16, 16);
    work7x20.Create(7, 20);
    Tcb(wordBack, "menu/main/wordback.tcb");
    char path[64];
    for (int n = 1; n <= 4; ++n) {
        std::snprintf(path, sizeof path, "menu/main/wordcor%d.tcb", n);
        Tcb(wordCorners[n - 1], path);
    }
    Tcb(wordTop, "menu/main/wordtop.tcb");
    Tcb(wordBottom, "menu/main/wordbottom.tcb");
    Tcb(wordLeft, "menu/main/wordleft.tcb");
    Tcb(wordRight, "menu/main/wordright.tcb");
    // The style number is the folder name, so styles 0 to 7 need folders 0 to 7, each with the
    // same five file names.
    for (int s = 0; s < kFrameStyles; ++s) {
        FrameStyleSet& f = frameStyles[s];
        std::snprintf(path, sizeof path, "menu/share/%d/back.tcb", s);
        Tcb(f.back, path);
        std::snprintf(path, sizeof path, "menu/share/%d/left.tcb", s);
        Tcb(f.left, path);
        std::snprintf(path, sizeof path, "menu/share/%d/right.tcb", s);
        Tcb(f.right, path);
        std::snprintf(path, sizeof path, "menu/share/%d/oth1.tcb", s);
        Tcb(f.other1, path);
        std::snprintf(path, sizeof path, "menu/share/%d/oth2.tcb", s);
        Tcb(f.other2, path);
    }
    Tcb(forbid, "menu/main/forbit.tcb");
    Tcb(critical, "menu/main/critical.tcb");
    // The frame points at members of this object, so a copied or moved HudImages would still refer
    // to the old one's pictures. The pointers are set whether or not the pieces loaded, so a user
    // must expect empty pictures. Before this method has run, the tooltip frame is not tied to
    // them.
    tooltipFrame.fill = &wordBack;
    for (int n = 0; n < 4; ++n) tooltipFrame.corners[n] = &wordCorners[n];
    tooltipFrame.top = &wordTop;
    tooltipFrame.bottom = &wordBottom;
    tooltipFrame.left = &wordLeft;
    tooltipFrame.right = &wordRight;
}

void HudImages::LoadFreezeMarks() {
    Tca(freeze, "menu/main/freeze.tca");
    Tca(magicSelect, "menu/share/magicsel.tca");
    // The same file as select2, held as a separate picture.
    Tcb(shortcutSelect, "menu/share/select2.tcb");
}

void HudImages::LoadKeyBitmap() {
    // The whole strip starts in the key colour, full red and blue without green, so whatever is
    // not drawn over keeps that colour.
    keyStrip.Create(420, 14);
    keyStrip.Clear(0xF81F);
}
