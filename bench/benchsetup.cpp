/*
 * Builds the surroundings that benchmarks measure in: a game screen with a filled HUD, a crowd
 * among standing map objects, and figure packs on disk. FrameWorld holds a GameScreen and adds
 * persons and objects to its game's map; GameScreen points process-wide globals at its own
 * members, so one screen at a time can own them. Sprites and zip packs are put together byte by
 * byte with Put16 and Put32. The Prepare and step calls move the state on between frames, and the
 * Load calls count what is there. A figure is dressed first and loaded after, with the packs'
 * folder as working directory.
 */
#include "benchsetup.h"

#include "gamescreen/windowanswers.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/globals.h"
#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/skillbook.h"
#include "game/wingame.h"
#include "model/teamroster.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "world/charorder.h"
#include "world/gamemap.h"
#include "world/mapobjects.h"
#include "world/performcache.h"
#include "world/personaction.h"
#include "world/persondraw.h"

namespace benchsetup {

// Low byte first, as the sprite and zip fields written with it need.
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

namespace {

// Table-driven: the map entry's packs hold some 75 MB.
uint32_t Crc32(const std::string& data) {
    // Built on the first call and kept, so later members pay for the lookups alone.
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // 0u - (c & 1u) is all ones for an odd c and 0 for an even one, so the polynomial goes
            // in without a branch.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    // The loop variable is unsigned: a negative char would spread its sign over the upper bits of
    // the index sum.
    for (unsigned char c : data) crc = table[(crc ^ c) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace

// ---------------------------------------------------------------- game screen

GameScreen::GameScreen(const char* gameDir) {
    // Comes first because the pack paths below are relative to the game folder. The folder is
    // changed for the whole process.
    if (chdir(gameDir) != 0) std::perror("chdir");
    WFile::OpenDataFile("menu/pic.dat");
    WFile::OpenDataFile("menu/main.dat");
    fonts.Create(false);
    g_AppFonts = &fonts;
    hero.Reset();
    std::snprintf(hero.name, sizeof hero.name, "小龙");
    std::snprintf(hero.mapName, sizeof hero.mapName, "新手村");
    hero.level = 42, hero.hp = 300, hero.maxHp = 400, hero.mp = 100, hero.maxMp = 200;
    hero.stateIndex = -1;
    g_HeroData = &hero;
    game = std::make_unique<WinGame>(nullptr, 0, 0, 800, 600);
    g_WinGame = game.get();
    answers = std::make_unique<WindowAnswers>(*game);
    game->Show(true);
    game->hudState.partyPanelShown = 1;
    game->panels.heroPanelMode = 1;
    canvas = std::make_unique<WCanvas>(992, 728);
    canvas->MoveTo(96, 64);
    CreateOwnPerson();
    OwnPerson->id = 1;
    OwnPerson->real_id = 1;
    OwnPerson->cloth = 10002;
    OwnPerson->rankValue = 40;
    // The state records set in Prepare and SelectTarget carry a typeIndex that counts from 0 as
    // well, so they lead to these entries.
    for (int t = 0; t < benchload::kHudHeroStates; ++t) StateTypes().stateId[t] = 810001 + t;
    target = TakeFreePersonSlot();
    target->id = 5000;
    target->real_id = 0;
    target->cloth = 10003;
    target->cType = 130;
    target->iFlag = kPersonOther;
    std::snprintf(target->charname, sizeof target->charname, "史莱姆(12级)");
    SelectTarget(target);
    TeamRoster& roster = game->roster;
    for (int s = 0; s < benchload::kHudPartyMembers; ++s) {
        // Place 3 gets id 1, the id given to the own person above, so the party includes the hero;
        // the others count from 100.
        roster.memberId[s] = s == 3 ? 1 : 100 + s;
        roster.model[s] = 10001 + s;
        roster.gaugeMax[s] = 500;
        roster.profession[s] = 1 + s % 5;
        roster.displayMode[s] = s % 2;
        roster.petId[s] = s % 3 == 0 ? 900 + s : 0;
        roster.petGauge[s] = 40, roster.petGaugeMax[s] = 100;
        std::snprintf(roster.name[s], sizeof roster.name[s], "队员%d", s);
    }
    game->marquee.Queue("【系统】今晚八点城外有怪物攻城，请各位侠士做好准备！");
    game->AddBanner(1, 255, timeGetTime(), "【传闻】有人在城东看见了一只会说话的狐狸。");
    game->AddBanner(1, 255, timeGetTime(), "第二条横幅");

    hero.mapNumber = 100;
    OwnPerson->x = 30;
    OwnPerson->y = 25;
    game->hudState.minimapShown = 1;
    if (game->map) {
        game->map->positionCount = benchload::kHudMinimapPlaces;
        for (int i = 0; i < benchload::kHudMinimapPlaces; ++i) {
            MapPosition& p = game->map->positions[i];
            p.id = 1 + i % 11;
            p.x = 10 + (i * 7) % 50;
            p.y = 10 + (i * 11) % 40;
        }
    }
    for (int i = 0; i < benchload::kHudMinimapMarks; ++i) {
        hero.markers12[i].id = i + 1;
        hero.markers12[i].x = 20 + i * 3;
        hero.markers12[i].y = 15 + i * 2;
    }
    char line[96];
    for (int i = 0; i < benchload::kHudChatLines; ++i) {
        std::snprintf(line, sizeof line, "[世界]侠客%d：第%d句，有人组队去城外打怪吗？", i, i);
        if (game->chat.log) game->chat.log->AddMessage(line, 0);
    }
    std::snprintf(game->hudState.serverNoticeText, sizeof game->hudState.serverNoticeText, "%s", "服务器公告：今晚维护\n请提前下线");
    // Page one of the shortcut slots holds ten skills of the first row.
    skills = &game->skills;
    for (int k = 0; k < benchload::kHudSkills; ++k) {
        // The shortcut and the entry below must carry the same id: shortcut k shows place k + 1 of
        // the first row, which is entries[0][k].
        skills->Shortcut(k)->skillId = 100 + k;
        skills->Shortcut(k)->position = k + 1;
        skills->profession.entries[0][k].id = 100 + k;
        skills->profession.entries[0][k].cooldownSeconds = k % 3;
    }
}

// The globals pointed into this screen; they go with it.
void GameScreen::SelectTarget(Person* p) {
    // Null clears the selection and stops there. For a person, six states are written over the
    // first six records, in two rows by turns, so that a new target brings the same HUD load as
    // the one before.
    target = p;
    SelectedTarget = PersonRef::To(p);
    if (p == nullptr) return;
    p->rankValue = 13;
    for (int t = 0; t < 6; ++t) {
        p->states[t].typeIndex = t;
        p->states[t].topRow = static_cast<uint8_t>(t % 2);
    }
    p->stateCount = 6;
}

// The selection goes before the person table it refers into. A global is cleared just when it
// still points into this screen, so a newer owner is not disturbed. The game is destroyed while
// the packs are open and before the hero and the fonts, which are members and go after this body.
GameScreen::~GameScreen() {
    SelectedTarget = PersonRef{};
    ClearPersonTable();
    if (g_WinGame == game.get()) g_WinGame = nullptr;
    if (g_HeroData == &hero) g_HeroData = nullptr;
    if (g_AppFonts == &fonts) g_AppFonts = nullptr;
    game.reset();
    WFile::CloseDataFile("menu/main.dat");
    WFile::CloseDataFile("menu/pic.dat");
}

// Run before a frame, it keeps the HUD both full and changing. State end times and banner arrivals
// are renewed from the clock, so neither runs out however long the benchmark lasts; the first
// three states stay 5 seconds from their end, the others 500.
void GameScreen::Prepare() {
    const uint32_t now = timeGetTime();
    OwnPerson->stateCount = benchload::kHudHeroStates;
    for (int t = 0; t < benchload::kHudHeroStates; ++t) {
        PersonStateRecord& s = OwnPerson->states[t];
        s.typeIndex = t;
        s.topRow = static_cast<uint8_t>(t % 2);
        s.seconds = 100;
        s.endTime = now + (t < 3 ? 5000 : 500000);
    }
    ++frame;
    // Always below gaugeMax, which is 500: in frame 1, member 2 gets 7 + 74 = 81.
    for (int s = 0; s < benchload::kHudPartyMembers; ++s) game->roster.gauge[s] = (frame * 7 + s * 37) % 500;
    // Runs through 100..399, below the maximum of 400.
    hero.hp = 100 + frame % 300;
    for (BannerEntry& b : game->hudState.banners) b.arrival = now;
    if (!game->marquee.Running()) game->marquee.Queue("【系统】今晚八点城外有怪物攻城！");
}

// Prepare has to run first, as it advances the frame number that the end times depend on.
void GameScreen::PrepareFull() {
    Prepare();
    const uint32_t now = timeGetTime();
    for (int k = 0; k < benchload::kHudSkills; ++k) {
        SkillEntry& e = skills->profession.entries[0][k];
        // The end lies 1000 to 28999 ms ahead, within the 30000 of the cooldown. The places are
        // 2900 apart, so the skills show different remains: in frame 1, skill 2 ends at now +
        // 6897.
        skills->SetCooldown(e, 30000, now + 1000 + static_cast<uint32_t>((frame * 97 + k * 2900) % 28000));
    }
}

// Reads the live objects and not the constants they were filled from, so a part that did not take
// hold shows as a smaller count. The target counts just when it is also the selected person.
HudLoad GameScreen::Load() const {
    HudLoad l;
    for (int s = 0; s < benchload::kHudPartyMembers; ++s) l.partyMembers += game->roster.memberId[s] != 0 ? 1 : 0;
    l.chatLines = game->chat.log ? static_cast<int>(game->chat.log->Lines().size()) : 0;
    l.minimapPlaces = game->map ? game->map->positionCount : 0;
    for (const auto& m : hero.markers12) l.minimapMarks += m.id != 0 ? 1 : 0;
    for (int k = 0; k < benchload::kHudSkills; ++k) l.skillsOnBar += skills->Shortcut(k)->skillId != 0 ? 1 : 0;
    l.heroStates = OwnPerson != nullptr ? OwnPerson->stateCount : 0;
    l.target = target != nullptr && SelectedTarget.Get() == target;
    l.minimapShown = game->hudState.minimapShown != 0;
    l.serverNotice = game->hudState.serverNoticeText[0] != '\0';
    return l;
}

// ---------------------------------------------------------------- frame world

namespace {

// A 48 x 100 figure part: rows top..top + 40 of an upright body, index 1 with a darker
// rim (index 2); the rest transparent. Reference point at the feet (24, 96).
std::string Part(int top) {
    // A row is a skip run (0xC0 | n), a run of pixels (0x40 | n) and a closing 0; a transparent
    // row is the 0 alone. In row 4, if inside the body, half is 10 + 28 % 12 = 14: 10 skipped,
    // then 28 pixels centred on column 24. Callers pass a top of at most 60, so the 40 rows fit
    // into 100.
    constexpr int w = 48, h = 100;
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string r;
        if (y >= top && y < top + 40) {
            const int half = 10 + (y * 7) % 12;
            r += static_cast<char>(0xC0 | (24 - half));
            r += static_cast<char>(0x40 | (2 * half));
            for (int x = 0; x < 2 * half; ++x) r += static_cast<char>(x == 0 || x == 2 * half - 1 ? 2 : 1);
        }
        r += '\0';
        rows.push_back(r);
    }
    std::string s;
    Put32(s, 24);
    Put32(s, 96);
    Put32(s, w);
    Put32(s, h);
    // Row offsets count from the start of the sprite, past its 16 header bytes and the table
    // itself, so the first row is at 416.
    uint32_t at = 16 + 4 * h;
    for (const std::string& r : rows) {
        Put32(s, at);
        at += static_cast<uint32_t>(r.size());
    }
    for (const std::string& r : rows) s += r;
    return s;
}

// A "TCP " member of dirs x frames sprites of w x h, direction by direction, over the
// palette colour(i) gives.
template <typename Colour>
std::string TcpMember(int dirs, int frames, int w, int h, Colour colour, const std::vector<std::string>& sprites) {
    // The sprites must number dirs * frames, since the header states those two and the offset
    // table is sized by the vector.
    std::string s = "TCP ";
    Put16(s, static_cast<uint16_t>(dirs));
    Put16(s, static_cast<uint16_t>(frames));
    Put16(s, static_cast<uint16_t>(w));
    Put16(s, static_cast<uint16_t>(h));
    for (int i = 0; i < 256; ++i) Put16(s, colour(i));
    // Sprite offsets count from the palette, which starts at byte 12, and not from the start of
    // the member. With 64 sprites the first offset is 512 + 256 = 768, which is byte 780.
    uint32_t at = static_cast<uint32_t>(512 + 4 * sprites.size());
    for (const std::string& sp : sprites) {
        Put32(s, at);
        at += static_cast<uint32_t>(sp.size());
    }
    for (const std::string& sp : sprites) s += sp;
    return s;
}

// A TCP of dirs x frames 48 x 100 sprites over an empty palette.
std::string Tcp(int dirs, int frames, const std::vector<std::string>& sprites) {
    return TcpMember(dirs, frames, 48, 100, [](int) { return uint16_t{0}; }, sprites);
}

// Fills a slot that belongs to this world and not to the animation cache. A person that uses it
// must store the same serial in counts, as SetPersons does.
void LoadSlot(AnimationCacheSlot& slot, const std::string& tcp, int32_t serial) {
    slot.animation = std::make_unique<TcpAnimation>();
    slot.animation->LoadFromMemory(reinterpret_cast<const uint8_t*>(tcp.data()), tcp.size());
    slot.serial = serial;
}

constexpr int32_t kStandingSerial = 9, kSteppingSerial = 10;

// The scene pass's rows and columns (scenedraw.cpp) in view of the 992 x 728 canvas; row 1
// is left out, as the pass draws its cells a second time as row -1.
constexpr int kObjectRowFirst = 2, kObjectRowLast = 44, kObjectColFirst = 0, kObjectColLast = 14;

// The remainder of a negative odd number is -1 in C++; this gives 1 for it, so that odd rows are
// treated alike on both sides of 0.
int Mod2(int v) { return ((v % 2) + 2) % 2; }

}  // namespace

FrameWorld::FrameWorld(const char* gameDir) : screen(gameDir) {
    dc = std::make_unique<WDC>(800, 600);
    for (int l = 0; l < Person::kLayers; ++l) {
        // The standing set has a single picture per layer, each layer's body 6 rows lower than the
        // one before.
        LoadSlot(layers[l], Tcp(1, 1, {Part(l * 6)}), kStandingSerial);
        // Each pose its own picture: the body part shifted by the pose.
        std::vector<std::string> poses;
        for (int d = 0; d < benchload::kFigureDirections; ++d)
            for (int f = 0; f < benchload::kFigureFrames; ++f) poses.push_back(Part(l * 6 + (d + f) % 7));
        LoadSlot(steppingLayers[l], Tcp(benchload::kFigureDirections, benchload::kFigureFrames, poses), kSteppingSerial);
    }
    OwnPerson->weapon = 60;
    OwnPerson->is_player = 2;
    OwnPerson->x = OwnPerson->end_x = kHeroX;
    OwnPerson->y = OwnPerson->end_y = kHeroY;
    std::snprintf(OwnPerson->charname, sizeof OwnPerson->charname, "%s", "小龙");
    // Filed after the position is set, so that the map holds the person under its final cell.
    FilePersonInMap(OwnPerson, 1);
    OwnPerson->LoadAppearance();
    // PlaceObjects counts its cells from the view tile, so the view is centred first.
    screen.game->map->SetViewCenter(kHeroX, kHeroY);
    PlaceObjects();
    screen.game->frame.scene.updatePersons = 0;
}

// The persons drawn with this world's layers go before the layers do.
FrameWorld::~FrameWorld() {
    SetPersons(0);
    UnfilePersonFromMap(OwnPerson);
}

// One standing object on every cell of a block of the scene's rows and columns that lies
// in view, the five standing images of group 1 in turn; the map's own standing objects in
// the scene's rows go first, so that the count is ours.
void FrameWorld::PlaceObjects() {
    GameMap& map = *screen.game->map;
    for (int row = 106; row >= -30; --row)
        for (int col = 23; col >= -10; --col) {
            // Two rows make one step right and up on the map, and an odd row one more to the
            // right: row 5, column 2 is 5 tiles right of the view tile and level with it. row / 2
            // rounds towards 0, so rows -1 and 1 meet on the same cells.
            const int tx = map.viewTileX + row / 2 + Mod2(row) + col, ty = map.viewTileY - row / 2 + col;
            if (tx < 0 || ty < 0 || tx >= map.w || ty >= map.h) continue;
            const int32_t code = map.GetObjectCell(tx, ty);
            const MapObjectRecord* r = g_MapObjectImages->Record(ObjectCodeGroup(code), ObjectCodeIndex(code));
            // Group and index sit in the low 16 bits; clearing just those removes the object and
            // keeps the bits above.
            if (ObjectCodeGroup(code) != 0 && r != nullptr && !r->flat) map.SetObjectCell(tx, ty, code & ~0xFFFF);
        }
    for (int i = 1; i <= 5; ++i) g_MapObjectImages->Acquire(1, i, 1, 0, 0, MapObjectImages::kPreload);
    int placed = 0;
    for (int row = kObjectRowFirst; row <= kObjectRowLast && placed < benchload::kFrameObjects; ++row) {
        for (int col = kObjectColFirst; col <= kObjectColLast && placed < benchload::kFrameObjects; ++col) {
            const int p = Mod2(row);
            // Not held against the map's edges here: the block reaches 36 tiles right of the view
            // tile, 22 above and 13 below, so the view centre needs that much room. No two pairs
            // of row and column give the same cell, so placed is a true count.
            const int tx = map.viewTileX + row / 2 + p + col, ty = map.viewTileY - row / 2 + col;
            // The eighth object (placed = 7) gets index 3 of group 1: 3072 + 16 = 3088.
            map.SetObjectCell(tx, ty, (1 + placed % 5) << 10 | 1 << 4);
            ++placed;
        }
    }
}

void FrameWorld::SetPersons(int n, Poses kind) {
    // Asked again for the same crowd, it keeps the persons and the step they have reached.
    if (persons == n && poses == kind) return;
    // Unfiled and unlinked from the layers before deletion.
    for (Person*& p : PersonTable) {
        if (p == nullptr || p == OwnPerson) continue;
        UnfilePersonFromMap(p);
        for (auto& t : p->tcp) t = nullptr;
        delete p;
        p = nullptr;
    }
    // The old target was among the persons just deleted, so the selection is dropped before new
    // ones are made.
    screen.SelectTarget(nullptr);
    Person* first = nullptr;
    // Acquired once here and shared by the persons that show effects below.
    const int32_t effectFront = AcquirePerformAnimation(820007);
    const int32_t effectBack = AcquirePerformAnimation(820008);
    for (int i = 0; i < n; ++i) {
        Person* p = TakeFreePersonSlot();
        p->id = 100 + i;
        p->iFlag = kPersonOther;
        p->cloth = 99;
        p->hair = 1201;
        p->is_player = i % 3 == 0 ? 2 : 0;
        p->cType = static_cast<uint8_t>(i % 3 == 0 ? 5 : 130);
        p->life = 10 + i % 40;
        // A block of 20 x 20 cells round the hero; person 400 would start again on the first cell,
        // so larger crowds stand on top of each other.
        p->x = p->end_x = kHeroX - 10 + i % 20;
        p->y = p->end_y = kHeroY - 10 + (i / 20) % 20;
        std::snprintf(p->charname, sizeof p->charname, "路人%d", i);
        AnimationCacheSlot* const slots = kind == Poses::kStepping ? steppingLayers : layers;
        for (int l = 0; l < Person::kLayers; ++l) {
            // The whole crowd shares this world's slots, so no person owns its animation. counts
            // takes the slot's serial along with the pointer; the two have to match.
            p->tcp[l] = &slots[l];
            p->counts[l] = slots[l].serial;
            p->order[l] = l;
            // Colours 1 and 2 are the two that Part draws with. i makes them differ between
            // neighbours, and the bits of 0x0821 keep them from being 0: layer 0, colour 1 of
            // person 0 is 0x2104 | 0x0821 = 0x2925.
            for (int c = 1; c < 3; ++c) p->MutablePalette(l)[c] = static_cast<uint16_t>((l * 0x1863 + c * 0x2104 + i) | 0x0821);
        }
        if (i % 10 == 0) {
            std::snprintf(p->speechText, sizeof p->speechText, "%s", "大家好，一起去打怪吧");
            p->speechTimer = 1;
            // Laid out after the text is in place, as it works on the person's speechText.
            LayoutSpeechText(*p);
        }
        if (i % 7 == 0) {
            p->magic[0] = effectFront, p->mflag[0] = 2, p->mcount[0] = 3, p->effectLayer[0] = 2;
            p->magic[1] = effectBack, p->mflag[1] = 2, p->mcount[1] = 3, p->effectLayer[1] = 0;
        }
        FilePersonInMap(p, 1);
        if (i == 0) first = p;
    }
    // The HUD's target is one of the crowd.
    screen.SelectTarget(first);
    persons = n;
    poses = kind;
    step = 0;
}

// Person i is i steps ahead of the first, so one frame shows many poses. With 8 frames and 8
// directions, step 10 gives person 3 the sum 13: frame 5 of direction 1. It suits
// Poses::kStepping, whose layers hold that many pictures; the standing ones hold one.
void FrameWorld::StepPoses() {
    constexpr int frames = benchload::kFigureFrames, dirs = benchload::kFigureDirections;
    int i = 0;
    for (Person* p : PersonTable) {
        if (p == nullptr || p == OwnPerson) continue;
        p->cur_frame = (step + i) % frames;
        p->cur_dir = ((step + i) / frames) % dirs;
        ++i;
    }
    ++step;
}

// Reports the weakest figure: the least layers, directions and frames found on a person, with 0
// for a layer without an animation. It also draws, so it leaves its traces on the canvas and in
// the scene's counters.
FrameLoad FrameWorld::Load() {
    FrameLoad l;
    l.minLayers = Person::kLayers;
    l.minDirections = l.minFrames = 1 << 15;
    for (Person* p : PersonTable) {
        if (p == nullptr || p == OwnPerson) continue;
        ++l.persons;
        int shown = 0;
        for (int i = 0; i < Person::kLayers; ++i) {
            shown += p->HasLayer(i) ? 1 : 0;
            const TcpAnimation* a = p->tcp[i] != nullptr ? p->tcp[i]->animation.get() : nullptr;
            l.minDirections = std::min(l.minDirections, a != nullptr ? int{a->dirCount} : 0);
            l.minFrames = std::min(l.minFrames, a != nullptr ? int{a->framesPerDir} : 0);
        }
        l.minLayers = std::min(l.minLayers, shown);
    }
    // Without persons the minima still hold their large starting values, so they are set to 0.
    if (l.persons == 0) l.minLayers = l.minDirections = l.minFrames = 0;
    // Distinct cells: the scene's rows -1 and 1 pass the same cells.
    const GameMap& map = *screen.game->map;
    std::set<std::pair<int, int>> cells;
    for (int row = 106; row >= -30; --row)
        for (int col = 23; col >= -10; --col) {
            const int tx = map.viewTileX + row / 2 + Mod2(row) + col, ty = map.viewTileY - row / 2 + col;
            if (tx < 0 || ty < 0 || tx >= map.w || ty >= map.h) continue;
            const int32_t code = map.GetObjectCell(tx, ty);
            const MapObjectRecord* r = g_MapObjectImages->Record(ObjectCodeGroup(code), ObjectCodeIndex(code));
            if (ObjectCodeGroup(code) != 0 && r != nullptr && !r->flat) cells.insert({tx, ty});
        }
    l.objectsPlaced = static_cast<int>(cells.size());
    WinGame& g = *screen.game;
    g.Draw(screen.canvas.get());
    // The counting pass on a frame of its own, as the benchmark's frames: in the frame just
    // drawn every object lies behind the ground and is passed over.
    screen.canvas->EndFrame();
    g.DrawFrameWorld(screen.canvas.get());
    l.objectsDrawn = g.frame.scene.objectsDrawn;
    l.objectsCulled = g.frame.scene.objectsCulled;
    l.personsDrawn = g.frame.scene.personsDrawn;
    return l;
}

// ---------------------------------------------------------------- figure packs

std::string FigureMember(int dirs, int frames, int w, int h, int cover, uint32_t seed) {
    // Sprites are made direction by direction, the order TcpMember expects. The seed enters both
    // pixels and palette, so two members of one size still differ in their bytes.
    std::vector<std::string> sprites;
    for (int d = 0; d < dirs; ++d) {
        for (int f = 0; f < frames; ++f) {
            std::string rows;
            std::vector<uint32_t> offsets;
            for (int y = 0; y < h; ++y) {
                offsets.push_back(static_cast<uint32_t>(16 + 4 * h + rows.size()));
                // The silhouette widens and narrows down the figure, and sways by frame.
                const int swing = (y * 5 + f * 3 + d) % 17 - 8;
                // With w = 80 and cover = 40 the middle is 32 and the swing -8..8, so widths run
                // from 24 to 40. The clamp keeps a wide swing inside the row.
                const int width = std::clamp(w * cover / 100 + swing, 0, w);
                int skip = (w - width) / 2;
                // A run's length has six bits, so a longer gap is split: 70 becomes 63 and 7. What
                // is left on the right needs no run, as the closing 0 ends the row.
                while (skip > 0) {
                    const int n = std::min(63, skip);
                    rows += static_cast<char>(0xC0 | n);
                    skip -= n;
                }
                for (int x = 0; x < width; x += 63) {
                    const int n = std::min(63, width - x);
                    rows += static_cast<char>(0x40 | n);
                    // Pixel values are 1..254, never 0, and neighbours in a run differ.
                    for (int k = 0; k < n; ++k)
                        rows += static_cast<char>(1 + (static_cast<uint32_t>(x + k + y * 3 + f * 11 + d * 29) + seed) % 254);
                }
                rows += '\0';
            }
            std::string s;
            Put32(s, static_cast<uint32_t>(w / 2));
            Put32(s, static_cast<uint32_t>(h - 4));
            Put32(s, static_cast<uint32_t>(w));
            Put32(s, static_cast<uint32_t>(h));
            for (uint32_t o : offsets) Put32(s, o);
            sprites.push_back(s + rows);
        }
    }
    return TcpMember(dirs, frames, w, h, [seed](int i) { return static_cast<uint16_t>(i * 257 + seed); }, sprites);
}

void WriteStoredPack(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
    // A zip archive with stored members: a local header and the data for each, then the central
    // directory that repeats the headers with their offsets, then the end record. Everything is
    // built in memory with 32-bit sizes and 16-bit counts, so a pack must stay below 4 GB and
    // 65536 members.
    std::string zip, central;
    for (const auto& [name, data] : members) {
        // The offset is taken before the local header is appended, as the directory has to point
        // at that header and not at the data.
        const uint32_t offset = static_cast<uint32_t>(zip.size()), crc = Crc32(data);
        const uint32_t size = static_cast<uint32_t>(data.size());
        const uint16_t nameLength = static_cast<uint16_t>(name.size());
        Put32(zip, 0x04034b50);
        // Method 0 means stored, which is why the size is written twice below, packed and unpacked
        // alike. The time and date are fixed, so the same members give the same file.
        for (uint16_t v : {20, 0, 0, 0, 0x21}) Put16(zip, v);
        Put32(zip, crc), Put32(zip, size), Put32(zip, size), Put16(zip, nameLength), Put16(zip, 0);
        zip += name + data;
        Put32(central, 0x02014b50);
        for (uint16_t v : {20, 20, 0, 0, 0, 0x21}) Put16(central, v);
        Put32(central, crc), Put32(central, size), Put32(central, size);
        for (uint16_t v : {nameLength, uint16_t{0}, uint16_t{0}, uint16_t{0}, uint16_t{0}}) Put16(central, v);
        Put32(central, 0), Put32(central, offset);
        central += name;
    }
    const uint32_t centralOffset = static_cast<uint32_t>(zip.size());
    zip += central;
    Put32(zip, 0x06054b50);
    const uint16_t count = static_cast<uint16_t>(members.size());
    for (uint16_t v : {uint16_t{0}, uint16_t{0}, count, count}) Put16(zip, v);
    Put32(zip, static_cast<uint32_t>(central.size())), Put32(zip, centralOffset), Put16(zip, 0);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A half-written pack would falsify the measurements, so a failure ends the program. The
    // folder has to exist already, as fopen does not create it.
    if (f == nullptr || std::fwrite(zip.data(), 1, zip.size(), f) != zip.size()) std::abort();
    std::fclose(f);
}

namespace {

// The sprite size of each layer's part (layer order 0..9) and the share of a row it covers.
struct PartSize {
    int w, h, cover;
};
constexpr PartSize kPartSizes[Person::kLayers] = {
    {80, 112, 40},   // 0 upper body
    {80, 96, 35},    // 1 weapon part
    {112, 112, 60},  // 2 weapon glow
    {64, 64, 40},    // 3 weapon part's tinted layer
    {40, 64, 40},    // 4 quiver
    {48, 48, 50},    // 5 hair
    {64, 64, 45},    // 6 lower body
    {72, 96, 30},    // 7 bow
    {80, 96, 40},    // 8 cape (the tenth layer)
    {32, 32, 50},    // 9 face
};

// The standing and walking animations of the alternative set, as the loader names them.
constexpr int kStand = 1, kWalk = 2;

// The ten members of a look's animation a, in layer order.
std::vector<std::string> MembersOf(const FigureLook& l, int a) {
    // Look 0 has cloth 10002 and weapon 61, so s is 2 and t is 100: its standing body is
    // char/b0002/99/01/01 and its weapon part char/p0100/01/01. Hair and face are numbered by s as
    // well. The names carry no extension; the constructor adds .tcp when it packs them.
    const int s = l.cloth - 10000, t = (l.weapon - 60) * 100;
    std::vector<std::string> m(Person::kLayers);
    char path[64];
    std::snprintf(path, sizeof path, "char/b%04d/99/%02d/01", s, a), m[0] = path;
    std::snprintf(path, sizeof path, "char/p%04d/%02d/%02d", t, a, l.weaponLevel), m[1] = path;
    std::snprintf(path, sizeof path, "char/p%04d/%02d/00/%d", t, a, l.weaponLight), m[2] = path;
    std::snprintf(path, sizeof path, "char/p%04d/%02d/00/02", t, a), m[3] = path;
    std::snprintf(path, sizeof path, "char/e%04d/99/%02d/01", l.equipment2, a), m[4] = path;
    std::snprintf(path, sizeof path, "char/h%04d/99/%02d", s, a), m[5] = path;
    std::snprintf(path, sizeof path, "char/b%04d/99/%02d/02", s, a), m[6] = path;
    std::snprintf(path, sizeof path, "char/e%04d/99/%02d/02", l.equipment, a), m[7] = path;
    std::snprintf(path, sizeof path, "char/b%04d/99/%02d/03", s, a), m[8] = path;
    std::snprintf(path, sizeof path, "char/f%04d/99/%02d", s, a), m[9] = path;
    return m;
}

std::string PackOf(const std::string& member) {
    // Cuts at the second slash: char/b0002/99/01/01 belongs to char/b0002.dat.
    const size_t second = member.find('/', member.find('/') + 1);
    return member.substr(0, second) + ".dat";
}

}  // namespace

FigurePacks::FigurePacks() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zvfigures-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    folder_ = tmpl;
    // Pack names begin with char/, and WriteStoredPack needs that folder in place.
    std::filesystem::create_directories(folder_ + "/char");
    // Look i: body set, hair and face of its own; one of 40 weapon-part looks and glows
    // of its own; the bows and the tinted weapon layer shared as the loaders name them.
    for (int i = 0; i < benchload::kMapEntryLooks; ++i) {
        FigureLook l;
        const int s = 2 + i;
        l.cloth = 10000 + s;
        // Weapon and level repeat together after 42 looks and weapon and light never do, so 40
        // looks get 40 weapon parts and glows of their own. Look 17 has weapon 63, level 4 and
        // light 6.
        l.weapon = 61 + i % 3;
        l.weaponLevel = 1 + i % 14;
        l.weaponLight = 1 + i / 3;
        l.equipment = 7 + i % 2;
        l.equipment2 = 7 + (i / 2) % 2;
        l.face = s;
        l.members = MembersOf(l, kStand);
        if (i == 0) l.walking = MembersOf(l, kWalk);
        l.tenthLayer = l.members[8];
        looks_.push_back(std::move(l));
    }
    // Every distinct member once, grouped into the pack the loaders open for it.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> packs;
    uint32_t seed = 1;
    std::vector<std::pair<int, std::string>> wanted;
    for (const FigureLook& l : looks_)
        for (int layer = 0; layer < Person::kLayers; ++layer) wanted.emplace_back(layer, l.members[static_cast<size_t>(layer)]);
    // Walking members are needed for look 0 alone. Layer 8 is left out, since LoadTenLayers
    // attaches the standing cape whatever the action.
    for (int layer = 0; layer < Person::kLayers; ++layer)
        if (layer != 8) wanted.emplace_back(layer, looks_[0].walking[static_cast<size_t>(layer)]);
    for (const auto& [layer, m] : wanted) {
        // A size other than 0 means the member was made before, which is how names shared between
        // looks are written once.
        if (MemberBytes(m) != 0) continue;
        const PartSize& size = kPartSizes[layer];
        std::string data = FigureMember(benchload::kFigureDirections, benchload::kFigureFrames, size.w, size.h,
                                        size.cover, seed++);
        // The size is noted before the data is moved into its pack further down.
        members_.emplace_back(m, data.size());
        const std::string pack = PackOf(m);
        auto it = std::find_if(packs.begin(), packs.end(), [&](const auto& p) { return p.first == pack; });
        if (it == packs.end()) it = packs.insert(packs.end(), {pack, {}});
        it->second.emplace_back(m + ".tcp", std::move(data));
    }
    for (const auto& [pack, members] : packs) {
        WriteStoredPack(folder_ + "/" + pack, members);
        packs_.push_back(pack);
    }
}

FigurePacks::~FigurePacks() {
    // With an error code remove_all reports a failure there and does not throw, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// 0 stands for an unknown name; the constructor uses that to find members not made yet.
size_t FigurePacks::MemberBytes(const std::string& member) const {
    for (const auto& [name, bytes] : members_)
        if (name == member) return bytes;
    return 0;
}

size_t FigurePacks::TotalBytes() const {
    size_t total = 0;
    for (const auto& m : members_) total += m.second;
    return total;
}

void FigurePacks::Dress(Person& p, const FigureLook& l) {
    // Reset first, so that nothing of an earlier look stays behind. This sets the fields alone;
    // the layers come with LoadTenLayers.
    p.Reset();
    p.id = 9;
    p.iFlag = kPersonOther;
    p.cloth = l.cloth;
    p.weapon = l.weapon;
    p.weaponlevel = l.weaponLevel;
    p.weaponlight = l.weaponLight;
    p.equipmentId = l.equipment;
    p.equipment2Id = l.equipment2;
    p.faceId = l.face;
    p.layerTint[3] = l.tint3;
    // Standing, the animation whose members FigureLook::members lists.
    p.action = 1;
}

// Pack and member names are relative, so the working folder must be Folder() when this runs.
void FigurePacks::LoadTenLayers(Person& p, const FigureLook& l) {
    p.LoadAppearance();
    // No look of the loaders takes more than nine layers: the cape comes on its own.
    KeepCharPack(PackOf(l.tenthLayer).c_str());
    // Layer 8 is the cape's place in the order of MembersOf, so Shown can be compared with the
    // look's members.
    p.AttachLayer(8, l.tenthLayer.c_str(), p.if_blit);
}

std::vector<std::string> FigurePacks::Shown(const Person& p) {
    std::vector<std::string> out;
    // A missing layer gives an empty string and is not left out, so entry i stays layer i and a
    // gap shows as a difference.
    for (int i = 0; i < Person::kLayers; ++i) out.push_back(p.HasLayer(i) ? AnimationSlotPath(p.LayerSlot(i)) : "");
    return out;
}

}  // namespace benchsetup
