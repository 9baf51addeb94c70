#pragma once
// What the benchmarks build before they time anything, shared by the benchmark programs
// and the load test: the loads their headers state live here, once, and every setup
// reports what it really built, so that a stated load that is not built fails the test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/appfonts.h"
#include "model/herodata.h"
#include "world/appearance.h"
#include "world/person.h"

class ChatLogBox;
class EmoteTable;
class GameMap;
class WinGame;
struct WindowAnswers;
class WCanvas;
class WDC;
class SkillBook;

namespace benchload {

// bench_frame and bench_hud: the game screen.
constexpr int kFramePersons = 400;     // the crowded frame
constexpr int kFrameFewPersons = 100;  // the quieter one
constexpr int kFrameLayers = Person::kLayers;
constexpr int kFrameObjects = 640;     // standing objects placed and drawn
constexpr int kHudPartyMembers = 12;
constexpr int kHudChatLines = 40;
constexpr int kHudMinimapPlaces = 40;
constexpr int kHudMinimapMarks = 10;
constexpr int kHudSkills = 10;
constexpr int kHudHeroStates = 10;

// bench_appearance: the figures.
constexpr int kFigureLayers = Person::kLayers;  // the cold appearance
constexpr int kMapEntryPersons = 400;
constexpr int kMapEntryLooks = 40;
constexpr int kMapEntryMembers = 287;  // distinct members of the 40 looks
constexpr int kMapEntryPacks = 125;
constexpr int kFigureDirections = 8;
constexpr int kFigureFrames = 8;
// Every layer member between these sizes: figure packs' sizes, not the sample's 10-17 KB.
constexpr size_t kFigureFileMinBytes = 20 * 1024;
constexpr size_t kFigureFileMaxBytes = 640 * 1024;

// bench_frame's all-windows frame: the lists of the trade, social and guide windows, each
// at its cap, filled through the records the server sends them.
constexpr int kWindowFriends = 50;          // the friend rows that show a card
constexpr int kWindowStrangers = 200;       // FriendWnd::kStrangerLimit
constexpr int kWindowBlacklist = 50;        // FriendWnd::kBlacklistLimit
constexpr int kWindowTribeMembers = 200;    // OrgWnd::kMembers
constexpr int kWindowTribeApplicants = 30;  // OrgWnd::kApplicants
constexpr int kWindowTribeTable = 200;      // CheckOrgStateWnd::kRows
constexpr int kWindowConsignRows = 1000;    // ConsignWnd::kMaxRows
constexpr int kWindowShopGoods = 24;        // ShopWnd::kGoods
constexpr int kWindowStorageSlots = 24;     // PawnWnd::kSlots, the page shown
constexpr int kWindowStoragePages = 16;     // PawnWnd::kMaxPages
constexpr int kWindowMallRows = 256;        // every catalogue: a row per item index
constexpr int kWindowMasters = 1000;        // relationlist::kMaxEntries
constexpr int kWindowRookies = 1000;
constexpr int kWindowCandidates = 20;       // CompeteWnd::kMaxCandidates
constexpr int kWindowGourdClaims = 1000;    // GourdListWnd::kMaxEntries
constexpr int kWindowTribesListed = 100;    // LookOrgWnd::kRows, and the visit list's
constexpr int kWindowLootMembers = 12;      // DistributeWnd::kMembers: the HUD's party
constexpr int kWindowQuestEntries = 250;    // QuestWnd::kTabSlots, both tabs
// A log view keeps one line fewer than its ring's slots: the end slot is the line filling.
constexpr int kWindowSystemLines = 199;     // SysMsgWnd::kViewLines - 1, every tab
constexpr int kWindowChatLines = 299;       // ChatWnd::kLines - 1

// bench_fonts_chat: the chat panel.
constexpr int kChatPanelLines = 40;       // chat messages the panel holds
constexpr int kChatTextChars = 60;        // characters of each message's text
constexpr int kChatLineLinks = 2;         // a name link and an item link a message
constexpr int kChatLineMinEmotes = 2;     // a raised emote and a channel picture
constexpr int kChatPanelRows = 6;         // the game screen's panel at its tallest

// bench_engine_frame: the whole front-first frame of the engine.
constexpr int kEngineFigures = 400;
constexpr int kEngineWindows = 10;
constexpr int kEngineWindowLines = 8;
constexpr int kEngineLineGlyphs = 24;

// bench_scene: the records of a scene, and the frame of persons walking.
constexpr int kScenePersons = 400;
constexpr int kSceneWalks = 10000;
constexpr int kSceneWalkingPersons = kScenePersons;  // every one of them on its way

// bench_world_map: the persons filed on the loaded maze.
constexpr int kWorldMapPersons = 400;

// bench_chat_sysmsg: the chat lines routed.
constexpr int kSysMsgLines = 1000;
constexpr int kSysMsgChars = 60;
constexpr int kSysMsgCodeEvery = 12;  // characters between colour codes

// bench_path_search: the walking grids and the windows searched.
constexpr int kPathGridW = 700, kPathGridH = 500;
constexpr int kPathWindow = 101;               // the fine search's window, and the flood's
constexpr int kPathOpenListCap = 1022;         // cells the walled-off search inserts
constexpr int kPathWindowFreeCells = 10080;    // the walled-off window's cells a flood reaches
constexpr int kPathMazeCorridorCells = 60;     // from the maze's start to its target
constexpr int kPathMazeFreeCells = 258909;     // of the corridor maze, flooded from its corner (bench_navigation)

// bench_net_receive: the enciphered stream.
constexpr size_t kNetStreamBytes = size_t{10} * 1024 * 1024;

// bench_ground: the ground layer's map.
constexpr int kGroundMapW = 700, kGroundMapH = 500;
constexpr int kGroundFlatObjects = 200;  // each on a cell of its own, in the layer's reach

// bench_cooldowns: every profession and life-skill entry with a cooldown pending.
constexpr int kCooldownEntries = 1792;

}  // namespace benchload

