// Person appearance: the layer paths of every kind of figure in both model sets with their
// fallbacks, the 400-slot animation cache (hits, eviction order, the two-frame guard, the
// full cache, load serials), palettes and tints, and the preview figures of the start
// screens drawn through the same cache. Files read are counted with the pack reader's
// counters: a warm layer change reads nothing.
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/appsound.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wsound.h"
#include "figurepacks.h"
#include "support/tempdir.h"
#include "world/appearance.h"
#include "world/charorder.h"
#include "world/memberpath.h"
#include "world/person.h"
#include "world/previewfigure.h"

using figurepacks::FiveDirections;
using figurepacks::Packs;

namespace {

// 0x7800 is 15 in the five red bits. A tint of 0x80 doubles it to 30, which is 0xF000 and still
// below the clamp at 31, so a tint applied once can be told from one applied twice.
constexpr uint16_t kRed = 0x7800;                          // half red
// Doubled by a tint of 0x808080 the channels become 16, 32 and 16 with no clamping, which is the
// colour the preview test expects on the tinted hair.
constexpr uint16_t kGreyish = (8 << 11) | (16 << 5) | 8;  // channels at a quarter
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kAppearanceGreen = 0x07E0;

// Files looked at so far: member and loose-file look-ups and pack registrations.
struct AppearanceFileReads {
    // Both counters run on for the whole process, so the member initialisers take a snapshot when
    // the object is built. Declare it directly before the code to be measured: look-ups made
    // between the declaration and Since() count too.
    uint64_t opens = WFile::OpenCalls();
    uint64_t mounts = WFile::PackMounts();
    uint64_t Since() const { return (WFile::OpenCalls() - opens) + (WFile::PackMounts() - mounts); }
};

// Every test starts from an empty cache, the classic set and frame 100.
class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }
    // The cache, the model set, the diagnostics and the frame counter are global, so they are
    // reset both before and after a test. Registered packs are not closed here; a test that opens
    // a data file itself has to close it.
    static void Fresh() {
        ReleaseAnimationCache();
        SetAlternativeModelSet(false);
        AppearanceDiagnostics() = FigureDiagnostics();
        g_GameFrameCounter = 100;
        // The notice is taken by reading it, so reading until it returns false drops one left over
        // from a test that filled the cache.
        while (TakeAnimationCacheFullNotice()) {
        }
    }
};

// The path a layer shows, "" when empty.
std::string LayerPath(const Person& p, int layer) { return AnimationSlotPath(p.LayerSlot(layer)); }

// Empty layers are left out of the map, so comparing it with an expected map also fails on a layer
// that should not be there.
std::map<int, std::string> Layers(const Person& p) {
    std::map<int, std::string> out;
    for (int i = 0; i < Person::kLayers; ++i)
        if (p.HasLayer(i)) out[i] = LayerPath(p, i);
    return out;
}

// A figure the server described: its kind, model and state.
struct AppearanceLook {
    // The defaults describe a standing figure with weapon 60 at look 1 and no model. A case names
    // just what differs from that, and assigning {} brings a look back to it.
    int32_t cloth = 0, weapon = 60, action = 1, actionParam1 = 0, weaponlevel = 1, hair = 0;
    int32_t weaponlight = 0, weaponlight2 = 0, effectLayer3 = 0, mount = 0;
    int32_t equipmentId = 0, equipment2Id = 0, faceId = 0, tint3 = 0;
    uint8_t cType = 0;
};

// Reset comes first so that a person dressed a second time keeps nothing of its former look. The
// tints it clears include the ones not set below, so a test that wants another tint or counter
// sets it after Dress and before LoadAppearance.
void Dress(Person& p, const AppearanceLook& l) {
    p.Reset();
    // 77 is a marker: it shows whether LoadAppearance kept the person or dropped it by setting the
    // id to -1.
    p.id = 77;
    p.iFlag = kPersonOther;
    p.cloth = l.cloth;
    p.weapon = l.weapon;
    p.action = l.action;
    p.actionParam1 = l.actionParam1;
    p.weaponlevel = l.weaponlevel;
    p.hair = l.hair;
    p.weaponlight = l.weaponlight;
    p.weaponlight2 = l.weaponlight2;
    p.effectLayer3 = l.effectLayer3;
    p.mount = l.mount;
    p.equipmentId = l.equipmentId;
    p.equipment2Id = l.equipment2Id;
    p.faceId = l.faceId;
    p.layerTint[3] = l.tint3;
    p.cType = l.cType;
}

struct PathCase {
    const char* name;
    bool alternative;
    AppearanceLook look;
    // These are exactly the layers that must be filled, by layer number; a layer missing from the
    // map must be empty.
    std::map<int, std::string> layers;
    // Every member of the look is cached after the first load: loading it again reads
    // nothing (false where a fallback is tried again because its first choice is missing).
    bool warm = true;
};

// The members the cases below may find; the ones no case should pick are there too.
Packs PathPacks() {
    Packs p;
    // Members that must be passed over matter as much as those that are found. char/w20002/07/01
    // exists although its case expects no layer 1, so the layer is left out by rule and not for
    // lack of a file. In the same way char/99/3010/05 and char/b0002/99/14/01 are present but not
    // expected.
    for (const char* m : {
             // classic players: common clothes, weapons and glows, mount
             "char/c10000/99/01", "char/c10000/99/02", "char/c10000/99/06", "char/c10000/99/12",
             "char/c10000/00/01",  // exact clothes: unknown, so the common ones win
             "char/w10000/01/01", "char/w10000/01/14", "char/w10000/06/01", "char/w10001/02/03",
             "char/w10001/02/00/01", "char/w10001/02/00/02", "char/w10001/02/00/03", "char/c10100/99/06",
             "char/w10110/06/01", "char/c20000/99/07", "char/w20002/07/01", "char/w20002/07/00/01",
             "char/c30000/99/07", "char/c30000/99/06", "char/w30001/07/01", "char/w30000/06/01",
             "char/c10000/99/13", "char/r001/12/01", "char/r001/12/02", "char/r001/13/01", "char/r001/13/02",
             "char/r001/14/01", "char/r001/14/02", "char/c10200/00/01", "char/w10200/01/01",
             // monster set, NPCs, ambient objects
             "char/99/1201/01", "char/99/1201/03", "char/99/1201/06", "char/99/9904/01", "char/99/9904/02",
             "char/99/3010/01", "char/99/3010/05", "char/99/8100/01", "char/99/9380/01", "char/99/0053/02",
             "char/99/2301/07", "char/99/2301/01", "char/99/2302/01", "char/99/2001/01", "char/100/01",
             "char/99/002001/01", "char/99/400123/01", "char/99/000000/01", "char/99/123456/01",
             // alternative set: bodies, hair, faces, equipment, weapon parts, mounts
             "char/b0002/99/01/01", "char/b0002/99/01/02", "char/b0002/99/06/01", "char/b0002/99/06/02",
             "char/b0002/99/12/01", "char/b0002/99/12/02", "char/b0002/99/13/01", "char/b0002/99/13/02",
             "char/h0002/99/01", "char/h0002/99/06", "char/h0002/99/12", "char/h0002/99/13", "char/p0100/01/02",
             "char/p0100/01/01", "char/p0100/01/00/1", "char/p0100/01/00/02", "char/f0001/99/01",
             "char/e0007/99/01/02", "char/e0007/99/01/01", "char/e0007/99/01", "char/b1004/99/02/01",
             "char/b1004/99/02/02", "char/h1004/99/02", "char/f1000/99/02", "char/p1200/02/01",
             "char/p0200/02/00/1", "char/e1003/99/02", "char/b0003/97/01/01", "char/b0003/97/01/02",
             "char/b0003/01/01/01",  // the exact member: the variant comes first
             "char/h0001/97/01", "char/b0004/98/01/01", "char/b0004/98/01/02", "char/h0004/99/01",
             "char/b0001/97/01/01", "char/b0001/97/01/02", "char/b0001/03/01/01", "char/nr001/13/01",
             "char/nr001/13/02", "char/nr001/14/01", "char/nr001/14/02", "char/b0002/99/14/01", "char/c10000/99/03", "char/w10000/03/01",
             "char/b0002/99/03/01", "char/b0002/99/03/02", "char/h0002/99/03", "char/p0100/03/02"})
        p.Add(m);
    return p;
}

