// The trade, social and guide windows' lists filled for the all-windows frame: where a
// server record fills a list it is built here as the server sends it and routed as the
// network thread hands it over, so the window takes it through its own handler.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchsetup.h"
#include "game/wingame.h"
#include "gamescreen/windowclasses.h"
#include "protocol/router.h"

namespace benchsetup {
namespace {

// One short record: [length][type][payload][0], the length counting the type, the payload
// and the terminator; offsets of the readers from the length byte.
class Record {
public:
    // The first byte holds the place of the length, which isn't known until Route; every later
    // append goes after the type.
    explicit Record(int type) { bytes_ = {0, static_cast<uint8_t>(type)}; }
    // Keeps the low eight bits, so a count, slot or index passed here must stay below 256 or it
    // wraps. Returning the record lets a whole message be chained in one expression, on a
    // temporary that lives until its Route has run.
    Record& U8(int v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Low byte first: 304 (0x0130) goes out as 30 01. The cast to unsigned comes before the shift
    // so that a negative value gives its two's complement bytes.
    Record& I16(int v) {
        for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Low byte first like I16, in four bytes: 3207 (0xC87) goes out as 87 0C 00 00.
    Record& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Adds the bytes alone, with no terminator or padding. A text placed last is ended by the zero
    // that Route appends; one with more fields after it must already have its exact width, or
    // everything behind it shifts.
    Record& Text(const char* s) {
        bytes_.insert(bytes_.end(), s, s + std::strlen(s));
        return *this;
    }
    // A text in a field of n bytes, NUL padded (cut when longer).
    Record& Field(const char* s, size_t n) {
        // Counted in bytes, so a cut can fall inside a two-byte character, and a text that fills
        // all n bytes has no NUL of its own.
        const size_t len = std::min(std::strlen(s), n);
        bytes_.insert(bytes_.end(), s, s + len);
        bytes_.insert(bytes_.end(), n - len, 0);
        return *this;
    }
    Record& Zero(size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    // Finishes the record and hands it over. The terminator must go in before the length is taken,
    // and the length leaves out its own byte: Record(146).U8(1).U8(2) is 4 bytes, 5 with the
    // terminator, and gets length 4. Being one byte, the length limits a record to 256 bytes in
    // all. Call it once per record, since another call would append a second terminator.
    void Route() {
        bytes_.push_back(0);
        bytes_[0] = static_cast<uint8_t>(bytes_.size() - 1);
        RouteServerMessage(bytes_.data(), bytes_.size());
    }

private:
    std::vector<uint8_t> bytes_;
};

// Friends (70/1), strangers writing (77/0) and the black list (32/1).
void FillContacts() {
    char name[32];
    // Friends, strangers and black list number their people from 4000, 6000 and 9000, so nobody is
    // in two lists while there are at most 2000 friends and 3000 strangers.
    for (int i = 0; i < benchload::kWindowFriends; ++i) {
        std::snprintf(name, sizeof name, "好友%d", i);
        // The spaces in the text are part of the layout: in GBK, at two bytes a Chinese character,
        // it is exactly 16 bytes, which keeps the name behind it at a fixed offset.
        Record(70).U8(1).I32(4000 + i).U8(0).U8(i % 2).U8(1 + i % 3).U8(0).I16(20 + i).Text("刀客  青龙部落  ")
            .Field(name, 16).Route();
    }
    for (int i = 0; i < benchload::kWindowStrangers; ++i) {
        std::snprintf(name, sizeof name, "路人%d", i);
        // The letter follows the name directly, so the name is brought to 12 bytes with spaces:
        // "路人7" is 5 bytes in GBK and gets 7 of them. A longer name would be cut to 12.
        std::string padded = name;
        padded.resize(12, ' ');
        Record(77).U8(0).I32(6000 + i).Text("2026-12-14 10:04:00").Text(padded.c_str()).Text("第一封信：明天城门口见。")
            .Route();
    }
    for (int i = 0; i < benchload::kWindowBlacklist; ++i) {
        std::snprintf(name, sizeof name, "恶霸%d", i);
        Record(32).U8(1).I32(9000 + i).Field(name, 16).Route();
    }
}

// The tribe roster (149/11), its applicants (149/21) and the table of tribes (149/97).
void FillTribe() {
    char name[32];
    for (int i = 0; i < benchload::kWindowTribeMembers; ++i) {
        std::snprintf(name, sizeof name, "部众%d", i);
        // The remainders keep the varied values in range however long the roster is: 20 to 99 for
        // the I32, 10 to 59 for the byte after it. Every third member, from the first, gets the
        // other title.
        Record(149).U8(11).I32(100 + i).I32(1726438400 + i * 3600).U8(i % 2).I32(i * 7).I32(20 + i % 80)
            .U8(10 + i % 50).Field(name, 12).Field(i % 3 == 0 ? "精英" : "勇士", 12).Route();
    }
    for (int i = 0; i < benchload::kWindowTribeApplicants; ++i) {
        std::snprintf(name, sizeof name, "申请人%d", i);
        // 0x15 is the 21 of the heading, and the applicants' numbers start at 800, apart from the
        // members' at 100 as long as there are no more than 700 members.
        Record(149).U8(0x15).I32(800 + i).I16(10 + i).Field(name, 12).Route();
    }
    for (int i = 0; i < benchload::kWindowTribeTable; ++i) {
        std::snprintf(name, sizeof name, "部落%d", i);
        Record(149).U8(97).I32(0x3000 + i).I32(1000 + i * 37).I16(i % 60).I32(1000000 + i * 4099).Field("燕", 4)
            .Field(name, 12).Field("首领", 12).Route();
    }
}

// The consignment broker's market (146/1 shows it, 146/2 a row each).
void FillConsignment() {
    // Routed before the rows, so the market is already shown when they arrive.
    Record(146).U8(1).U8(2).Route();
    for (int i = 0; i < benchload::kWindowConsignRows; ++i)
        Record(146).U8(2).I32(8000 + i).I32(50 * (1 + i % 4)).I32(60000 + i * 13).I32(1765000000 + i * 60).Route();
}

// The grocer's goods (40/0 the header, 40/slot a good each).
void FillShop() {
    Record(40).U8(0).U8(0).I32(3207).Field("老王杂货商人", 31).Route();
    char name[32];
    // Slots count from 1 because the same byte set to 0 marks the header; a good sent with slot 0
    // would read as another header.
    for (int slot = 1; slot <= benchload::kWindowShopGoods; ++slot) {
        std::snprintf(name, sizeof name, "货物%d", slot);
        // The name needs no padding here: it is the last field, so the record's terminator ends
        // it.
        Record(40).U8(slot).I32(10 * slot).I32(201 + slot % 8).I16(0).U8(0).U8(slot % 3).Text(name).Route();
    }
}

// The storage keeper's box: 16 pages, the shown one full (91 with slot 0 opens it, 91
// with a slot fills that slot).
void FillStorage() {
    Record(91).U8(1).U8(0).I32(0xc91).U8(benchload::kWindowStoragePages).Route();
    char name[32];
    // From 1 up, as slot 0 is the opening record sent above. The store is read back by index from
    // 0 in ReadWindowLists.
    for (int slot = 1; slot <= benchload::kWindowStorageSlots; ++slot) {
        std::snprintf(name, sizeof name, "寄存%d", slot);
        Record(91).U8(1).U8(slot).I32(201 + slot % 8).I16(slot).U8(0).U8(slot % 4).Text(name).Route();
    }
}

// Every catalogue of the item mall (69/3), a row for each item index.
void FillMall() {
    char name[32];
    // Every catalogue from 1 to kTabs gets the same number of rows, which is what lets
    // ReadWindowLists sum them up by the shortest one.
    for (int tab = 1; tab <= MallAccount::kTabs; ++tab)
        for (int i = 0; i < benchload::kWindowMallRows; ++i) {
            std::snprintf(name, sizeof name, "珍宝%d-%d", tab, i);
            // The row index travels in one byte, so a catalogue can have at most 256 distinct
            // rows.
            Record(69).U8(3).U8(tab).U8(i).I32(3000 + i).I32(0).I32(2700 + i).I16(304 + i % 5).I16(0).U8(0).U8(0)
                .Field(name, 20).Text("枪出如龙，力压群雄").Route();
        }
}

// The master and new-player lists (169/7 and 169/10).
void FillRelations() {
    char name[32], text[64];
    for (int i = 0; i < benchload::kWindowMasters; ++i) {
        std::snprintf(name, sizeof name, "师傅%d", i);
        std::snprintf(text, sizeof text, "收徒第%d期：带你练级，包教包会。", i);
        // The longest record built here: 208 bytes with the terminator, so the length byte is 207.
        // Widening a field by more than 48 bytes would overflow it.
        Record(169).U8(7).U8(1 + i % 2).I32(5000 - i).I32(i % 6).I32(7000 + i).I32(60 + i % 40).Field("剑客", 6)
            .Field(name, 12).Field("一代宗师", 20).Field(text, 149).Route();
    }
    for (int i = 0; i < benchload::kWindowRookies; ++i) {
        std::snprintf(name, sizeof name, "新人%d", i);
        Record(169).U8(10).I32(1 + i % 20).U8(1 + i % 2).I32(12000 + i).Field("法师", 6).Field(name, 19).Route();
    }
}

// The election's candidates (160/1), the gourd claim list (164/2) and the tribes to join
// and to visit (149/53 and 149/54, the header first).
void FillTownLists() {
    char name[48];
    for (int i = 0; i < benchload::kWindowCandidates; ++i) {
        std::snprintf(name, sizeof name, "候选人%d", i);
        // The second I16 falls as the first rises: candidate 3 carries 3 and 97.
        Record(160).U8(1).I32(3100 + i).I32(0xc90).I16(i).I16(100 - i).Field(name, 39).Route();
    }
    for (int i = 0; i < benchload::kWindowGourdClaims; ++i) {
        std::snprintf(name, sizeof name, "葫芦主%d", i);
        Record(164).U8(2).I32(15000 + i).I32(100 + i).I32(200 + i).Field(name, 19).Route();
    }
    // 0x35 and 0x36 are the 53 and 54 of the heading. Both lists share one layout, where the byte
    // after the list number is 1 for the header and 2 for a row, and both get kWindowTribesListed
    // rows.
    for (int list : {0x35, 0x36}) {
        Record(149).U8(list).U8(1).I32(0xc8f).Route();
        for (int i = 0; i < benchload::kWindowTribesListed; ++i) {
            std::snprintf(name, sizeof name, "部落%d", i);
            Record(149).U8(list).U8(2).I32(5000 + i).U8(1 + i % 4).I16(10 + i % 10).I16(20).Field("燕", 4)
                .Field(name, 12).Field("首领", 12).Route();
        }
    }
}

// A loot item the leader hands out (84/26) to every member of the HUD's party.
void FillLoot(WinGame& game) {
    // Built as a named record because the number of ids is set by a loop. The ids come from the
    // roster, so the party must be in place before this runs.
    Record r(84);
    r.U8(26).I32(DistributeWnd::kMembers);
    for (int s = 0; s < DistributeWnd::kMembers; ++s) r.I32(game.roster.memberId[s]);
    r.I32(0x2711).I32(210).Text("烈焰刀").Route();
}

// The quest log's two tabs (81): quests of one step each, a header and its step a slot
// apiece, until every slot of the tab is taken.
void FillQuests() {
    char title[64];
    for (int tab = 1; tab <= 2; ++tab)
        for (int q = 0; q < benchload::kWindowQuestEntries / 2; ++q) {
            // Header and step are matched by this key. Tab 1 counts from 1001 and tab 2 from 2001,
            // so the tabs can't share a key below 1000 quests each. A quest takes two slots, hence
            // half as many quests as entries: 20 entries need 10.
            const int key = tab * 1000 + q + 1;
            std::snprintf(title, sizeof title, "%s第%d章", tab == 1 ? "日常任务" : "主线剧情", q + 1);
            Record(81).U8(tab).U8(1).I16(key).Text(title).Route();
            std::snprintf(title, sizeof title, "找到城东的铁匠，带回%d块铁矿", q + 1);
            Record(81).U8(tab).U8(2).I16(key).I16(1).Text(title).Route();
        }
}

// Every trade, social and guide window, front to back in table order.
template <class... W>
struct WindowList {
    // The fold over the comma runs left to right, so the windows are shown in the order of the
    // list; the result is the number of types in it.
    static int Open(GameWindowTable& t) {
        (t.Get<W>().Show(true), ...);
        return static_cast<int>(sizeof...(W));
    }
    // Writes the flag itself instead of calling Show, so nothing else that Show does is run.
    static void SetShown(GameWindowTable& t, bool on) { ((t.Get<W>().shown = on ? 1 : 0), ...); }
};
using AllWindows =
    WindowList<ItemWnd, ShopWnd, ItemMallWnd, DistributeWnd, DiceWnd, ExchangeWnd, PawnWnd, StallWnd, GiveWnd,
               RepairWnd, StealWnd, ConsignWnd, MakeWnd, DecompoundWnd, EquipRefineWnd, SparCompoundWnd, CompoundWnd,
               LifeCsWnd, LifeMakeWnd, MetCompWnd, LotteryWnd, FriendWnd, ChatWnd, FindWnd, AutoReplyWnd,
               FindFriendWnd, OrgWnd, LookOrgWnd, LookOrgTravelWnd, CheckOrgStateWnd, OrgStateWnd, MasterListWnd,
               RookieListWnd, CompeteWnd, GourdListWnd, SysMsgWnd, OnLineMsgWnd, GmHelpWnd, TalkWnd, QuestWnd,
               AnswerWnd, TipsWnd, TakeTaskWnd, HelpWnd, NpcFindWnd, BookWnd>;

// The shortest tab stands for them all: if a single tab falls short, the figure drops below the
// stated one and the mismatch is reported.
int MinSystemLines(SysMsgWnd& sys) {
    int fewest = 1 << 30;
    for (int t = 0; t < SysMsgWnd::kTabs; ++t) fewest = std::min(fewest, sys.View(t).LineCount());
    return fewest;
}

}  // namespace

int OpenAllWindows(WinGame& game) { return AllWindows::Open(game.windows); }

void SetAllWindowsShown(WinGame& game, bool on) { AllWindows::SetShown(game.windows, on); }

// Returns the lines fed to the system messages and the chat, not the lines they keep, and leaves
// out the rows sent as records. Most fill functions take no game and work through
// RouteServerMessage, so the router must already deliver to this one.
int FillWindowLists(WinGame& game) {
    GameWindowTable& t = game.windows;
    char line[128];
    int lines = 0;
    SysMsgWnd& sys = t.Get<SysMsgWnd>();
    // Every category that has a tab (4 has none), past the tabs' caps.
    for (int i = 0; i < 300; ++i) {
        // The hex escape ends at the b because Y is no hex digit; a letter from A to F in its
        // place would be swallowed into the escape.
        std::snprintf(line, sizeof line, "\x1bY系统消息 %d：队伍、部落、交易与摆摊的记录", i);
        sys.AddNotice(line);
        for (int c = 0; c < 9; ++c)
            if (SysMsgWnd::TabOf(c) >= 0) {
                sys.AddMessage(c, line);
                ++lines;
            }
        ++lines;
    }
    // The history shown first: showing it refills it from the friend's read lines.
    ChatWnd& chat = t.Get<ChatWnd>();
    // The partner is opened before any line is added, and the lines below carry the same id, 2001.
    chat.OpenWith(2001, "阿明");
    chat.ToggleHistory(true);
    for (int i = 0; i < ChatWnd::kLines; ++i) {
        std::snprintf(line, sizeof line, "第%d句：我在城门口等你，带上药水和卷轴。", i);
        chat.AppendConversation(2001, "阿明", line);
        chat.AppendHistory(2001, "阿明", line);
        lines += 2;
    }
    std::string body;
    // Forty sentences of 28 bytes each in GBK make 1120 bytes, more than one Record can hold, so
    // the text is set on the windows directly.
    for (int i = 0; i < 40; ++i) body += "旅行者，城里的商人都在等你。";
    t.Get<TalkWnd>().SetDialogue(body.c_str());
    t.Get<OnLineMsgWnd>().SetText(body.c_str());
    FillContacts();
    FillTribe();
    FillConsignment();
    FillShop();
    FillStorage();
    FillMall();
    FillRelations();
    FillTownLists();
    FillQuests();
    FillLoot(game);
    return lines;
}

// Empty when every list has exactly its stated size. A list that is too long is reported just like
// one that is too short.
std::string WindowsLoadMismatch(const WindowsLoad& load) {
    using namespace benchload;
    const struct {
        const char* name;
        int built, stated;
    } lists[] = {{"friends", load.friends, kWindowFriends},
                 {"strangers", load.strangers, kWindowStrangers},
                 {"black list", load.blacklist, kWindowBlacklist},
                 {"tribe roster", load.tribeMembers, kWindowTribeMembers},
                 {"tribe applicants", load.tribeApplicants, kWindowTribeApplicants},
                 {"tribe table", load.tribeTable, kWindowTribeTable},
                 {"consignment", load.consignRows, kWindowConsignRows},
                 {"shop", load.shopGoods, kWindowShopGoods},
                 {"storage slots", load.storageSlots, kWindowStorageSlots},
                 {"storage pages", load.storagePages, kWindowStoragePages},
                 {"mall", load.mallRows, kWindowMallRows},
                 {"masters", load.masters, kWindowMasters},
                 {"new players", load.rookies, kWindowRookies},
                 {"candidates", load.candidates, kWindowCandidates},
                 {"gourd claims", load.gourdClaims, kWindowGourdClaims},
                 {"tribes to join", load.tribesToJoin, kWindowTribesListed},
                 {"tribes to visit", load.tribesToVisit, kWindowTribesListed},
                 {"loot members", load.lootMembers, kWindowLootMembers},
                 {"quest log", load.questEntries, kWindowQuestEntries},
                 {"system messages", load.systemLines, kWindowSystemLines},
                 {"chat", load.chatLines, kWindowChatLines},
                 {"chat history", load.chatHistory, kWindowChatLines}};
    // Gives for example "friends 98 of 100, shop 11 of 12": the separator is left out while the
    // result is still empty. Wrapping it in a std::string makes the + join strings, not pointers.
    std::string out;
    for (const auto& l : lists)
        if (l.built != l.stated)
            out += std::string(out.empty() ? "" : ", ") + l.name + " " + std::to_string(l.built) + " of " +
                   std::to_string(l.stated);
    return out;
}

// Takes the sizes from the windows and stores themselves, not from what was sent, so a record that
// was dropped or refused shows up in WindowsLoadMismatch.
WindowsLoad ReadWindowLists(WinGame& game) {
    GameWindowTable& t = game.windows;
    WindowsLoad load;
    t.Get<FriendWnd>();
    const Contacts& friends = game.stores.contacts;
    load.friends = static_cast<int>(friends.friends.size());
    load.strangers = static_cast<int>(friends.strangers.size());
    load.blacklist = static_cast<int>(friends.blacklist.size());
    load.tribeMembers = t.Get<OrgWnd>().MemberCount();
    load.tribeApplicants = t.Get<OrgWnd>().ApplicantCount();
    load.tribeTable = t.Get<CheckOrgStateWnd>().rowCount;
    load.consignRows = static_cast<int>(t.Get<ConsignWnd>().Market().size());
    load.shopGoods = game.stores.shop.GoodsCount();
    const StorageStore& storage = game.stores.storage;
    load.storagePages = storage.PageCount();
    // Counts the filled slots one by one, adding to the value that WindowsLoad starts with.
    for (int i = 0; i < StorageStore::kSlots; ++i) load.storageSlots += storage.Filled(i) ? 1 : 0;
    const MallAccount& mall = game.stores.mall;
    // Starts from catalogue 1 and keeps the smallest: sizes of 40, 40 and 38 give 38, so one
    // incomplete catalogue is enough to be noticed.
    load.mallRows = static_cast<int>(mall.Catalogue(1).size());
    for (int tab = 2; tab <= MallAccount::kTabs; ++tab)
        load.mallRows = std::min(load.mallRows, static_cast<int>(mall.Catalogue(tab).size()));
    load.masters = static_cast<int>(t.Get<MasterListWnd>().Entries().size());
    load.rookies = static_cast<int>(t.Get<RookieListWnd>().Entries().size());
    load.candidates = game.stores.tribe.Election().Count();
    load.gourdClaims = static_cast<int>(t.Get<GourdListWnd>().Entries().size());
    load.tribesToJoin = game.stores.tribe.JoinList().Count();
    load.tribesToVisit = game.stores.tribe.VisitList().Count();
    load.lootMembers = t.Get<DistributeWnd>().MemberCount();
    QuestWnd& quests = t.Get<QuestWnd>();
    // The smaller of the two tabs, each of which is meant to reach kWindowQuestEntries by itself.
    load.questEntries = std::min(quests.List(1).GetRowCount(), quests.List(2).GetRowCount());
    load.systemLines = MinSystemLines(t.Get<SysMsgWnd>());
    ChatWnd& chat = t.Get<ChatWnd>();
    load.chatLines = chat.conversation.LineCount();
    load.chatHistory = chat.history.LineCount();
    return load;
}

}  // namespace benchsetup