namespace benchsetup {

// ---- The game screen with its full HUD ----

// What the full HUD setup put on the screen, read back from the screen's own state.
struct HudLoad {
    int partyMembers = 0;
    int chatLines = 0;
    int minimapPlaces = 0;
    int minimapMarks = 0;
    int skillsOnBar = 0;
    int heroStates = 0;
    bool target = false;
    bool minimapShown = false;
    bool serverNotice = false;
};

// The game screen of the sample game on a 992 x 728 canvas, with every HUD element the
// frame draws in front of the world loaded: the hero panel with its timed states, the
// selected target, a party of 12, the marquee and two banners, the minimap with its places
// and marks, 40 chat lines, the server notice and ten skills on the shortcut bar.
class GameScreen {
public:
    explicit GameScreen(const char* gameDir);
    ~GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    // One frame's changes: the hero's states stay, the gauges move, the banners stay whole.
    void Prepare();
    // The same, and the ten cooldowns somewhere between their start and end.
    void PrepareFull();
    HudLoad Load() const;
    // Makes p the selected target with six states shown (null: none).
    void SelectTarget(Person* p);

    AppFonts fonts;
    HeroData hero;
    // What the windows ask of the screen: made after the screen, gone after it.
    std::unique_ptr<WindowAnswers> answers;
    std::unique_ptr<WinGame> game;
    std::unique_ptr<WCanvas> canvas;
    Person* target = nullptr;
    SkillBook* skills = nullptr;
    int frame = 0;
};

// ---- Every trade, social and guide window with its lists full ----

// What the windows' lists hold, read back from the windows.
struct WindowsLoad {
    int friends = 0;
    int strangers = 0;
    int blacklist = 0;
    int tribeMembers = 0;
    int tribeApplicants = 0;
    int tribeTable = 0;
    int consignRows = 0;
    int shopGoods = 0;
    int storageSlots = 0;
    int storagePages = 0;
    int mallRows = 0;  // the fewest rows of any catalogue
    int masters = 0;
    int rookies = 0;
    int candidates = 0;
    int gourdClaims = 0;
    int tribesToJoin = 0;
    int tribesToVisit = 0;
    int lootMembers = 0;
    int questEntries = 0;  // the fewer of the quest log's two tabs
    int systemLines = 0;  // the fewest lines of any tab of the system messages
    int chatLines = 0;    // the conversation, and the history beside it
    int chatHistory = 0;
};

// Shows every trade, social and guide window, front to back (46 of them); returns how many.
int OpenAllWindows(WinGame& game);
// Sets the shown byte of each of them alone: the frame draws them or leaves them out, and
// nothing a Show does (emptying a list, a sound, a request) happens.
void SetAllWindowsShown(WinGame& game, bool on);
// Fills the lists of game's trade, social and guide windows to the loads stated above.
// Through the server's records, routed as received: the friends, strangers and black list,
// the tribe roster, its applicants and the table of tribes, the consignment market, the
// grocer's goods, the storage box, the item mall's catalogues, the master and new-player
// lists, the election's candidates, the gourd claims, the tribes to join and to visit, the
// quest log and the leader's loot sharing among the party. Through the calls their
// handlers make: the system messages, the private chat, the dialogue and the bulletin.
// Returns the lines of text added.
int FillWindowLists(WinGame& game);
WindowsLoad ReadWindowLists(WinGame& game);
// The lists whose load differs from the stated one, as "name built of stated, ..."; empty
// when every list holds its stated load.
std::string WindowsLoadMismatch(const WindowsLoad& load);

// ---- The crowded game frame ----

// What the frame setup built.
struct FrameLoad {
    int persons = 0;          // in the person table besides the hero
    int minLayers = 0;        // the fewest layers a person of them shows
    int objectsPlaced = 0;    // standing object cells in the scene's rows of the view
    int objectsDrawn = 0;     // drawn by the scene pass of one frame
    int objectsCulled = 0;    // passed over by it: off the view or covered
    int personsDrawn = 0;     // the same, persons (the hero too)
    int minDirections = 0;    // the fewest directions of a layer the persons show
    int minFrames = 0;        // the fewest frames a direction of such a layer
};

// The game screen with its full HUD, 640 standing objects in view and n persons of ten
// layers around the hero, the first of them the HUD's target. The persons are not
// updated. Standing, every layer is a picture of one direction and one frame: after a
// person's second frame its composed figure is always found again. Stepping, every layer
// has kFigureDirections x kFigureFrames pictures and StepPoses moves each person on by a
// frame, and by a direction every kFigureFrames frames.
class FrameWorld {
public:
    explicit FrameWorld(const char* gameDir);
    ~FrameWorld();
    FrameWorld(const FrameWorld&) = delete;
    FrameWorld& operator=(const FrameWorld&) = delete;