std::vector<PathCase> PathCases() {
    std::vector<PathCase> c;
    // The look is taken by value, so each stored case keeps its own copy and l can go on being
    // changed for the next one.
    auto add = [&](const char* name, bool alt, AppearanceLook l, std::map<int, std::string> layers, bool warm = true) {
        c.push_back({name, alt, l, std::move(layers), warm});
    };
    // One look is carried through the whole list. Without an l = {} in between, a case inherits
    // what the previous one set, so moving or inserting a case can change the ones after it.
    AppearanceLook l;
    // ---- classic set
    l = {};
    l.cloth = 10000;
    add("player with its weapon: the common clothes", false, l,
        {{0, "char/c10000/99/01"}, {1, "char/w10000/01/01"}});
    l.weaponlevel = 99;
    add("weapon look clamped to 14", false, l, {{0, "char/c10000/99/01"}, {1, "char/w10000/01/14"}});
    l = {};
    // The three glow fields hold 2, 1 and 3, all different, so two of them swapped would show.
    // They end as the last number of layers 2, 3 and 4, while weapon 61 gives set 10000 + 1 and
    // look 3 gives the weapon member 02/03.
    l.cloth = 10000, l.weapon = 61, l.action = 2, l.weaponlevel = 3, l.weaponlight = 2, l.weaponlight2 = 1,
    l.effectLayer3 = 3;
    add("three glow levels", false, l,
        {{0, "char/c10000/99/02"},
         {1, "char/w10001/02/03"},
         {2, "char/w10001/02/00/02"},
         {3, "char/w10001/02/00/01"},
         {4, "char/w10001/02/00/03"}});
    l = {};
    // Action 6 with parameter 2 asks for animation 7. Cloth 10100 has an odd hundreds digit, so
    // weapon 60 counts as class 10 instead of 0 and the weapon set is 10100 + 10 = 10110.
    l.cloth = 10100, l.action = 6, l.actionParam1 = 2;
    add("odd hundreds: class 10; family 1 turns 7 into 6", false, l,
        {{0, "char/c10100/99/06"}, {1, "char/w10110/06/01"}});
    l = {};
    // Weapon 62 gives class 2 and so weapon set 20002. The glow on layer 2 is still looked for,
    // although layer 1 stays empty.
    l.cloth = 20000, l.weapon = 62, l.action = 6, l.actionParam1 = 2, l.weaponlight = 1;
    add("family 2 keeps 7 and its weapon set 200xx has no weapon layer", false, l,
        {{0, "char/c20000/99/07"}, {2, "char/w20002/07/00/01"}});
    l = {};
    l.cloth = 30000, l.weapon = 61, l.action = 6, l.actionParam1 = 2;
    add("family 3 keeps 7 with class 1", false, l, {{0, "char/c30000/99/07"}, {1, "char/w30001/07/01"}});
    // With family 3 the weapon class decides: weapon 61 above keeps animation 7, weapon 60 falls
    // back to 6 for body and weapon alike.
    l.weapon = 60;
    add("class 0 turns 7 into 6", false, l, {{0, "char/c30000/99/06"}, {1, "char/w30000/06/01"}});
    l = {};
    // The two parts of the mount take layers 1 and 2, which on foot belong to the weapon and its
    // first glow.
    l.cloth = 10000, l.mount = 1;
    add("mounted standing", false, l, {{0, "char/c10000/99/12"}, {1, "char/r001/12/01"}, {2, "char/r001/12/02"}});
    l.action = 2;
    add("mounted walking", false, l, {{0, "char/c10000/99/13"}, {1, "char/r001/13/01"}, {2, "char/r001/13/02"}});
    l.action = 11;
    add("mounted combat stance: body 12, mount 14", false, l,
        {{0, "char/c10000/99/12"}, {1, "char/r001/14/01"}, {2, "char/r001/14/02"}});
    // Death overrides the mount that is still set in the look: the animation is 3, as on foot, and
    // layer 1 goes back to the weapon.
    l.action = 3;
    add("mounted and dead: the weapon, no mount", false, l, {{0, "char/c10000/99/03"}, {1, "char/w10000/03/01"}});
    l = {};
    // The pack has no 99/01 member, so the first load ends at the exact one. The case is still
    // warm, because from then on the exact member is known and a known exact member is tried
    // before the common one.
    l.cloth = 10200;
    add("no common clothes: the exact member", false, l, {{0, "char/c10200/00/01"}, {1, "char/w10200/01/01"}});
    // ---- monster set, NPCs, ambient objects (the same in both sets unless said)
    l = {};
    // Cloth 99 marks the monster set, where the hair field carries the figure number. The state
    // passes through ActionForState, so state 6 below shows animation 3 and state 3 shows
    // animation 6.
    l.cloth = 99, l.hair = 1201;
    add("monster standing", false, l, {{0, "char/99/1201/01"}});
    l.action = 6;
    add("monster attacking", false, l, {{0, "char/99/1201/03"}});
    l.action = 3;
    add("monster dead", false, l, {{0, "char/99/1201/06"}});
    // Two rules meet here: 9905 is replaced by 9904, and the figure has one animation, so state 2
    // still shows 01 although 99/9904/02 exists.
    l.hair = 9905, l.action = 2;
    add("9905 is 9904, single animation", false, l, {{0, "char/99/9904/01"}});
    l.hair = 3010, l.action = 12;
    add("3010 in animation 5 uses 01", false, l, {{0, "char/99/3010/01"}});
    // The look still has state 12 from the case before, which is animation 5.
    l.hair = 8100;
    add("8100 in animation 5 uses 01", false, l, {{0, "char/99/8100/01"}});
    l.hair = 9380, l.action = 2;
    add("9380 single animation", false, l, {{0, "char/99/9380/01"}});
    // The look still has state 2, and the universal figure is shown in that same animation, 02.
    // The alternative set differs: its figure 0 takes the place of 53.
    l.hair = 7777;
    add("missing figure: the universal figure 53", false, l, {{0, "char/99/0053/02"}}, false);
    l = {};
    // State 5 maps to animation 7, the idle variant. Figure 2301 also has an 01 member, so
    // choosing 07 is a real choice; figure 2302 has nothing but 01.
    l.cloth = 99, l.hair = 2301, l.action = 5, l.cType = 128;
    add("quest NPC in its idle variant", false, l, {{0, "char/99/2301/07"}});
    l.hair = 2302;
    add("quest NPC without its idle variant stands", false, l, {{0, "char/99/2302/01"}}, false);
    l = {};
    // Outside the monster set a model such as 2001 is itself the figure number, and the hair field
    // is not used for the path.
    l.cloth = 2001;
    add("NPC figure", false, l, {{0, "char/99/2001/01"}});
    l.action = 2;
    add("NPC figure without the animation: its first", false, l, {{0, "char/99/2001/01"}}, false);
    l = {};
    l.cloth = 100, l.hair = 1;
    add("ambient object", false, l, {{0, "char/100/01"}});
    add("ambient object, alternative set", true, l, {{0, "char/100/01"}});
    // ---- alternative set
    l = {};
    // Model 10002 gives body set 2, whose parts 01 and 02 go on layers 0 and 6, and hair 2 on
    // layer 5. Weapon 61 gives weapon part 100, and look 2 becomes the last number of its path.
    l.cloth = 10002, l.weapon = 61, l.weaponlevel = 2;
    add("alt: body, hair and weapon part", true, l,
        {{0, "char/b0002/99/01/01"}, {6, "char/b0002/99/01/02"}, {5, "char/h0002/99/01"}, {1, "char/p0100/01/02"}});
    // 0x404040 is a tint of 64 in each channel, so it is set without changing a colour. Equipment
    // 7 fills two layers, its member 02 on layer 7 and its member 01 on layer 4.
    l.weaponlevel = 1, l.weaponlight = 1, l.tint3 = 0x404040, l.faceId = 1, l.equipmentId = 7, l.equipment2Id = 7;
    add("alt: nine layers (glow, second part, face, bow and quiver)", true, l,
        {{0, "char/b0002/99/01/01"},
         {6, "char/b0002/99/01/02"},
         {5, "char/h0002/99/01"},
         {1, "char/p0100/01/01"},
         {2, "char/p0100/01/00/1"},
         {3, "char/p0100/01/00/02"},
         {9, "char/f0001/99/01"},
         {7, "char/e0007/99/01/02"},
         {4, "char/e0007/99/01/01"}});
    l = {};
    // Model 11004 gives body set 1004, and the other parts move up by a thousand with it: face 0
    // becomes f1000, equipment 3 becomes e1003, and weapon 72, part 200, becomes p1200.
    l.cloth = 11004, l.weapon = 72, l.action = 2, l.equipmentId = 3;
    add("alt female: parts in the thousands", true, l,
        {{0, "char/b1004/99/02/01"},
         {6, "char/b1004/99/02/02"},
         {5, "char/h1004/99/02"},
         {9, "char/f1000/99/02"},
         {7, "char/e1003/99/02"},
         {1, "char/p1200/02/01"}});
    // The glow does not follow the move into the thousands: it comes from p0200 while the weapon
    // on layer 1 stays p1200.
    l.weaponlight = 1;
    add("alt female glow from the plain weapon part", true, l,
        {{0, "char/b1004/99/02/01"},
         {6, "char/b1004/99/02/02"},
         {5, "char/h1004/99/02"},
         {9, "char/f1000/99/02"},
         {7, "char/e1003/99/02"},
         {1, "char/p1200/02/01"},
         {2, "char/p0200/02/00/1"}});
    l = {};
    // Class 1 uses variant 97. The pack also holds b0003/01/01/01, which would win if the exact
    // class came first on a cold cache. There is no h0003 pack, so the hair ends at h0001 in the
    // variant class.
    l.cloth = 10003, l.weapon = 61;
    add("alt: the variant class before the exact one; the last hair", true, l,
        {{0, "char/b0003/97/01/01"}, {6, "char/b0003/97/01/02"}, {5, "char/h0001/97/01"}, {1, "char/p0100/01/01"}},
        false);
    l = {};
    // Weapon 63 is class 3, hence variant 98 for the body. The hair has no 98 member and takes 99,
    // and no weapon part exists for this class, so layer 1 stays empty.
    l.cloth = 10004, l.weapon = 63;
    add("alt: classes 3, 4, 13, 14 take variant 98", true, l,
        {{0, "char/b0004/98/01/01"}, {6, "char/b0004/98/01/02"}, {5, "char/h0004/99/01"}}, false);
    l = {};
    // With no b0005 and no h0005 both chains end at set 1, here in variant 97. The weapon part
    // does not depend on the body and is found as usual.
    l.cloth = 10005, l.weapon = 61;
    add("alt: no body pack: the default parts", true, l,
        {{0, "char/b0001/97/01/01"}, {6, "char/b0001/97/01/02"}, {5, "char/h0001/97/01"}, {1, "char/p0100/01/01"}},
        false);
    // Class 3 wants variant 98, which set 1 does not have, so the exact class 03 is used. Its
    // second body part and a matching hair are not in the packs, which leaves layer 0 alone.
    l.weapon = 63;
    add("alt: the default body in the exact class when the variant one is missing", true, l,
        {{0, "char/b0001/03/01/01"}}, false);
    l = {};
    // Mount 3 has no nr003 pack and falls back to nr001. That missing first choice is why the case
    // is not marked warm.
    l.cloth = 10002, l.mount = 3, l.action = 2;
    add("alt mounted: the nr001 fallbacks", true, l,
        {{0, "char/b0002/99/13/01"},
         {6, "char/b0002/99/13/02"},
         {5, "char/h0002/99/13"},
         {1, "char/nr001/13/01"},
         {2, "char/nr001/13/02"}},
        false);
    l.mount = 1, l.action = 11;
    add("alt mounted combat stance: body 12, mount 14", true, l,
        {{0, "char/b0002/99/12/01"},
         {6, "char/b0002/99/12/02"},
         {5, "char/h0002/99/12"},
         {1, "char/nr001/14/01"},
         {2, "char/nr001/14/02"}});
    // The same state 11 without a mount shows animation 6; with the mount above it shows body
    // animation 12.
    l.mount = 0;
    add("alt on foot: 11 is 6", true, l,
        {{0, "char/b0002/99/06/01"}, {6, "char/b0002/99/06/02"}, {5, "char/h0002/99/06"}});
    l = {};
    // The alternative set writes figure numbers above four digits with six, while 1201 in the next
    // case keeps its four-digit folder.
    l.cloth = 99, l.hair = 400123;
    add("alt monster, six digits", true, l, {{0, "char/99/400123/01"}});
    l.hair = 1201;
    add("alt monster, four digits", true, l, {{0, "char/99/1201/01"}});
    l.hair = 7777;
    add("alt monster missing: figure 0", true, l, {{0, "char/99/000000/01"}}, false);
    l = {};
    // An NPC model is padded to six digits here, 002001, although the classic set looks for the
    // same figure under 2001.
    l.cloth = 2001;
    add("alt NPC, six digits", true, l, {{0, "char/99/002001/01"}});
    // Unlike the universal figure of the classic monsters, the replacement does not keep the
    // animation: state 2 ends at 01.
    l.cloth = 2005, l.action = 2;
    add("alt NPC missing: figure 0, animation 1", true, l, {{0, "char/99/000000/01"}}, false);
    l.cloth = 123456, l.action = 1;
    add("alt model above 100000 is an NPC figure", true, l, {{0, "char/99/123456/01"}});
    return c;
}

}  // namespace

// The tint holds one byte per channel in the order red, green, blue, and a channel becomes channel
// * byte / 64. Red 20 with 0xFF gives 20 * 255 / 64 = 79, which is clamped to 31; green is clamped
// at 63 because it has six bits.
TEST(TintPalette565, ChannelsScaleBySixtyFourthsAndClamp) {
    struct Case {
        uint16_t colour;
        uint32_t tint;
        uint16_t expected;
    } cases[] = {
        {0x1234, 0x404040, 0x1234},                                           // 64 leaves every channel
        {(10 << 11) | (20 << 5) | 5, 0x808080, (20 << 11) | (40 << 5) | 10},  // doubles
        {0xFFFF, 0x808080, 0xFFFF},                                           // clamped at full
        {(31 << 11) | (63 << 5) | 31, 0x004000, 63 << 5},                     // zero channels go dark
        {(16 << 11), 0x200000, (8 << 11)},                                    // halves red
        {(20 << 11) | (40 << 5) | 20, 0xFF0000, (31 << 11)},                  // 4x red clamps; no green, blue
    };
    // The whole palette gets one colour and both ends are checked, so a loop that starts late or
    // stops early would show.
    for (const Case& c : cases) {
        uint16_t palette[256];
        for (uint16_t& e : palette) e = c.colour;
        TintPalette565(palette, c.tint);
        EXPECT_EQ(palette[0], c.expected) << std::hex << c.colour << " " << c.tint;
        EXPECT_EQ(palette[255], c.expected);
    }
    TintPalette565(nullptr, 0x808080);  // nothing to tint
}

TEST(FigureSoundPaths, NamedByFigureWeaponSetAndPart) {
    char out[64];
    MonsterSoundPath(1201, 3, false, out, sizeof out);
    EXPECT_STREQ(out, "music/char/99/1201/03.ogg");
    MonsterSoundPath(400123, 6, true, out, sizeof out);
    EXPECT_STREQ(out, "music/char/99/400123/06.ogg");
    WeaponSoundPath(10001, 3, 0, out, sizeof out);
    EXPECT_STREQ(out, "music/char/w10001/03/00/00.mp3");
    WeaponPartSoundPath(100, 3, 1, out, sizeof out);
    EXPECT_STREQ(out, "music/char/p0100/03/00/1.ogg");
    // The path needs 25 characters and a terminator, so 20 bytes are too few. The result is an
    // empty string and not a cut path, which could name another file; the starting text shows that
    // the function wrote the empty string itself.
    char small[20] = "untouched";
    MonsterSoundPath(1201, 3, false, small, sizeof small);
    EXPECT_STREQ(small, "");
    // Built without a format, they are what the format writes for any numbers.
    const int32_t values[] = {0, 7, 42, 123, 10002, 400123, -1, -42, INT32_MAX, INT32_MIN};
    for (int v : values) {
        for (int w : {0, 3, 12, -5}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "music/char/99/%04d/%02d.ogg", v, w);
            MonsterSoundPath(v, w, false, out, sizeof out);
            EXPECT_STREQ(out, expected) << v << " " << w;
            std::snprintf(expected, sizeof expected, "music/char/99/%06d/%02d.ogg", v, w);
            MonsterSoundPath(v, w, true, out, sizeof out);
            EXPECT_STREQ(out, expected) << v << " " << w;
            std::snprintf(expected, sizeof expected, "music/char/w%05d/%02d/00/%02d.mp3", v, w, w + 1);
            WeaponSoundPath(v, w, w + 1, out, sizeof out);
            EXPECT_STREQ(out, expected) << v << " " << w;
            std::snprintf(expected, sizeof expected, "music/char/p%04d/%02d/00/%d.ogg", v, w, v);
            WeaponPartSoundPath(v, w, v, out, sizeof out);
            EXPECT_STREQ(out, expected) << v << " " << w;
        }
    }
}

// The whole path has 19 characters, so sizes 1, 5, 17 and 18 cut it and 64 does not. Size 1 leaves
// room for the terminator alone and must give an empty string.
TEST(MemberPaths, CopiedIntoASmallerBufferAreCutAsTheFormatCuts) {
    const MemberPath path = MemberPath("char/b").Number(1001, 4).Text("/97/01/01");
    for (size_t size : {size_t{1}, size_t{5}, size_t{17}, size_t{18}, size_t{64}}) {
        char expected[64], out[64];
        std::snprintf(expected, size, "char/b%04d/97/01/01", 1001);
        // The buffer is filled with x so that a missing terminator shows as extra characters in
        // the comparison.
        std::memset(out, 'x', sizeof out);
        path.CopyTo(out, size);
        EXPECT_STREQ(out, expected) << size;
    }
}

// Member names are built without a format: every number must come out as "%0Nd" writes
// it, signs and numbers wider than their field included.
TEST(MemberPaths, NumbersPadAsTheFormatDoes) {
    // Each value is tried at widths narrower and wider than itself: 10002 overflows a width of 2
    // or 3 and exactly fills 5, and -42 at width 5 must give -0042.
    const int32_t values[] = {0, 1, 7, 42, 99, 100, 10002, 123456, -1, -42, -10002, INT32_MAX, INT32_MIN};
    for (int width : {2, 3, 5}) {
        for (int32_t v : values) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "char/c%0*d/99", width, v);
            EXPECT_STREQ(MemberPath("char/c").Number(v, width).Text("/99").c_str(), expected) << v << " " << width;
        }
    }
    // A name longer than the buffer is cut, never overrun.
    MemberPath longName("char/");
    // Twenty numbers of 11 characters after the five of the prefix would make 225. A length of 63
    // shows that the name stops one short of a 64-byte buffer and is still terminated.
    for (int i = 0; i < 20; ++i) longName.Number(INT32_MIN, 5);
    EXPECT_EQ(std::strlen(longName.c_str()), 63u);
}

// Each pair is a state and the animation it shows. Several states share one animation, such as 6,
// 7 and 8 with 3, and the values 0, 13 and 40 come back unchanged.
TEST(AnimationForState, MonsterSetTable) {
    const int expected[][2] = {{1, 1}, {2, 2}, {3, 6}, {4, 1}, {5, 7}, {6, 3}, {7, 3}, {8, 3},
                               {9, 4}, {10, 4}, {11, 1}, {12, 5}, {13, 13}, {0, 0}, {40, 40}};
    for (const auto& e : expected) EXPECT_EQ(ActionForState(e[0]), e[1]) << e[0];
}