    enum class Poses { kStanding, kStepping };
    // n persons of ten layers around the hero, a tenth of them speaking, some with effects.
    void SetPersons(int n, Poses kind = Poses::kStanding);
    // Person i shows frame (step + i) % frames of direction ((step + i) / frames) % dirs;
    // then the step goes on by one.
    void StepPoses();
    // Draws one frame (front, windows, world, ground) and reads back what it built.
    FrameLoad Load();

    static constexpr int kHeroX = 300, kHeroY = 250;
    GameScreen screen;
    std::unique_ptr<WDC> dc;
    AnimationCacheSlot layers[Person::kLayers];
    AnimationCacheSlot steppingLayers[Person::kLayers];
    int persons = -1;
    Poses poses = Poses::kStanding;
    int step = 0;

private:
    void PlaceObjects();
};

// ---- Figure packs of realistic size ----

// One look of the alternative figure set and the members it shows.
struct FigureLook {
    int32_t cloth = 0, weapon = 0, weaponLevel = 1, weaponLight = 0, equipment = 0, equipment2 = 0, face = 0;
    int32_t tint3 = 0x404040;
    std::string tenthLayer;  // the member attached as the tenth layer
    std::vector<std::string> members;  // all ten, in layer order 0..9
    std::vector<std::string> walking;  // the same walking (the first look only)
};

// Figure packs written into a new temporary folder (removed again by the destructor):
// the 40 looks of a map, each with ten layers, every layer member a figure of 8
// directions of 8 frames whose sprites are sized by the part they show (body 80 x 112,
// glow 112 x 112 down to the face's 32 x 32; 48 to 525 KB a member). The first look is the cold look; its nine
// loader layers are written walking too.
class FigurePacks {
public:
    FigurePacks();
    ~FigurePacks();
    FigurePacks(const FigurePacks&) = delete;
    FigurePacks& operator=(const FigurePacks&) = delete;