TEST_F(AppearanceTest, LayerPathsOfEveryKindOfFigure) {
    TempDir dir;
    PathPacks().WriteTo(dir);
    // The packs are looked for relative to the working directory. This object is declared after
    // the folder, so it is destroyed first and the process has left the folder before the folder
    // itself goes.
    ScopedCwd cwd(dir.path());
    for (const PathCase& c : PathCases()) {
        SCOPED_TRACE(c.name);
        // The choice of a member depends on what has been loaded before: an exact member once
        // known beats the common one. Without this call the result of a case would depend on the
        // cases before it.
        ClearAnimationCache();
        SetAlternativeModelSet(c.alternative);
        Person p;
        Dress(p, c.look);
        p.LoadAppearance();
        EXPECT_EQ(Layers(p), c.layers);
        // The id is still 77, so the figure was not dropped, also where it ended at a fallback.
        EXPECT_EQ(p.id, 77);
        // Loading the same look again: the same layers, and nothing read when all of them
        // were found at their first choice.
        Person again;
        // A second person has no layers of its own yet, so what it gets without a read can come
        // only from the shared cache.
        Dress(again, c.look);
        AppearanceFileReads reads;
        again.LoadAppearance();
        EXPECT_EQ(Layers(again), c.layers);
        if (c.warm) { EXPECT_EQ(reads.Since(), 0u); }
    }
}

// Here the fallbacks are seen from the person's side: some of them write the replacement back into
// its fields, and later code then works with the replaced numbers.
TEST_F(AppearanceTest, FigureRulesChangeThePersonsNumbers) {
    TempDir dir;
    PathPacks().WriteTo(dir);
    ScopedCwd cwd(dir.path());
    Person p;
    AppearanceLook l;
    l.cloth = 99, l.hair = 9905;
    Dress(p, l);
    p.LoadAppearance();
    EXPECT_EQ(p.hair, 9904);
    l.hair = 7777;
    Dress(p, l);
    p.LoadAppearance();
    EXPECT_EQ(p.hair, 53);  // the figure became the universal one
    // The figure lacks its idle variant, so the state itself becomes 1 and the frame counter
    // starts again from 0. CountChar is set after Dress because Dress resets the person.
    l.hair = 2302, l.action = 5, l.cType = 128;
    Dress(p, l);
    p.CountChar = 40;
    p.LoadAppearance();
    EXPECT_EQ(p.action, 1);
    EXPECT_EQ(p.CountChar, 0);
    l = {};
    l.cloth = 2001, l.action = 2;
    Dress(p, l);
    p.LoadAppearance();
    EXPECT_EQ(p.fallbackAction, 1);
    // Counts from the attached layers (2 frames, 5 stored directions made 8).
    EXPECT_EQ(p.maxframe, 2);
    EXPECT_EQ(p.maxdir, 8);
    // Effects have no layers of their own; a person without a model is dropped.
    p.Reset();
    p.id = 5;
    p.iFlag = kPersonFlyingEffect;
    p.cloth = 10000;
    p.LoadAppearance();
    EXPECT_TRUE(p.LayersEmpty());
    EXPECT_EQ(p.id, 5);
    p.Reset();
    p.id = 5;
    p.LoadAppearance();
    EXPECT_EQ(p.id, -1);
}

TEST_F(AppearanceTest, MonsterSetFigureWithoutAnyBodyIsDropped) {
    TempDir dir;  // no packs at all
    ScopedCwd cwd(dir.path());
    for (bool alternative : {false, true}) {
        // Both model sets end their fallback chains in different figures, so each has to be shown
        // to cope when the last one is missing as well.
        SetAlternativeModelSet(alternative);
        Person p;
        AppearanceLook l;
        l.cloth = 99, l.hair = 1201;
        Dress(p, l);
        p.LoadAppearance();
        EXPECT_EQ(p.id, -1) << alternative;
        // An NPC figure keeps its id: it is simply not drawn.
        l = {};
        l.cloth = 2001;
        Dress(p, l);
        p.LoadAppearance();
        EXPECT_EQ(p.id, 77) << alternative;
        EXPECT_TRUE(p.LayersEmpty());
    }
}

// No packs are written: the numbers are worked out from the look before any member is found, so
// they can be checked without one.
TEST_F(AppearanceTest, AlternativeLookIds) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    SetAlternativeModelSet(true);
    // Model 11004 with weapon 72 gives body set 1004 and weapon part 200, and its hair 3 becomes
    // 1003. Hair 0 and the unaccepted hair 9 fall back to the number of the body set, while 1005
    // is taken as it stands even on body set 2. Weapons 50, 60 and 70 give no part.
    struct Case {
        int32_t model, weapon, hair;
        int32_t bodySet, hairId, weaponPart;
    } cases[] = {
        {10000, 60, 0, 1, 1, 0},           {10100, 60, 0, 1001, 1001, 0},   {20100, 70, 0, 1002, 1002, 0},
        {10002, 61, 3, 2, 3, 100},         {11004, 72, 3, 1004, 1003, 200}, {10002, 75, 0, 2, 2, 300},
        {10002, 50, 9, 2, 2, 0},           {10002, 62, 1005, 2, 1005, 200}, {35007, 63, 0, 50003, 50003, 300},
        {12003, 70, 1008, 2003, 1008, 0},
    };
    for (const Case& c : cases) {
        Person p;
        AppearanceLook l;
        l.cloth = c.model, l.weapon = c.weapon, l.hair = c.hair;
        Dress(p, l);
        p.LoadAppearance();
        EXPECT_EQ(p.bodySet, c.bodySet) << c.model;
        EXPECT_EQ(p.hairId, c.hairId) << c.model << " " << c.hair;
        EXPECT_EQ(p.weaponPart, c.weaponPart) << c.weapon;
    }
}

TEST_F(AppearanceTest, ExactClothesOnceKnownWinOverTheCommonOnes) {
    TempDir dir;
    Packs packs;
    // The members differ in colour, so the palette can confirm that the content changed along with
    // the path. In these tests the first colour given to FiveDirections is read back at palette
    // entry 1.
    packs.Add("char/c10000/99/01", FiveDirections({kRed, kRed}));
    packs.Add("char/c10000/00/01", FiveDirections({kAppearanceGreen, kAppearanceGreen}));
    packs.Add("char/b0002/99/01/01", FiveDirections({kRed, kRed}));
    packs.Add("char/b0002/01/01/01", FiveDirections({kAppearanceGreen, kAppearanceGreen}));
    packs.Add("char/b0002/97/01/01", FiveDirections({kBlue, kBlue}));
    packs.WriteTo(dir);
    ScopedCwd cwd(dir.path());
    Person p;
    AppearanceLook l;
    l.cloth = 10000;
    Dress(p, l);
    p.LoadAppearance();
    EXPECT_EQ(LayerPath(p, 0), "char/c10000/99/01");  // never loaded: the common clothes
    EXPECT_FALSE(IsAnimationCached("char/c10000/00/01"));
    // Loading the member directly is what makes it known; the person itself does not try the exact
    // clothes first while they are unknown. The second LoadAppearance then picks them for an
    // unchanged look.
    ASSERT_GE(AcquireTcpAnimation("char/c10000/00/01", 100), 0);
    p.LoadAppearance();
    EXPECT_EQ(LayerPath(p, 0), "char/c10000/00/01");
    EXPECT_EQ(p.LayerPalette(0)[1], kAppearanceGreen);

    // The alternative chain: exact when known, then the variant when known, then 99.
    SetAlternativeModelSet(true);
    l.cloth = 10002, l.weapon = 61;
    Dress(p, l);
    p.LoadAppearance();
    EXPECT_EQ(LayerPath(p, 0), "char/b0002/99/01/01");
    // The variant is made known before the exact member, because the exact one ranks higher: in
    // the other order the step to the variant could not be seen.
    ASSERT_GE(AcquireTcpAnimation("char/b0002/97/01/01", 100), 0);
    p.LoadAppearance();
    EXPECT_EQ(LayerPath(p, 0), "char/b0002/97/01/01");
    ASSERT_GE(AcquireTcpAnimation("char/b0002/01/01/01", 100), 0);
    p.LoadAppearance();
    EXPECT_EQ(LayerPath(p, 0), "char/b0002/01/01/01");
}

TEST_F(AppearanceTest, WarmLayerChangeReadsNoFile) {
    TempDir dir;
    PathPacks().WriteTo(dir);
    ScopedCwd cwd(dir.path());
    for (bool alternative : {false, true}) {
        SCOPED_TRACE(alternative ? "alternative" : "classic");
        SetAlternativeModelSet(alternative);
        Person p;
        AppearanceLook l;
        // Each look is chosen so that both its standing and its dead members are in the packs:
        // w10000/01/01 and w10000/03/01 for the classic set, p0100/01/02 and p0100/03/02 for the
        // alternative one.
        l.cloth = alternative ? 10002 : 10000, l.weaponlevel = alternative ? 2 : 1, l.weapon = alternative ? 61 : 60;
        Dress(p, l);
        p.LoadAppearance();  // standing: cold
        p.action = 3;
        p.LoadAppearance();  // dead (a player's animation 3): cold
        ASSERT_TRUE(p.HasLayer(0));
        const std::string dead = LayerPath(p, 0);
        // The count starts after both states were loaded once, so each change in the loop has its
        // members in the cache.
        AppearanceFileReads reads;
        for (int32_t state : {1, 3, 1, 3}) {
            p.action = state;
            p.LoadAppearance();
            ASSERT_TRUE(p.HasLayer(0));
        }
        // The loop ends in state 3, so the dead body must be back: the loads did change the layers
        // and did not just leave them as they were.
        EXPECT_EQ(LayerPath(p, 0), dead);
        EXPECT_EQ(reads.Since(), 0u);
    }
}

TEST_F(AppearanceTest, PalettesAreCopiedPerPersonAndTinted) {
    TempDir dir;
    Packs packs;
    packs.Add("char/99/1201/01", FiveDirections({kRed, kBlue}));
    for (const char* m : {"char/c10000/99/01", "char/w10000/01/01", "char/w10000/01/00/01", "char/w10000/01/00/02",
                          "char/w10000/01/00/03"})
        packs.Add(m, FiveDirections({(16 << 11) | (32 << 5) | 16, kBlue}));
    packs.WriteTo(dir);
    ScopedCwd cwd(dir.path());
    Person tinted, plain;
    AppearanceLook l;
    l.cloth = 99, l.hair = 1201;
    Dress(tinted, l);
    // The tint is set after Dress, which clears the tints, and before LoadAppearance, which
    // applies it to the palette copy.
    tinted.layerTint[1] = 0x808080;  // a monster's colour lives in tint 1 and goes on layer 0
    tinted.LoadAppearance();
    Dress(plain, l);
    plain.LoadAppearance();
    // Sharing the slot is what makes the next checks worth something: the tint has to go on the
    // person's own copy, since a change in the slot would colour the plain figure as well.
    ASSERT_EQ(tinted.LayerSlot(0), plain.LayerSlot(0));  // one shared animation
    EXPECT_EQ(tinted.LayerPalette(0)[1], 0xF000);          // half red doubled
    EXPECT_EQ(plain.LayerPalette(0)[1], kRed);
    EXPECT_EQ(CachedAnimation(plain.LayerSlot(0))->palette[1], kRed);
    // ApplyLayerColours copies layer 0 afresh before tinting: no tint on tint.
    tinted.ApplyLayerColours(0x808080);
    EXPECT_EQ(tinted.LayerPalette(0)[1], 0xF000);
    // A tint of 0 means no tint, so the fresh copy shows the original colour again.
    tinted.ApplyLayerColours(0);
    EXPECT_EQ(tinted.LayerPalette(0)[1], kRed);

    // Players: layers 1, 2, 4 tinted with c1, c2, c4; layer 3 never here; layer 0 not at all.
    Person player;
    l = {};
    // The three glows take members 01, 02 and 03 on layers 2, 3 and 4, so all five layers of a
    // classic player are filled.
    l.cloth = 10000, l.weaponlight = 1, l.weaponlight2 = 2, l.effectLayer3 = 3;
    Dress(player, l);
    player.LoadAppearance();
    for (int layer : {0, 1, 2, 3, 4}) ASSERT_TRUE(player.HasLayer(layer)) << layer;
    // Doubling 16, 32, 16 gives 32, 64, 32, which is clamped to 31, 63, 31. The halved colour
    // comes from 0x20 in each channel, 32 / 64.
    const uint16_t grey = (16 << 11) | (32 << 5) | 16, doubled = (31 << 11) | (63 << 5) | 31;
    const uint16_t halved = (8 << 11) | (16 << 5) | 8;
    // One of the values halves while the others double, so layer 2 ends in another colour than
    // layers 1 and 4 and a mix-up of the arguments would show. Layers 0 and 3 must keep the plain
    // grey.
    player.ApplyLayerColours(0x808080, 0x202020, 0x808080, 0x808080);
    EXPECT_EQ(player.LayerPalette(0)[1], grey);
    EXPECT_EQ(player.LayerPalette(1)[1], doubled);
    EXPECT_EQ(player.LayerPalette(2)[1], halved);
    EXPECT_EQ(player.LayerPalette(3)[1], grey);
    EXPECT_EQ(player.LayerPalette(4)[1], doubled);
    // A layer's own tint goes on when it is attached.
    Person own;
    Dress(own, l);
    own.layerTint[3] = 0x202020;
    own.LoadAppearance();
    EXPECT_EQ(own.LayerPalette(3)[1], halved);
    EXPECT_EQ(own.LayerPalette(2)[1], grey);
}

TEST_F(AppearanceTest, CacheHitsEvictionOrderAndTheTwoFrameGuard) {
    TempDir dir;
    ZipMembers members;
    // The pack holds more members than the cache has slots, so there are paths left to load when
    // each slot is taken.
    for (int i = 0; i < kAnimationCacheSlots + 10; ++i)
        members.push_back({"fill/" + std::to_string(i) + ".tcp", FiveDirections({kAppearanceGreen}, 1)});
    dir.Write("fill.dat", StoredZip(members));
    ScopedCwd cwd(dir.path());
    ASSERT_EQ(WFile::OpenDataFile("fill.dat"), 0);
    auto path = [](int i) { return "fill/" + std::to_string(i); };
    // Slots are handed out in order.
    g_GameFrameCounter = 10;
    // After this loop the cursor has gone round once and stands at slot 0 again; the slot numbers
    // expected below follow from that.
    for (int i = 0; i < kAnimationCacheSlots; ++i) ASSERT_EQ(AcquireTcpAnimation(path(i).c_str(), 10), i);
    // A hit: the same slot and serial, nothing read.
    const int32_t serial = AnimationSlotSerial(7);
    AppearanceFileReads reads;
    EXPECT_EQ(AcquireTcpAnimation(path(7).c_str(), 10), 7);
    EXPECT_EQ(AnimationSlotSerial(7), serial);
    EXPECT_EQ(reads.Since(), 0u);
    // Everything was used within two frames: nothing is evicted.
    g_GameFrameCounter = 11;
    // Each slot was last used at tick 10 and it is now 11, so each is still guarded and the new
    // path gets no slot.
    EXPECT_EQ(AcquireTcpAnimation(path(400).c_str(), 11), -1);
    EXPECT_TRUE(AnimationCacheWasFull());
    // Later the cursor's slot (0, after 399) goes first, then on in order, passing over
    // slots used since.
    g_GameFrameCounter = 20;
    // Slot 2 is marked as used now, which is why the loads below take 0, 1 and then 3.
    TouchAnimationSlot(2, 20);
    EXPECT_EQ(AcquireTcpAnimation(path(400).c_str(), 20), 0);
    // A load that finds a slot ends the full state.
    EXPECT_FALSE(AnimationCacheWasFull());
    EXPECT_EQ(AcquireTcpAnimation(path(401).c_str(), 20), 1);
    EXPECT_EQ(AcquireTcpAnimation(path(402).c_str(), 20), 3);
    // Resident means held in a slot now; cached means loaded at some time since the cache was
    // emptied. The rule that prefers exact clothes rests on the second, so it outlives an
    // eviction.
    EXPECT_FALSE(IsAnimationResident(path(0).c_str()));
    EXPECT_TRUE(IsAnimationCached(path(0).c_str()));  // known, though no longer held
    EXPECT_TRUE(IsAnimationResident(path(2).c_str()));
    // The evicted path loads again into a new slot with a new serial.
    const int again = AcquireTcpAnimation(path(0).c_str(), 20);
    EXPECT_EQ(again, 4);
    EXPECT_EQ(AnimationLoads(path(0).c_str()), 2);
    // The new serial is how a person that still refers to the old load can notice the change.
    EXPECT_GT(AnimationSlotSerial(again), serial);
    // Past the cursor's slot, a slot used in the last two frames of the game frame counter
    // is kept even when the caller's tick is later.
    for (int i = 0; i < kAnimationCacheSlots; ++i) TouchAnimationSlot(i, 19);
    TouchAnimationSlot(5, 29);  // the cursor's
    g_GameFrameCounter = 20;
    EXPECT_EQ(AcquireTcpAnimation(path(403).c_str(), 30), -1);
    // With the frame counter at 30 the slots used at 19 are free to go. Slot 5 is still guarded by
    // its 29, so the cursor passes it and takes 6.
    g_GameFrameCounter = 30;
    EXPECT_EQ(AcquireTcpAnimation(path(403).c_str(), 30), 6);
    WFile::CloseDataFile("fill.dat");
}