    const std::string& Folder() const { return folder_; }
    const std::vector<FigureLook>& Looks() const { return looks_; }
    // Every member written and its bytes; the packs written.
    const std::vector<std::pair<std::string, size_t>>& Members() const { return members_; }
    const std::vector<std::string>& Packs() const { return packs_; }
    size_t MemberBytes(const std::string& member) const;
    size_t TotalBytes() const;

    // Dresses p in look i (the loaders' fields only) and loads its ten layers: the nine a
    // look takes through LoadAppearance and the tenth attached on its own.
    static void Dress(Person& p, const FigureLook& look);
    static void LoadTenLayers(Person& p, const FigureLook& look);
    // The members p shows, in layer order; empty strings for empty layers.
    static std::vector<std::string> Shown(const Person& p);

private:
    std::string folder_;
    std::vector<FigureLook> looks_;
    std::vector<std::pair<std::string, size_t>> members_;
    std::vector<std::string> packs_;
};

// ---- The engine's whole frame ----

// Top-left corners of what bench_engine_frame draws on its 992 x 728 canvas, front first:
// the windows' glyphs and panels, the figures, the ground's diamonds.
struct EngineFrame {
    static constexpr int kW = 992, kH = 728;
    static constexpr int kFigureW = 100, kFigureH = 150, kPanelW = 250, kPanelH = 180;
    std::vector<std::pair<int, int>> glyphs, windows, figures, diamonds;
};
EngineFrame EngineFrameLayout();

// ---- The scene's records ----

// The burst of bench_scene: kScenePersons players placed in a block (record 105), then
// kSceneWalks walks (record 71) of one to three steps spread round-robin over them, each
// starting where the last one ended. Plain records, each ending in its zero.
std::vector<std::vector<uint8_t>> SceneBurst();

// ---- The scene's walking persons ----

// The world of bench_scene: a 200 x 200 map, the own person at (130, 130), no sound, the
// sample game's folder as the working one and a shell of no windows (kept for the process:
// the shell stays connected after the world goes).
class SceneWorld {
public:
    explicit SceneWorld(const char* gameDir);
    ~SceneWorld();
    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;

    // Every person of the table (none made yet) and the own person deleted, then made anew.
    void Clear();
    // Gives each placed person, whose ring is nearly empty, a new path of 20 steps.
    static void KeepWalking();
    // The cells of the persons of the table, in table order (-1, -1 for an empty slot).
    static std::vector<std::pair<int, int>> Cells();
    // The persons whose cell differs between two readings of Cells.
    static int Moved(const std::vector<std::pair<int, int>>& before, const std::vector<std::pair<int, int>>& after);