TEST_F(AppearanceTest, FullCacheNoticeOnceNothingEvictedAndTickZeroTakesASlot) {
    TempDir dir;
    ZipMembers members;
    for (int i = 0; i <= kAnimationCacheSlots + 1; ++i)
        members.push_back({"fill/" + std::to_string(i) + ".tcp", FiveDirections({kAppearanceGreen}, 1)});
    dir.Write("fill.dat", StoredZip(members));
    ScopedCwd cwd(dir.path());
    ASSERT_EQ(WFile::OpenDataFile("fill.dat"), 0);
    g_GameFrameCounter = 5;
    for (int i = 0; i < kAnimationCacheSlots; ++i)
        ASSERT_GE(AcquireTcpAnimation(("fill/" + std::to_string(i)).c_str(), 5), 0) << i;
    // Filling the last slot is not yet running full; the notice comes with the first request that
    // finds no slot.
    EXPECT_FALSE(TakeAnimationCacheFullNotice());
    AppearanceFileReads reads;
    EXPECT_EQ(AcquireTcpAnimation("fill/400", 6), -1);
    EXPECT_EQ(AcquireTcpAnimation("fill/401", 6), -1);
    EXPECT_EQ(reads.Since(), 0u);  // a full cache reads nothing
    EXPECT_TRUE(TakeAnimationCacheFullNotice());
    EXPECT_FALSE(TakeAnimationCacheFullNotice());  // once per time it runs full
    for (int i = 0; i < kAnimationCacheSlots; ++i)
        EXPECT_TRUE(IsAnimationResident(("fill/" + std::to_string(i)).c_str())) << i;
    // A person needing a new animation gets an empty layer and no crash.
    Packs packs;
    packs.Add("char/99/1201/01");
    packs.WriteTo(dir);
    // The person's animation has its file but no slot. To the monster rule that is the same as a
    // missing body, so the id becomes -1.
    Person p;
    AppearanceLook l;
    l.cloth = 99, l.hair = 1201;
    Dress(p, l);
    p.if_blit = 6;
    p.LoadAppearance();
    EXPECT_TRUE(p.LayersEmpty());
    EXPECT_EQ(p.id, -1);  // a monster without a body is dropped until it is sent again
    // A hit needs no slot; tick 0 takes one anyway.
    EXPECT_GE(AcquireTcpAnimation("fill/3", 6), 0);
    // All slots are still guarded here, and tick 0 goes past the guard. Its success also ends the
    // full state, which is what allows a second notice further down.
    EXPECT_GE(AcquireTcpAnimation("fill/400", 0), 0);
    EXPECT_FALSE(AnimationCacheWasFull());
    // Full again after a success (the figure drawing "fill/400" keeps it): a new notice.
    TouchAnimationSlot(AcquireTcpAnimation("fill/400", 6), 6);
    EXPECT_EQ(AcquireTcpAnimation("fill/401", 6), -1);
    EXPECT_TRUE(TakeAnimationCacheFullNotice());
    // Fresh does not unregister packs, so the test closes its own file; otherwise later tests
    // could find its members.
    WFile::CloseDataFile("fill.dat");
}

TEST_F(AppearanceTest, LongPathsAreFoundAgainAndFailedLoadsEvictNothing) {
    TempDir dir;
    // The path has 65 characters. It must be kept and compared whole, or a second request would
    // miss it or confuse it with a path that starts the same way.
    const std::string longPath = "fill/" + std::string(60, 'x');
    dir.Write("fill.dat", StoredZip({{longPath + ".tcp", FiveDirections({kAppearanceGreen}, 1)},
                                     {"fill/a.tcp", FiveDirections({kAppearanceGreen}, 1)},
                                     {"fill/bad.tcp", "TCP garbage"}}));
    ScopedCwd cwd(dir.path());
    ASSERT_EQ(WFile::OpenDataFile("fill.dat"), 0);
    const int first = AcquireTcpAnimation(longPath.c_str(), 1);
    ASSERT_EQ(first, 0);
    EXPECT_TRUE(IsAnimationCached(longPath.c_str()));
    AppearanceFileReads reads;
    EXPECT_EQ(AcquireTcpAnimation(longPath.c_str(), 2), first);
    EXPECT_EQ(reads.Since(), 0u);
    EXPECT_EQ(AnimationLoads(longPath.c_str()), 1);
    // A path sharing the first 29 characters is another animation.
    const std::string cousin = longPath.substr(0, 40);
    EXPECT_EQ(AcquireTcpAnimation(cousin.c_str(), 2), -1);
    EXPECT_FALSE(IsAnimationCached(cousin.c_str()));
    // Missing and corrupt members take no slot: the next good one gets the cursor's.
    EXPECT_EQ(AcquireTcpAnimation("fill/missing", 2), -1);
    EXPECT_EQ(AcquireTcpAnimation("fill/bad", 2), -1);
    EXPECT_EQ(AcquireTcpAnimation("", 2), -1);
    EXPECT_EQ(AcquireTcpAnimation(nullptr, 2), -1);
    EXPECT_FALSE(IsAnimationCached("fill/bad"));
    // The failures above did not move the cursor: the long path holds slot 0 and this load gets
    // slot 1.
    EXPECT_EQ(AcquireTcpAnimation("fill/a", 2), 1);
    EXPECT_TRUE(IsAnimationResident(longPath.c_str()));
    EXPECT_STREQ(AnimationSlotPath(first), longPath.c_str());
    // A slot that was not filled and an index outside the cache both give an empty string, so
    // callers can ask for the path of an empty layer, as LayerPath does.
    EXPECT_STREQ(AnimationSlotPath(399), "");
    EXPECT_STREQ(AnimationSlotPath(-1), "");
    EXPECT_GT(AnimationCacheBytes(), 0u);
    WFile::CloseDataFile("fill.dat");
}

// A figure's look walks a chain of fallbacks whenever its action changes: a member found
// missing is not looked for again (no pack or folder look-up) until a pack is added, the
// working directory changes, or the cache is emptied.
TEST_F(AppearanceTest, AMissingMemberIsLookedForAgainOnlyWhenWhatNamesResolveToChanges) {
    TempDir dir, other;
    dir.Write("fill.dat", StoredZip({{"fill/a.tcp", FiveDirections({kAppearanceGreen}, 1)}}));
    // late/c exists in the second folder alone, so finding it there shows that the remembered miss
    // belongs to one working directory.
    other.Write("late/c.tcp", FiveDirections({kAppearanceGreen}, 1));
    ScopedCwd cwd(dir.path());
    ASSERT_EQ(WFile::OpenDataFile("fill.dat"), 0);
    EXPECT_EQ(AcquireTcpAnimation("late/b", 1), -1);
    EXPECT_EQ(AcquireTcpAnimation("late/c", 1), -1);
    {
        AppearanceFileReads reads;
        // Ticks 0 and -1 are included because tick 0 gets past the slot guard; it must not get
        // past the memory of a missing member.
        for (int32_t tick : {1, 2, 3, 0, -1}) {
            EXPECT_EQ(AcquireTcpAnimation("late/b", tick), -1) << tick;
            EXPECT_EQ(AcquireTcpAnimation("late/c", tick), -1) << tick;
        }
        EXPECT_EQ(reads.Since(), 0u);
    }
    // A loose file that appears in the same folder is found once the cache is emptied.
    dir.Write("late/b.tcp", FiveDirections({kAppearanceGreen}, 1));
    // The file is there now, but the earlier miss is still remembered and the folder is not looked
    // at again.
    EXPECT_EQ(AcquireTcpAnimation("late/b", 4), -1);
    ClearAnimationCache();
    EXPECT_GE(AcquireTcpAnimation("late/b", 5), 0);
    // Another working directory: its loose files count.
    EXPECT_EQ(AcquireTcpAnimation("late/c", 5), -1);
    {
        ScopedCwd there(other.path());
        EXPECT_GE(AcquireTcpAnimation("late/c", 5), 0);
    }
    // A pack registered later brings its members.
    EXPECT_EQ(AcquireTcpAnimation("late/d", 7), -1);
    dir.Write("late.dat", StoredZip({{"late/d.tcp", FiveDirections({kRed}, 1)}}));
    ASSERT_EQ(WFile::OpenDataFile("late.dat"), 0);
    EXPECT_GE(AcquireTcpAnimation("late/d", 7), 0);
    WFile::CloseDataFile("late.dat");
    WFile::CloseDataFile("fill.dat");
}

// A monster of the alternative set sounds its attack each time its look is made where the
// sound file lies, and never where it does not; each working directory has its own answer,
// and a file that appears later is heard once the cache is emptied.
TEST_F(AppearanceTest, AMonsterSoundPlaysWhereItsFileLiesInEachWorkingDirectory) {
    namespace fs = std::filesystem;
    // The path is relative, so it is the working directory that decides whether the sound exists.
    // It is the sound of figure 1201 in animation 3, the one that state 6 shows.
    const fs::path sound = "music/char/99/1201/03.ogg";
    TempDir with, without;
    for (const TempDir* d : {&with, &without}) PathPacks().WriteTo(*d);
    // The sound is copied from the game folder, so this test needs the game data. copy_file fails
    // on an existing target, so a folder can be laid out just once.
    auto lay = [&](const TempDir& d) {
        fs::create_directories((d.path() / sound).parent_path());
        fs::copy_file(fs::path(ZV_GAME_DIR) / sound, d.path() / sound);
    };
    lay(with);
    // The global pointer refers to a member of this object. The destructor body runs before the
    // member is destroyed, so the music is stopped and the pointer cleared while the player still
    // exists.
    struct Effects {
        WSound player{nullptr, 1000000};
        Effects() {
            g_GameSound = {.shown = false, .soundOn = true, .musicOn = true};
            g_SoundEffectPlayer = &player;
        }
        ~Effects() {
            StopAllMusic();
            g_SoundEffectPlayer = nullptr;
            g_GameSound = {};
        }
    } effects;
    SetAlternativeModelSet(true);
    // Each call is one frame of the client, or looks made outside any frame.
    auto attacksHeard = [](const TempDir& d, bool frame = false) {
        ScopedCwd cwd(d.path());
        // The optional lets the scope exist just when a frame is asked for. It is opened after the
        // working directory has changed, since the looks made within it go by the folder the frame
        // runs in.
        std::optional<FigureDirectoryScope> inFrame;
        if (frame) inFrame.emplace();
        const unsigned before = g_SoundEffectsStarted;
        // Two looks are made per call: the second finds its animation in the cache and must still
        // sound, hence the expected count of 2 and not 1.
        for (int i = 0; i < 2; ++i) {
            Person p;
            AppearanceLook l;
            l.cloth = 99, l.hair = 1201, l.action = 6;
            Dress(p, l);
            p.LoadAppearance();
            // The figure itself is found in both folders, so a silent result comes from the sound
            // file and not from a missing picture.
            EXPECT_EQ(LayerPath(p, 0), "char/99/1201/03");
        }
        return g_SoundEffectsStarted - before;
    };
    // The folders are visited in turn so that an answer kept from one and wrongly used for the
    // other would give a wrong count.
    EXPECT_EQ(attacksHeard(without), 0u);
    EXPECT_EQ(attacksHeard(with), 2u);
    EXPECT_EQ(attacksHeard(without), 0u);
    // A frame's looks see the folder the frame runs in, not the one of the frame before.
    EXPECT_EQ(attacksHeard(with, true), 2u);
    EXPECT_EQ(attacksHeard(without, true), 0u);
    EXPECT_EQ(attacksHeard(with, true), 2u);
    EXPECT_EQ(attacksHeard(with), 2u);
    lay(without);
    ClearAnimationCache();
    EXPECT_EQ(attacksHeard(without), 2u);
}

TEST_F(AppearanceTest, EvictedSerialMakesThePersonStaleAndItReloads) {
    TempDir dir;
    ZipMembers members;
    for (int i = 0; i < kAnimationCacheSlots; ++i)
        members.push_back({"fill/" + std::to_string(i) + ".tcp", FiveDirections({kAppearanceGreen}, 1)});
    dir.Write("fill.dat", StoredZip(members));
    Packs packs;
    packs.Add("char/99/1201/01", FiveDirections({kRed, kRed}));
    packs.WriteTo(dir);
    ScopedCwd cwd(dir.path());
    Person p;
    AppearanceLook l;
    l.cloth = 99, l.hair = 1201;
    Dress(p, l);
    p.LoadAppearance();
    ASSERT_FALSE(p.LayersStale());
    // counts[0] holds the load serial of layer 0. LayersStale can tell from such serials that a
    // slot now belongs to another load.
    const int32_t serial = p.counts[0];
    ASSERT_EQ(WFile::OpenDataFile("fill.dat"), 0);
    // Frame 200 is far past the person's load at frame 100, so its slot is no longer guarded. The
    // 400 paths need each slot there is, which makes sure that this one is taken.
    g_GameFrameCounter = 200;
    for (int i = 0; i < kAnimationCacheSlots; ++i)
        ASSERT_GE(AcquireTcpAnimation(("fill/" + std::to_string(i)).c_str(), 200), 0) << i;
    WFile::CloseDataFile("fill.dat");
    EXPECT_TRUE(p.LayersStale());
    // The counter moves on again because the fill used the slots at 200: without it the reload
    // would find the cache full.
    g_GameFrameCounter = 300;
    p.LoadAppearance();
    EXPECT_FALSE(p.LayersStale());
    EXPECT_EQ(LayerPath(p, 0), "char/99/1201/01");
    EXPECT_NE(p.counts[0], serial);
    EXPECT_EQ(AnimationLoads("char/99/1201/01"), 2);
    // Stamping the layers keeps the slot through the next fill.
    p.StampLayers(300);
    EXPECT_EQ(AnimationSlot(p.LayerSlot(0))->lastTick, 300);
}

TEST_F(AppearanceTest, DrawOrderOfMountedFiguresIsFixedByDirection) {
    // The order is worked out from cloth, mount, direction and equipment, so neither packs nor
    // loaded layers are needed.
    Person p;
    p.cloth = 10000;
    p.mount = 1;
    p.action = 1;
    // Direction 2 depends on the mount: with mount 1 the order is 0, 1, 2, with mount 4 it is 0,
    // 2, 1. In directions 0, 6 and 7 the first part of the mount comes before the body.
    const struct {
        int32_t mount, dir;
        std::vector<int32_t> first3;
    } cases[] = {{1, 1, {0, 1, 2}}, {1, 5, {0, 1, 2}}, {1, 3, {0, 2, 1}}, {1, 2, {0, 1, 2}}, {4, 2, {0, 2, 1}},
                 {7, 4, {0, 2, 1}}, {1, 0, {1, 0, 2}}, {1, 6, {1, 0, 2}}, {1, 7, {1, 0, 2}}};
    for (const auto& c : cases) {
        p.mount = c.mount;
        p.cur_dir = c.dir;
        p.ComputeDrawOrder();
        EXPECT_EQ(std::vector<int32_t>(p.order, p.order + 3), c.first3) << c.mount << " " << c.dir;
        EXPECT_EQ(p.order[9], 9);
    }
    // The alternative set, with and without a bow.
    SetAlternativeModelSet(true);
    p.mount = 4;
    p.cur_dir = 7;
    p.ComputeDrawOrder();
    EXPECT_EQ(std::vector<int32_t>(p.order, p.order + 8), (std::vector<int32_t>{2, 9, 5, 6, 0, 7, 1, 7}));
    p.equipmentId = 1007;
    p.mount = 1;
    p.cur_dir = 3;
    p.ComputeDrawOrder();
    EXPECT_EQ(std::vector<int32_t>(p.order, p.order + 8), (std::vector<int32_t>{9, 5, 7, 4, 6, 0, 2, 1}));
    // Monster-set figures keep their order.
    p.cloth = 99;
    // The order is filled backwards so that a table or a reset to 0..9 would be seen; order[0]
    // staying 9 means that ComputeDrawOrder left it alone.
    for (int i = 0; i < Person::kLayers; ++i) p.order[i] = 9 - i;
    SetAlternativeModelSet(false);
    p.ComputeDrawOrder();
    EXPECT_EQ(p.order[0], 9);
}

// ---------------------------------------------------------------- preview figures

namespace {

class PreviewFigureTest : public AppearanceTest {
protected:
    // The three packs of model 10002 (weapon set 10000) and its hair in a scratch folder.
    static void WriteSamplePacks(const TempDir& dir) {
        // Body and weapon have different colours, so a single pixel tells which layer lies on top.
        Packs p;
        p.Add("char/c10002/99/01", FiveDirections({kRed, kRed}));
        p.Add("char/w10000/01/01", FiveDirections({kBlue, kBlue}));
        p.Add("char/b0002/99/01/01", FiveDirections({kRed, kRed}));
        p.Add("char/h0002/99/01", FiveDirections({kGreyish, kGreyish}));
        p.WriteTo(dir);
    }
    // Reset comes first because the fields after it would be lost otherwise. An action base of 60
    // gives weapon class 0, so model 10002 uses weapon set 10000, and serverId 7 is the marker
    // that turns to -1 when the figure cannot be shown.
    static void Setup(PreviewFigure& p) {
        p.Reset();
        p.serverId = 7;
        p.model = 10002;
        p.kind = 2;
        p.actionBase = 60;
    }
};

}  // namespace

TEST_F(PreviewFigureTest, SharesTheCacheAndRunsItsStandingAnimation) {
    TempDir dir;
    WriteSamplePacks(dir);
    ScopedCwd cwd(dir.path());
    PreviewFigure p;
    Setup(p);
    p.LoadAppearance();
    EXPECT_EQ(p.serverId, 7);
    EXPECT_EQ(LayerPath(p.figure, 0), "char/c10002/99/01");
    EXPECT_EQ(LayerPath(p.figure, 1), "char/w10000/01/01");
    EXPECT_EQ(p.figure.maxdir, 8);
    EXPECT_EQ(p.figure.maxframe, 2);
    PreviewFigure q;
    Setup(q);
    q.LoadAppearance();
    for (int layer : {0, 1}) EXPECT_EQ(q.figure.LayerSlot(layer), p.figure.LayerSlot(layer));
    WCanvas canvas(64, 64);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        // The frame is read before the draw because drawing moves the animation on. At first each
        // of the two frames lasts two draws; after the wrap at the fifth draw frame 0 is shown
        // once, then frame 1 twice again.
        seen.push_back(q.CurrentFrame());
        q.DrawAt(&canvas, 32, 40);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 0, 1, 1, 0}));
    // The alternative set gives the same figure its body and tinted hair.
    SetAlternativeModelSet(true);
    PreviewFigure alt;
    Setup(alt);
    // The tint is set between Setup, which resets the figure, and LoadAppearance, which applies it
    // to the hair's palette copy.
    alt.tint[5] = 0x808080;
    alt.LoadAppearance();
    EXPECT_EQ(LayerPath(alt.figure, 0), "char/b0002/99/01/01");
    EXPECT_EQ(LayerPath(alt.figure, 5), "char/h0002/99/01");
    EXPECT_EQ(alt.figure.LayerPalette(5)[1], (16 << 11) | (32 << 5) | 16);
}