    std::unique_ptr<GameMap> map;
};

// ---- The world map's persons ----

// kWorldMapPersons persons as the scene messages make them (with sound) into the person
// table, filed at free cells of the map's walking grid from (1, 1), a column every 3 and
// a row every 97. Returns the persons filed. DeleteTablePersons gives them back.
int FileTablePersons(GameMap& map);
void DeleteTablePersons();

// ---- The chat lines of the system messages ----

// kSysMsgLines distinct texts of kSysMsgChars characters, two thirds Chinese, with a
// colour code every kSysMsgCodeEvery characters.
std::vector<std::string> SysMsgTexts();
// Characters of a text: a GBK pair or one ASCII byte; colour codes (ESC and a letter, or
// ESC [ ... m) are not counted.
int TextChars(const std::string& text);

// ---- The path search's grids ----

// bench_path_search's grids: `fine`, open ground with the walled-off target's ring and a
// maze of one-cell corridors; `maze`, corridors three cells wide over the whole grid.
struct PathGrids {
    struct Window {
        int fromX, fromY, toX, toY;
        int X0() const { return std::max(fromX - benchload::kPathWindow / 2, 0); }
        int Y0() const { return std::max(fromY - benchload::kPathWindow / 2, 0); }
    };
    PathGrids();
    std::unique_ptr<GameMap> fine, maze;
    Window walledOff{150, 250, 185, 250};
    Window throughMaze{0, 0, 0, 0};
    int mazeDistance = 0;  // of throughMaze's target, in corridor cells (0: none found)
};

// Breadth-first flood over the free cells of a rectangle of the walking grid from a start
// cell, eight neighbours, reading the map as the search does. Returns the cells reached;
// limit: the flood stops once that many cells are reached (0: no limit).
class Flood {
public:
    int Run(const GameMap& map, int x0, int y0, int w, int h, int fromX, int fromY, int limit = 0);

private:
    std::vector<uint8_t> seen_;
    std::vector<int> queue_;
};

// ---- The network stream ----

// bench_net_receive's plain stream of at least kNetStreamBytes: mostly short records
// (as the game sends), one in eight long (200 to 4200 bytes, the 0xFFFF form), each ended
// by its zero and padded with zeros to whole 16-byte blocks. records: how many.
struct NetStream {
    std::vector<uint8_t> plain;
    size_t records = 0;
};
NetStream NetStreamPlain();

// ---- The ground's map ----

// A sample-like ground of kGroundMapW x kGroundMapH centred on (viewX, viewY): patches of
// the four tiles, meadows of the pair texture, shores and water; kGroundFlatObjects flat
// objects strewn over distinct cells around the view. Returns the objects placed.
int FillGroundMap(GameMap& m, int viewX, int viewY);

// ---- The skills' cooldowns ----

// Every profession and life-skill entry of book busy, as before each pass of the cooldown
// benchmark: those of even places waiting to start, those of odd places running for an
// hour from now. Called again it puts back to waiting the ones a pass started. Returns
// the entries it armed.
int ArmCooldowns(SkillBook& book);

// ---- The chat panel ----

// kChatPanelLines texts of kChatTextChars characters, two thirds Chinese, with a colour
// code every 10 characters.
std::vector<std::string> ChatTexts();
// Those texts as a channel's chat lines arrive: each after a channel picture, a name link,
// a raised emote and an item link. Empty when the emotes hold no raised emote or channel
// picture.
std::vector<std::string> ChatMessages(const std::vector<std::string>& texts, const EmoteTable& emotes);
// The name and item links and the emotes in a stored line.
int ChatLinks(const std::string& stored);
int ChatEmotes(const std::string& stored, const EmoteTable& emotes);

// The panel emptied, then given the messages as received chat lines; returns the lines it
// holds.
int FillChatPanel(ChatLogBox& panel, const std::vector<std::string>& messages);

// A line one draw of the panel draws: its ring slot and its top (a raised line's lower
// row), the panel's text area from rect.x + 7, rect.y + 5.
struct ChatPanelLine {
    int slot = 0;
    int y = 0;
};
std::vector<ChatPanelLine> ChatPanelDrawnLines(const ChatLogBox& panel);

// What the panel holds and what one draw of it draws.
struct ChatPanelLoad {
    int heldLines = 0;
    int heldMessages = 0;  // lines holding both links and at least two emotes
    int shownRows = 0;
    int drawnLines = 0;
    int drawnRows = 0;
    int drawnLinks = 0;
    int drawnEmotes = 0;
};
ChatPanelLoad ReadChatPanel(const ChatLogBox& panel, const EmoteTable& emotes);

// Little-endian words of the members and packs written here.
void Put16(std::string& s, uint16_t v);
void Put32(std::string& s, uint32_t v);
// A "TCP " member of dirs x frames sprites of w x h, a silhouette covering about cover
// percent of each row, literal runs of changing colours.
std::string FigureMember(int dirs, int frames, int w, int h, int cover, uint32_t seed);
// A pack of stored members written to path.
void WriteStoredPack(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members);

}  // namespace benchsetup