TEST_F(PreviewFigureTest, DirectionsMirrorAndTheFirstLayerInOrderLiesInFront) {
    TempDir dir;
    WriteSamplePacks(dir);
    ScopedCwd cwd(dir.path());
    PreviewFigure p;
    Setup(p);
    p.LoadAppearance();
    p.figure.tcp[1] = nullptr;  // the body alone
    p.direction = 0;
    WCanvas canvas(64, 32);
    p.DrawAt(&canvas, 20, 10);
    // In this direction the figure lies to the left of the point it is drawn at, so x = 18 is
    // covered and x = 20 is empty. The mirrored direction below swaps the two.
    EXPECT_EQ(canvas.GetPixel(18, 10), kRed);
    EXPECT_EQ(canvas.GetPixel(19, 8), kRed);
    EXPECT_EQ(canvas.GetPixel(20, 10), 0);
    p.direction = 6;  // the mirror of stored direction 0
    // A fresh canvas is needed, as the pixels of the first draw would hide that x = 18 is now
    // empty.
    WCanvas mirrored(64, 32);
    p.DrawAt(&mirrored, 20, 10);
    EXPECT_EQ(mirrored.GetPixel(18, 10), 0);
    EXPECT_EQ(mirrored.GetPixel(20, 10), kRed);
    // Without a draw-order table the classic figure keeps 0..9: the body lies in front.
    PreviewFigure w;
    Setup(w);
    // Direction 7 is one where a mounted figure has layer 1 first. This figure has no mount, so
    // the body must still come out on top.
    w.direction = 7;
    w.LoadAppearance();
    WCanvas both(64, 32);
    w.DrawAt(&both, 40, 20);
    EXPECT_EQ(both.GetPixel(38, 20), kRed);
    // Taking the body away uncovers the weapon at the same pixel, which shows that it was drawn
    // there and covered, and not just missing.
    w.figure.tcp[0] = nullptr;
    WCanvas weaponOnly(64, 32);
    w.DrawAt(&weaponOnly, 40, 20);
    EXPECT_EQ(weaponOnly.GetPixel(38, 20), kBlue);
}

TEST_F(PreviewFigureTest, MissingPacksAndKindsAboveTwoDrawNothing) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    WCanvas canvas(32, 32);
    for (bool alternative : {false, true}) {
        SetAlternativeModelSet(alternative);
        // Two models have no pack in this folder, 0 is no model, and the last number is far
        // outside the known range. Each must end with serverId -1 and no layers.
        for (int32_t model : {10002, 11006, 0, 2000000000}) {
            PreviewFigure p;
            Setup(p);
            p.model = model;
            p.LoadAppearance();
            EXPECT_EQ(p.serverId, -1) << model;
            EXPECT_TRUE(p.figure.LayersEmpty());
            // Drawing a figure that could not be loaded, and drawing on no canvas, must both
            // return without effect.
            p.DrawAt(&canvas, 16, 16);
            p.DrawAt(nullptr, 16, 16);
        }
    }
    canvas.Clear(0x1234);
    EXPECT_EQ(canvas.GetPixel(15, 15), 0x1234);
    SetAlternativeModelSet(false);
    TempDir withPacks;
    WriteSamplePacks(withPacks);
    ScopedCwd inPacks(withPacks.path());
    PreviewFigure p;
    Setup(p);
    p.kind = 3;
    p.LoadAppearance();
    WCanvas hidden(32, 32);
    p.DrawAt(&hidden, 16, 16);
    // Clear leaves a drawn pixel as it is and fills an untouched one, as the pair of checks here
    // shows. A pixel that takes the fill colour was therefore not drawn on.
    hidden.Clear(0x1234);
    EXPECT_EQ(hidden.GetPixel(15, 16), 0x1234);
    // Nothing but the kind changes between the two draws and LoadAppearance is not called again,
    // so the figure was loaded all along and the kind alone kept it hidden.
    p.kind = 2;
    WCanvas shown(32, 32);
    p.DrawAt(&shown, 16, 16);
    shown.Clear(0x1234);
    EXPECT_NE(shown.GetPixel(15, 16), 0x1234);
}

TEST_F(PreviewFigureTest, EvictedAnimationReloadsOnTheNextDraw) {
    TempDir dir;
    ZipMembers members;
    for (int i = 0; i < kAnimationCacheSlots; ++i)
        members.push_back({"fill/" + std::to_string(i) + ".tcp", FiveDirections({kAppearanceGreen, kAppearanceGreen}, 1)});
    dir.Write("fill.dat", StoredZip(members));
    WriteSamplePacks(dir);
    ScopedCwd cwd(dir.path());
    PreviewFigure p;
    Setup(p);
    p.LoadAppearance();
    ASSERT_FALSE(p.figure.LayersStale());
    ASSERT_EQ(WFile::OpenDataFile("fill.dat"), 0);
    // Five frames take the preview's slot out of the two-frame guard. The fill uses the counter
    // itself as its tick, so the slots it takes are guarded in turn.
    g_GameFrameCounter += 5;
    for (int i = 0; i < kAnimationCacheSlots; ++i)
        ASSERT_GE(AcquireTcpAnimation(("fill/" + std::to_string(i)).c_str(), static_cast<int32_t>(g_GameFrameCounter)),
                  0)
            << i;
    WFile::CloseDataFile("fill.dat");
    EXPECT_TRUE(p.figure.LayersStale());
    // The counter moves on once more so that the reload inside DrawAt can find a slot; directly
    // after the fill the cache would be full.
    g_GameFrameCounter += 5;
    const int reloads = p.reloads;
    WCanvas canvas(64, 32);
    p.direction = 0;
    p.DrawAt(&canvas, 40, 20);
    // Exactly one reload must happen within the draw, and the pixel below shows that the same call
    // already draws with the new layers.
    EXPECT_EQ(p.reloads, reloads + 1);
    EXPECT_FALSE(p.figure.LayersStale());
    EXPECT_EQ(canvas.GetPixel(38, 20), kRed);
}

TEST_F(AppearanceTest, CorruptOrTruncatedPacksLeaveEmptyLayersOrTheFallback) {
    const std::string good = FiveDirections({kRed, kBlue}, 3);
    // The seed is fixed, so each run damages the same bytes and a failing round can be repeated.
    std::mt19937 rng(1717);
    WCanvas canvas(64, 64);
    for (int round = 0; round < 240; ++round) {
        std::string bad = good;
        // The kind of damage goes by round % 4 and the model set by round % 2. Changed bytes and
        // header words therefore meet the classic set, cut files and changed frame offsets the
        // alternative one.
        switch (round % 4) {
            case 0:  // a few bytes changed
                for (int k = 0; k < 1 + static_cast<int>(rng() % 6); ++k)
                    bad[rng() % bad.size()] = static_cast<char>(rng());
                break;
            case 1:  // cut short
                // The new length is below the old one and may be 0, so an empty member is covered
                // too.
                bad.resize(rng() % bad.size());
                break;
            case 2:  // a header word changed
                bad[4 + rng() % 8] = static_cast<char>(rng());
                break;
            default:  // a frame offset changed
                bad[520 + rng() % 40] = static_cast<char>(rng());
                break;
        }
        // The member names are the same in each round. Without emptying the cache a later round
        // would be served from an earlier one and its own damaged packs would not be read.
        ReleaseAnimationCache();
        SetAlternativeModelSet(round % 2 == 1);
        TempDir dir;
        Packs packs;
        for (const char* m : {"char/c10002/99/01", "char/w10000/01/01", "char/b0002/99/01/01", "char/b0002/99/01/02",
                              "char/h0002/99/01", "char/99/1201/01"})
            packs.Add(m, bad);
        // The last fallback of each set is kept intact, figure 53 for the classic and figure 0 for
        // the alternative one. The check that the monster has a body depends on both.
        packs.Add("char/99/0053/01", good);
        packs.Add("char/99/000000/01", good);
        packs.WriteTo(dir);
        // Now and then a pack that is not a zip at all.
        if (round % 40 == 0) dir.Write("char/p0100.dat", bad.substr(0, bad.size() / 2));
        ScopedCwd cwd(dir.path());
        Person monster;
        AppearanceLook l;
        l.cloth = 99, l.hair = 1201;
        Dress(monster, l);
        monster.LoadAppearance();
        ASSERT_TRUE(monster.HasLayer(0));  // its own figure or the fallback one
        Person player;
        l = {};
        l.cloth = 10002, l.weapon = 61;
        Dress(player, l);
        // All the members the player could use carry the damage, so it may end with no layer at
        // all; nothing is asserted about it beyond getting through the draws.
        player.LoadAppearance();
        PreviewFigure preview;
        preview.Reset();
        preview.serverId = 7, preview.model = 10002, preview.kind = 2;
        preview.direction = static_cast<int32_t>(rng() % 8);
        preview.LoadAppearance();
        for (int d = 0; d < 3; ++d) preview.DrawAt(&canvas, 32, 60);
        // The pictures are not compared. A damaged animation that was still accepted may show
        // anything, but drawing it in each of the eight directions has to return.
        for (int dir8 = 0; dir8 < 8; ++dir8) {
            DrawFigureLayers(&canvas, player, 32, 60, dir8, dir8);
            DrawFigureLayers(&canvas, monster, 32, 60, dir8, 100);
        }
        // Whatever the damage, a preview left without layers must also have given up its serverId,
        // as it does when its packs are missing.
        if (preview.figure.LayersEmpty()) { EXPECT_EQ(preview.serverId, -1); }
    }
    ReleaseAnimationCache();
}
