// The outgoing verbs: each one's exact line as the network client gets it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/gamecommands.h"
#include "commands/gourdcommands.h"
#include "commands/logincommands.h"
#include "commands/socialcommands.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/textconv.h"
#include "core/wordfilter.h"
#include "model/session.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "support/tempdir.h"

namespace {

// A word list as the game stores it: every byte complemented, at least 1000 bytes.
std::string WordList(const std::vector<std::string>& words) {
    // The numbered filler words lengthen the list past the 1000-byte minimum and sit after the
    // real words, so "badword" and "worse" stay the first two entries. Each filler line ends in
    // its own counter, so no two are alike.
    std::string text;
    for (const auto& w : words) text += w + "\r\n";
    for (int i = 0; text.size() < 1200; ++i) text += "qqqqqqqqqq" + std::to_string(i) + "\r\n";
    // The complement comes last, once the text is complete, so the CR LF line ends are stored
    // inverted too. The cast is needed because ~ widens the char to int.
    for (auto& c : text) c = static_cast<char>(~c);
    return text;
}

// Gives each test its own temporary directory, word list and client, and routes the global
// pointers the Send functions use to them. Since the configuration, session, branding and display
// mode are process-wide, a test may change them freely as long as TearDown puts them back; a new
// global touched by a test belongs there as well.
struct Commands : ::testing::Test {
    void SetUp() override {
        // The copy is taken before anything else, because TearDown restores from it even when the
        // rest of SetUp is cut short.
        saved = g_ClientConfig;
        g_Session = NetSession();
        filter = std::make_unique<WordFilter>(500);
        // A failed ASSERT returns from SetUp at once, before the two global pointers are set.
        // GoogleTest then skips the test body but still runs TearDown, so TearDown must work with
        // a half-finished setup.
        ASSERT_TRUE(filter->Load(dir.Write("newmap.txt", WordList({"badword", "worse"})).c_str()));
        g_WordFilter = filter.get();
        g_NetClient = &client;  // no thread, no key exchange: lines queue as they are
    }
    // The pointers are cleared here, while the client and the filter still exist: the fixture's
    // members are destroyed only after TearDown, and a global left set would then dangle into the
    // next test.
    void TearDown() override {
        g_NetClient = nullptr;
        g_WordFilter = nullptr;
        g_ClientConfig = saved;
        g_Session = NetSession();
        // Some tests switch to the second branding or to the traditional display. Both are reset
        // whether or not the test used them, since masking and walk timing depend on them.
        SetCurrentBranding(FirstBranding());
        SetTraditionalDisplay(false);
    }
    // The lines the network client got since the last call.
    std::vector<std::string> Sent() {
        // Drains the queue one packet at a time until PopSend returns 0, giving one entry per
        // packet. Comparing the result with a one-element vector therefore checks the text and
        // also that a verb produced exactly one packet, and the next call starts from an empty
        // queue.
        std::vector<std::string> lines;
        uint8_t buffer[4096];
        int n;
        // The first two bytes of a popped packet are not part of the text, so the string starts at
        // buffer + 2 and is n - 2 bytes long. The length is passed explicitly, so the copy does
        // not depend on a terminating zero. The CR LF stays in the result and must appear in the
        // expected lines.
        while ((n = client.PopSend(buffer, sizeof buffer)) > 0)
            lines.emplace_back(reinterpret_cast<char*>(buffer) + 2, static_cast<size_t>(n - 2));
        return lines;
    }

    // Holds the word list and, in the tracing test, record.txt. GoogleTest builds a new fixture
    // for each test, so no file carries over from one to the next.
    TempDir dir;
    std::unique_ptr<WordFilter> filter;
    NetClient client{std::string()};
    // The configuration as it was before the test. The tests set fields such as local_action and
    // I_am_a_gm_yo directly and rely on this copy instead of undoing each change.
    ClientConfig saved;
};

// One table row: verb is only the label shown on failure, send makes the call when the loop
// reaches the row, and line is the whole expected text with its line end.
struct Case {
    const char* verb;
    std::function<void()> send;
    std::string line;
};

// Besides the plain verbs, the table pins the cutting and cleaning of texts. The answer limit of
// 246 counts the line without its CR LF: "say " is 4 bytes, so 242 of the 300 'y' remain. In the
// friend search the CR LF is dropped, so the "quit" inside the name cannot start a line of its
// own. In the gm request a line feed becomes the two characters backslash and n, while the CR and
// the 0x1b byte disappear.
TEST_F(Commands, EveryVerbSendsItsLine) {
    // The two id forms are told apart by the '#': SendNumberedShopBuy(1000, 4, 2) gives "buy 1000
    // 4 2", while SendShopBuy with the same value, 0x3e8, gives "buy 3e8# 4 2". The hexadecimal
    // form is lower case without leading zeros, so 0 is "0#". A shop id of -1 or -2 leaves this
    // form: -1 becomes "sign buy 4", which drops the amount, and -2 becomes "buy_adv -2 4 2".
    const std::vector<Case> cases = {
        {"keep-alive", [] { SendKeepAlive(); }, "\r\n"},
        {"quit", [] { SendQuit(); }, "quit\r\n"},
        {"pick up", [] { SendPickUp(31, -2); }, "get 31 -2\r\n"},
        {"attack player", [] { SendAttackPlayer(1234567); }, "kill 1234567\r\n"},
        {"attack", [] { SendAttack(0x7f001234); }, "kill 7f001234#\r\n"},
        // A negative id goes out as its 32 bits in hexadecimal.
        {"attack of a negative id", [] { SendAttack(-3); }, "kill fffffffd#\r\n"},
        {"attack of id -1", [] { SendAttack(-1); }, "kill ffffffff#\r\n"},
        {"attack mode", [] { SendAttackMode(3); }, "set attack! 3\r\n"},
        {"describe self", [] { SendDescribeSelf(); }, "desc me\r\n"},
        {"describe skill", [] { SendDescribeSkill(550140); }, "desc skl 550140\r\n"},
        {"describe pet skill", [] { SendDescribePetSkill(580016); }, "desc pf 580016\r\n"},
        {"describe player", [] { SendDescribePlayer(42); }, "desc char 42\r\n"},
        {"describe item", [] { SendDescribeItem(0x7f001234); }, "desc 7f001234#\r\n"},
        {"describe equipped", [] { SendDescribeEquipped(3); }, "desc 3\r\n"},
        {"setting", [] { SendSetting("trade", 0); }, "set trade 0\r\n"},
        {"zone tip", [] { SendZoneTip(7); }, "tips 7\r\n"},
        {"bind key", [] { SendBindKey(1, "行军散"); }, "key 1 行军散\r\n"},
        {"team invite", [] { SendTeamInvite(9); }, "team + 9\r\n"},
        {"team remove", [] { SendTeamRemove(9); }, "team - 9\r\n"},
        {"team leader", [] { SendTeamLeader(9); }, "team = 9\r\n"},
        {"team follow", [] { SendTeamFollow(9); }, "team follow 9\r\n"},
        {"team gain mode", [] { SendTeamGainMode(4); }, "team gain mode 4\r\n"},
        {"team gain type", [] { SendTeamGainType(2); }, "team gain type 2\r\n"},
        {"friend", [] { SendFriendAdd(77); }, "friend + 77\r\n"},
        {"blacklist", [] { SendBlacklistAdd(77, "小明"); }, "black + 77 小明\r\n"},
        {"tribe invite", [] { SendTribeInvite(5); }, "org invite 5\r\n"},
        {"tribe status", [] { SendTribeStatus(); }, "org status\r\n"},
        {"tribe members", [] { SendTribeMembers(); }, "org stutus\r\n"},
        {"tribe accept", [] { SendTribeAccept(5); }, "org accept 5\r\n"},
        {"tribe refuse", [] { SendTribeRefuse(5); }, "org refuse 5\r\n"},
        {"tribe member", [] { SendTribeMemberInfo(5); }, "org info 5\r\n"},
        {"mail", [] { SendMail(12, "see you"); }, "mail 12 see you\r\n"},
        {"search by number", [] { SendFriendSearch(5088); }, "friend ? 5088\r\n"},
        {"search by name", [] { SendFriendSearchByName("阿飞"); }, "friend ? 阿飞\r\n"},
        {"search by a name made fit", [] { SendFriendSearchByName("a\r\nquit %s 名字名字名字名字名字"); },
         "friend ? aquit %s 名字名字名\r\n"},
        {"gm request", [] { SendGmRequest("BUG提交", "第一行\n第二行\r\nquit\x1b"); },
         "mail 1 BUG提交 第一行\\n第二行\\nquit\r\n"},
        {"exchange ask", [] { SendExchangeAsk(12); }, "exchange 12\r\n"},
        {"exchange leave", [] { SendExchangeLeave(12); }, "exchange - 12\r\n"},
        {"make rate", [] { SendMakeRateQuery(0x10, 0, 0xabc); }, "make ? 10# 0# abc#\r\n"},
        {"sign shop", [] { SendSignShopBuy(4); }, "sign buy 4\r\n"},
        {"gold shop", [] { SendGoldShopBuy(4, 2); }, "buy_adv -2 4 2\r\n"},
        {"gold counter", [] { SendGoldCounterBuy(0x3e8, 4, 2); }, "buy_adv 3e8# 4 2\r\n"},
        {"numbered shop", [] { SendNumberedShopBuy(1000, 4, 2); }, "buy 1000 4 2\r\n"},
        {"merchant", [] { SendShopBuy(0x3e8, 4, 2); }, "buy 3e8# 4 2\r\n"},
        // The sign shop and the gold shop are never named in the id form.
        {"merchant line to the sign shop", [] { SendShopBuy(-1, 4, 2); }, "sign buy 4\r\n"},
        {"merchant line to the gold shop", [] { SendShopBuy(-2, 4, 2); }, "buy_adv -2 4 2\r\n"},
        {"gold counter line to the sign shop", [] { SendGoldCounterBuy(-1, 4, 2); }, "sign buy 4\r\n"},
        {"gold counter line to the gold shop", [] { SendGoldCounterBuy(-2, 4, 2); }, "buy_adv -2 4 2\r\n"},
        {"move item", [] { SendMoveItem(0xbeef, 12); }, "move beef# 12\r\n"},
        {"take off", [] { SendTakeOff(4); }, "remove 4\r\n"},
        {"use on", [] { SendUseItemOn(0x55, 0x1ff); }, "use 55# for 1ff#\r\n"},
        {"sculpt", [] { SendSculpt(1003, 2); }, "sculpt 1 1003 2\r\n"},
        {"command text", [] { SendCommandText("look 3f#"); }, "look 3f#\r\n"},
        {"typed command", [] { SendTypedCommand("who"); }, "who\r\n"},
        {"say", [] { SendChannelChat(ChatChannel::kSay, "hello"); }, "say hello\r\n"},
        {"occupation channel", [] { SendChannelChat(ChatChannel::kOccupation, "hi"); }, "ft hi\r\n"},
        {"tribe channel", [] { SendChannelChat(ChatChannel::kTribe, "hi"); }, "ot hi\r\n"},
        {"rumor channel", [] { SendChannelChat(ChatChannel::kRumor, "hi"); }, "rumor hi\r\n"},
        {"world channel", [] { SendChannelChat(ChatChannel::kWorld, "hi"); }, "chat hi\r\n"},
        {"team channel", [] { SendChannelChat(ChatChannel::kTeam, "hi"); }, "tt hi\r\n"},
        {"whisper by name", [] { SendWhisperByName("小明 hi"); }, "ww 小明 hi\r\n"},
        {"tell", [] { SendTell(77, "hi there"); }, "tell 77 hi there\r\n"},
        {"bot switch", [] { SendBotSwitch(); }, "daguai\r\n"},
        {"dak map choice", [] { SendDakMapChoice("say ", "中原"); }, "say 中原\r\n"},
        {"dak map choice cut", [] { SendDakMapChoice(std::string(70, 'p').c_str(), "abcdefghij"); },
         std::string(70, 'p') + "abcdefg\r\n"},
        {"answer", [] { SendAnswerLine("pet %s rename 50%%", "4d2#", false, 246); }, "pet 4d2# rename 50%\r\n"},
        {"answer cut", [] { SendAnswerLine("say %s", std::string(300, 'y').c_str(), false, 246); },
         "say " + std::string(242, 'y') + "\r\n"},
        {"login", [] { SendLogin("1.01.40", "player1", "ABCDEF0123456789ABCDEF0123456789"); },
         "LOGIN 1.01.40 player1 ABCDEF0123456789ABCDEF0123456789\r\n"},
        {"version 0", [] { SendVersion(0); }, "version 0\r\n"},
        {"version of launcher mode 1", [] { SendVersion(1); }, "version 1\r\n"},
        {"version of launcher mode 2", [] { SendVersion(2); }, "version 1\r\n"},
    };
    // The calls run one after another on the same client. Sent() empties the queue after each, so
    // a wrong line fails only its own row and the remaining rows are still checked.
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line}) << c.verb;
    }
}

// The verbs of the character windows, the pets, the shortcut keys and the hero's own
// actions; texts in them are cut where their windows cut them and stay data.
TEST_F(Commands, WindowAndActionVerbsSendTheirLines) {
    // The -1 shows that allocation values go out as signed decimals, unlike the ids, where a
    // negative number turns into its 32 bits in hexadecimal.
    const int32_t five[5] = {3, 0, -1, 12, 7};
    // Longer than the rename line can take, so the cut is sure to happen. "pet 7f000001# rename "
    // is 21 bytes, which leaves kPetRenameLimit - 21 for the name: the limit covers the whole line
    // before its CR LF, and a longer pet id leaves less room for the name.
    const std::string longName(200, 'n');
    // Each text has its own limit: 29 bytes for a name bound with SendBindKey, 31 for a carried
    // item, 5 for a title key and 28 for a signature. A Chinese character takes two bytes here, so
    // 14 of the 15 in the signature are kept. The rows that capture by reference use the two
    // locals above, so the table must not outlive this function.
    const std::vector<Case> cases = {
        {"describe learnable skill", [] { SendDescribeLearnableSkill(5100); }, "desc skill 5100\r\n"},
        {"bind key cuts the name", [] { SendBindKey(41, "abcdefghijklmnopqrstuvwxyz0123456789"); },
         "key 41 abcdefghijklmnopqrstuvwxyz012\r\n"},
        {"bind skill", [] { SendBindSkill(41, 550140); }, "key 41 550140\r\n"},
        {"clear key", [] { SendClearKey(3); }, "key 3 0\r\n"},
        {"bind carried item keeps 31 bytes", [] { SendBindCarriedItem(7, "abcdefghijklmnopqrstuvwxyz0123456789"); },
         "key 7 abcdefghijklmnopqrstuvwxyz01234\r\n"},
        {"open dictionary", [] { SendOpenDictionary(); }, "zgdict open\r\n"},
        {"learn", [] { SendLearnSkill(0xbbc, 5100); }, "learn bbc# !! 5100\r\n"},
        {"assist cast", [] { SendAssistCast(160010); }, "pf2 160010\r\n"},
        {"assist cast on player", [] { SendAssistCastOnPlayer(160010, 77); }, "pf2 160010 77\r\n"},
        {"assist cast on", [] { SendAssistCastOn(160010, 0x1a2b); }, "pf2 160010 1a2b#\r\n"},
        {"assist cast at", [] { SendAssistCastAt(160010, 12, -3); }, "pf2 160010 12 -3\r\n"},
        {"assist cast at a cell", [] { SendAssistCastAtCell(160010, 12, -3); }, "pf2 160010 12,-3\r\n"},
        {"cast", [] { SendCast(5101); }, "pf 5101\r\n"},
        {"cast on a player", [] { SendCastOnPlayer(5101, 42); }, "pf 5101 42\r\n"},
        {"cast on", [] { SendCastOn(5101, 0x7d1); }, "pf 5101 7d1#\r\n"},
        {"cast at a cell", [] { SendCastAtCell(530210, 7, 9); }, "pf 530210 7,9\r\n"},
        {"use on a player", [] { SendUseItemOnPlayer(0x55, 42); }, "use 55# for 42\r\n"},
        {"auto-cast slot", [] { SendAutoCastSlot(3); }, "key 100 3\r\n"},
        {"local attack player", [] { SendLocalAttackPlayer(1234, 77); }, "kill2 1234 77\r\n"},
        {"local attack", [] { SendLocalAttack(1234, -2); }, "kill2 1234 fffffffe#\r\n"},
        {"local cast", [] { SendLocalCast(1234, 550140); }, "pf6 1234 550140\r\n"},
        {"local cast on player", [] { SendLocalCastOnPlayer(1234, 550140, 77); }, "pf6 1234 550140 77\r\n"},
        {"local cast on", [] { SendLocalCastOn(1234, 550140, 0xabc); }, "pf6 1234 550140 abc#\r\n"},
        {"local cast at", [] { SendLocalCastAt(1234, 550140, 30, 41); }, "pf6 1234 550140 30,41\r\n"},
        {"pet summon", [] { SendPetSummon(0x4d2); }, "pet 4d2# show\r\n"},
        {"pet recall", [] { SendPetRecall(0x4d2); }, "pet 4d2# hide\r\n"},
        {"pet rename", [] { SendPetRename(0x4d2, "小白%s"); }, "pet 4d2# rename 小白%s\r\n"},
        {"pet rename cut to the line limit", [&] { SendPetRename(0x7f000001, longName.c_str()); },
         "pet 7f000001# rename " + std::string(kPetRenameLimit - 21, 'n') + "\r\n"},
        {"pet allocation", [&] { SendPetAllocation(0x4d2, five); }, "pet 4d2# gift 3 0 -1 12 7\r\n"},
        {"pet order", [] { SendPetOrder(0x4d2, 6); }, "pet 4d2# 6\r\n"},
        {"pet order on player", [] { SendPetOrderOnPlayer(0x4d2, 5, 77); }, "pet 4d2# 5 77\r\n"},
        {"pet order on", [] { SendPetOrderOn(0x4d2, 5, 0xabc); }, "pet 4d2# 5 abc#\r\n"},
        {"pet mode", [] { SendPetMode(0x4d2, 2); }, "pet 4d2# mode 2\r\n"},
        {"pet auto skill", [] { SendPetAutoSkill(0x4d2, 0); }, "pet 4d2# ski 0\r\n"},
        {"pet cast", [] { SendPetCast(580016); }, "pf5 580016\r\n"},
        {"pet cast on player", [] { SendPetCastOnPlayer(580016, 77); }, "pf5 580016 77\r\n"},
        {"pet cast on", [] { SendPetCastOn(580016, 0xabc); }, "pf5 580016 abc#\r\n"},
        {"talent allocation", [&] { SendTalentAllocation(five); }, "gift 3 0 -1 12 7\r\n"},
        {"upgrade", [] { SendUpgrade(); }, "gift upgrade\r\n"},
        {"title show cuts the key", [] { SendTitleShow("k22345"); }, "title show k2234\r\n"},
        {"title hide", [] { SendTitleHide(); }, "title hide\r\n"},
        {"signature", [] { SendSignatureShow(77, "十四个中文字符十四个中文字符多"); },
         "sign 1 77 十四个中文字符十四个中文字符\r\n"},
        {"signature hide", [] { SendSignatureHide(77); }, "sign 0 77\r\n"},
        {"gesture", [] { SendGesture(3); }, "act 3\r\n"},
        {"open stall", [] { SendOpenStall(); }, "store\r\n"},
        {"quest list", [] { SendQuestList(); }, "quest list\r\n"},
        {"ctrl+s line", [] { SendCtrlSLine(); }, "jd 3425.@\r\n"},
        {"tribe join list", [] { SendTribeJoinList(); }, "org joinlist\r\n"},
        {"tribe notice", [] { SendTribeNotice(); }, "org note\r\n"},
        {"leave tribe", [] { SendLeaveTribe(); }, "leave_tribe\r\n"},
        {"use item", [] { SendUseItem(0x55); }, "use 55#\r\n"},
        {"use item on pet", [] { SendUseItemOnPet(0x55, 0x4d2); }, "use 55# pet 4d2#\r\n"},
    };
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line}) << c.verb;
    }
}

// The action is chosen by the number after "hulu" alone, and only the claim adds an argument. The
// numbers have a gap: 7 is not used by these functions, and the claim list is 8, so a new verb
// can't simply take the next count.
TEST_F(Commands, GourdVerbsSendTheirLines) {
    const std::vector<Case> cases = {
        {"give out to the equal band", [] { SendGourdGiveOutEqualBand(); }, "hulu 1\r\n"},
        {"give out to a higher band", [] { SendGourdGiveOutHigherBand(); }, "hulu 2\r\n"},
        {"call back", [] { SendGourdCallBack(); }, "hulu 3\r\n"},
        {"claim", [] { SendGourdClaim(7001); }, "hulu 4 7001\r\n"},
        {"expand", [] { SendGourdExpand(); }, "hulu 5\r\n"},
        {"take the experience", [] { SendGourdTakeExperience(); }, "hulu 6\r\n"},
        {"claim list", [] { SendGourdClaimList(); }, "hulu 8\r\n"},
    };
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line}) << c.verb;
    }
}

TEST_F(Commands, MasterAndApprenticeVerbsSendTheirLines) {
    // The four verbs share one shape and differ only in the digit after "teacher", so a swapped
    // digit would still give a well-formed line with another meaning. Giving each row a different
    // player number also shows which row a wrong line came from.
    const std::vector<Case> cases = {
        {"apply to a master", [] { SendApplyToMaster(5301); }, "teacher 1 5301\r\n"},
        {"take an apprentice", [] { SendTakeApprentice(5311); }, "teacher 2 5311\r\n"},
        {"expel an apprentice", [] { SendExpelApprentice(5102); }, "teacher 3 5102\r\n"},
        {"leave the master", [] { SendLeaveMaster(5201); }, "teacher 4 5201\r\n"},
    };
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line}) << c.verb;
    }
}

// The tribe lists' lines cut the tribe's name to its bytes on a character boundary and keep
// it data.
TEST_F(Commands, TribeListVerbsSendTheNameCut) {
    // The limit is 12 bytes. "a青龙白虎朱雀" is 1 + 6 * 2 = 13 bytes; the sixth character would occupy
    // bytes 12 and 13, so it is left out whole and 11 bytes go out. A null name is taken as an
    // empty one and leaves the line ending in the dot.
    const std::vector<Case> cases = {
        {"join", [] { SendJoinTribe(0x99, "青龙"); }, "talk 99# join.青龙\r\n"},
        {"visit", [] { SendVisitTribe(-2, "青龙"); }, "talk fffffffe# travel.青龙\r\n"},
        {"twelve bytes kept", [] { SendJoinTribe(1, "abcdefghijklm"); }, "talk 1# join.abcdefghijkl\r\n"},
        {"a character across the cut is left out whole", [] { SendVisitTribe(1, "a青龙白虎朱雀"); },
         "talk 1# travel.a青龙白虎朱\r\n"},
        {"control bytes dropped, a percent sign kept", [] { SendJoinTribe(2, "恶\r\n%s"); },
         "talk 2# join.恶%s\r\n"},
        {"no name", [] { SendJoinTribe(3, nullptr); }, "talk 3# join.\r\n"},
    };
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line}) << c.verb;
    }
}

// The launch mode picks both the verb and the way the account is named: mode 0 sends LOGIN with
// account and password, mode 1 LOGIN3 with the account and the fourth credential, mode 2 LOGIN2
// with the fifth credential alone. Deleting a character takes no mode and uses the form with
// account and password.
TEST_F(Commands, LoginLinesByLaunchMode) {
    const LoginCredentials who{"1.01.40", "player1", "ABCDEF0123456789ABCDEF0123456789", "VALUE", "/N:x /V:y"};
    // The values show which fields go out. Mode 0 sends all seven, while modes 1 and 2 leave out
    // the fifth, 32999, and the last, 2, so their lines end in "1001 1001 3".
    const NewCharacterFields female{"小红", 2, 1001, 1001, 32999, 3, 2};
    // Like Case, but send returns a LoginSend, because a login line can be refused or left unsent
    // and the caller has to learn which.
    struct LoginCase {
        const char* what;
        std::function<LoginSend()> send;
        const char* line;  // nullptr: nothing goes out
    };
    // Mode 3 is unknown to both SendCreateCharacter and SendEnterWorld, and SendLauncherLogin has
    // no line for mode 0. These rows expect kNotSent and an empty queue instead of a fallback to
    // another form.
    const std::vector<LoginCase> cases = {
        {"create 0", [&] { return SendCreateCharacter(0, who, female); },
         "LOGIN 1.01.40 player1 ABCDEF0123456789ABCDEF0123456789 小红 2 1001 1001 32999 3 2\r\n"},
        {"create 1", [&] { return SendCreateCharacter(1, who, female); }, "LOGIN3 1.01.40 player1 VALUE 小红 2 1001 1001 3\r\n"},
        {"create 2", [&] { return SendCreateCharacter(2, who, female); }, "LOGIN2 1.01.40 /N:x /V:y 小红 2 1001 1001 3\r\n"},
        {"create 3", [&] { return SendCreateCharacter(3, who, female); }, nullptr},
        {"enter 0", [&] { return SendEnterWorld(0, who, 4); }, "LOGIN 1.01.40 player1 ABCDEF0123456789ABCDEF0123456789 4\r\n"},
        {"enter 1", [&] { return SendEnterWorld(1, who, 4); }, "LOGIN3 1.01.40 player1 VALUE 4\r\n"},
        {"enter 2", [&] { return SendEnterWorld(2, who, 4); }, "LOGIN2 1.01.40 /N:x /V:y 4\r\n"},
        {"enter 3", [&] { return SendEnterWorld(3, who, 4); }, nullptr},
        {"delete", [&] { return SendDeleteCharacter(who, 12345, 1); },
         "DELETE_USER 1.01.40 player1 ABCDEF0123456789ABCDEF0123456789 12345 1\r\n"},
        {"launcher 1", [&] { return SendLauncherLogin(1, who); }, "LOGIN3 1.01.40 player1 VALUE\r\n"},
        {"launcher 2", [&] { return SendLauncherLogin(2, who); }, "LOGIN2 1.01.40 /N:x /V:y\r\n"},
        {"launcher 0", [&] { return SendLauncherLogin(0, who); }, nullptr},
    };
    for (const LoginCase& c : cases) {
        const LoginSend sent = c.send();
        // The returned outcome and the queue are checked separately, so a function that reports
        // kNotSent but still queues a line fails, and so does the reverse.
        EXPECT_EQ(sent, c.line != nullptr ? LoginSend::kSent : LoginSend::kNotSent) << c.what;
        // The null test has to come first: building a std::string from a null pointer is
        // undefined, so the vector with one line may only be made when there is a line.
        EXPECT_EQ(Sent(), c.line != nullptr ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.what;
    }
    // A line that would not fit is not sent cut: the server would read other fields.
    const std::string huge(3000, 'a');
    EXPECT_EQ(SendEnterWorld(0, LoginCredentials{"v", huge.c_str(), "p", "", ""}, 1), LoginSend::kNotSent);
    // Null fields are sent as empty ones, but their separators stay, which gives the three spaces
    // after LOGIN. The check of the queue below also covers the oversized line above: had any part
    // of it been queued, there would be two entries.
    EXPECT_EQ(SendLogin(nullptr, nullptr, nullptr), LoginSend::kSent);
    EXPECT_EQ(Sent(), std::vector<std::string>{"LOGIN   \r\n"});
}

// A login line with a listed word is held back whole, unlike a chat line, which goes out with the
// word masked. A changed name or account would mean something else to the server, so there is
// nothing useful to send.
TEST_F(Commands, LoginLineWithSensitiveWordIsRefused) {
    const LoginCredentials who{"1.01.40", "player1", "PW", "", ""};
    // The word stands in the character's name here, not in the credentials, so the check has to
    // cover the fields added by the creation form.
    EXPECT_EQ(SendCreateCharacter(0, who, NewCharacterFields{"badword", 1, 1, 1, 0, 1, 1}), LoginSend::kRefused);
    EXPECT_TRUE(Sent().empty());
    // The same call with a clean name goes through, which shows that the refusal came from the
    // name and not from the credentials or the mode.
    EXPECT_EQ(SendCreateCharacter(0, who, NewCharacterFields{"goodname", 1, 1, 1, 0, 1, 1}), LoginSend::kSent);
    EXPECT_EQ(Sent().size(), 1u);
    // The game master's lines are not checked.
    g_ClientConfig.I_am_a_gm_yo = 1;
    EXPECT_EQ(SendLogin("1.01.40", "badword", "PW"), LoginSend::kSent);
    EXPECT_EQ(Sent(), std::vector<std::string>{"LOGIN 1.01.40 badword PW\r\n"});
}

// Texts from players and the server are data: a '%' in them is sent as it is.
TEST_F(Commands, TextsAreArgumentsNeverFormats) {
    SendMail(3, "50% off %s %n\nnext line");
    // The twenty bytes of "%s" pairs are also cut to the 19 allowed for a blacklist name, so the
    // expected text ends in a lone '%'. That is harmless only while the name is passed as an
    // argument and never used as a format.
    SendBlacklistAdd(3, "%s%s%s%s%s%s%s%s%s%s");
    SendCommandText("%d%x %s");
    SendChannelChat(ChatChannel::kSay, "100%s");
    SendBindKey(2, "%n");
    // Here even the setting's name, which callers normally give as a literal such as "trade", is
    // treated as data.
    SendSetting("%s", 1);
    // Six calls and six lines, compared in order. The line feed in the mail text appears as the
    // two characters backslash and n, so the mail stays one line.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"mail 3 50% off %s %n\\nnext line\r\n", "black + 3 %s%s%s%s%s%s%s%s%s%\r\n",
                                                "%d%x %s\r\n", "say 100%s\r\n", "key 2 %n\r\n", "set %s 1\r\n"}));
    // A null mail text sends its empty form; a null or empty command sends nothing.
    SendMail(3, nullptr);
    // The last of these three calls has a text, but nothing is left of it once the CR is dropped.
    // Sending a bare line end instead would give the same line as SendKeepAlive.
    SendCommandText(nullptr);
    SendCommandText("");
    SendCommandText("\r");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"mail 3 \r\n"}));
    // A command read from a text with CR LF line ends goes out with one line end.
    SendCommandText("look 3f#\r");
    // Control bytes are dropped from the middle of a command as well as from its end, while the
    // space is kept. In the literal, the space after \x01 also ends the hexadecimal escape; a
    // digit directly behind it would be read as part of the escape.
    SendCommandText("buy\x01 2\x1b");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"look 3f#\r\n", "buy 2\r\n"}));
}

// The limits count the text before the CR LF, which is added after the cut, so a cut line still
// ends properly.
TEST_F(Commands, TextsAreCutToTheirLimits) {
    const std::string longText(400, 'x');
    SendCommandText(longText.c_str());
    // The second argument replaces the default limit of 300 bytes that the call above runs into.
    SendCommandText(longText.c_str(), 80);
    SendBlacklistAdd(1, longText.c_str());
    EXPECT_EQ(Sent(), (std::vector<std::string>{std::string(300, 'x') + "\r\n", std::string(80, 'x') + "\r\n",
                                                "black + 1 " + std::string(19, 'x') + "\r\n"}));
    // The chat line is cut on a character boundary to 317 bytes, CR LF after it.
    std::string chinese;
    // 200 characters of two bytes each make 400 bytes, well past the limit of 317.
    for (int i = 0; i < 200; ++i) chinese += "中";
    // "say " and 156 characters make 4 + 312 = 316 bytes. The 157th would end at 318, so the last
    // free byte stays unused instead of taking half a character.
    SendChannelChat(ChatChannel::kSay, chinese.c_str());  // "say " and 156 whole characters fit
    // With one-byte characters the same limit is reached exactly, so the typed line carries 317
    // bytes where the chat line carries 316.
    SendTypedCommand(longText.c_str());
    const auto sent = Sent();
    // An ASSERT, not an EXPECT, because the lines below index both entries.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "say " + chinese.substr(0, 312) + "\r\n");
    EXPECT_EQ(sent[1], std::string(317, 'x') + "\r\n");
}

// A message box's answer: at most 249 bytes of its line, CR LF after it unless the
// dialog's line brought its own line end, a chat verb in it masked.
TEST_F(Commands, DialogAnswerGetsItsLineEnd) {
    // Three ways a line can end: without a line end it gets CR LF, with CR LF it is left alone,
    // and with a lone LF it keeps just that LF. Adding CR LF regardless would send an empty second
    // line.
    SendDialogAnswer("team yes 5");
    SendDialogAnswer("team yes 5\r\n");
    SendDialogAnswer("guild join 7\n");
    SendDialogAnswer(std::string(300, 'x').c_str());
    // The masked line is still sent; the outcome only tells the caller about it. The stars replace
    // the word letter for letter, so the length does not change.
    EXPECT_EQ(SendDialogAnswer("tell 5 badword"), SendOutcome::kMasked);
    // An empty answer sends nothing, which is why six calls leave five lines.
    SendDialogAnswer("");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"team yes 5\r\n", "team yes 5\r\n", "guild join 7\n",
                                                std::string(249, 'x') + "\r\n", "tell 5 *******\r\n"}));
}

// Each byte becomes two digits with its leading zero, so 0x00 is "00", and a '+' goes in front of
// the whole.
TEST_F(Commands, HexBytesAreBoundedAndLowerCase) {
    const uint8_t bytes[] = {0x00, 0xAB, 0x7F, 0x10};
    EXPECT_TRUE(SendHexBytes(bytes, 4));
    EXPECT_EQ(Sent(), std::vector<std::string>{"+00ab7f10\r\n"});
    std::vector<uint8_t> many(250, 1);
    // One byte over the limit refuses the whole call; the data is not shortened to fit, as the
    // texts of other verbs are. The check below for exactly one queued line proves that this call
    // queued nothing.
    EXPECT_FALSE(SendHexBytes(many.data(), 250));
    EXPECT_TRUE(SendHexBytes(many.data(), 249));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    std::string hex;
    // 249 bytes give 498 digits, so the longest line has 499 characters before its CR LF.
    for (int i = 0; i < 249; ++i) hex += "01";
    EXPECT_EQ(sent[0], "+" + hex + "\r\n");
}

// The answer window's cast that moves to a player: with the local actions the action
// clock goes in before the typed number.
TEST_F(Commands, MoveToPlayerCastTakesTheClockWithLocalActions) {
    // The test clock stands at the same value as actionClockTick, so no time has passed since the
    // last tick and the action clock is sent as 1234 unchanged.
    TestClock clock(50000);
    g_Session.actionClock = 1234;
    g_Session.actionClockTick = 50000;
    g_ClientConfig.local_action = 1;
    // The skill number is already written into the format, while %d and %s stay open for the
    // action clock and the typed text. Their order matters: SendAnswerLine has to fill in the
    // clock first and the text second.
    EXPECT_EQ(MoveToPlayerCastFormat(4091), "pf6 %d 4091.%s");
    SendAnswerLine(MoveToPlayerCastFormat(4091).c_str(), "77", true, 246);
    g_ClientConfig.local_action = 0;
    EXPECT_EQ(MoveToPlayerCastFormat(4091), "pf 4091.%s");
    // Without the local actions the format has a single %s. The text must then be the first
    // argument, since a clock passed before it would be read as the string.
    SendAnswerLine(MoveToPlayerCastFormat(4091).c_str(), "77", true, 246);
    // A server's "pf6" format takes the clock too; without the local actions it does not.
    SendAnswerLine("pf6 %s 5", "9", false, 246);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"pf6 1234 4091.77\r\n", "pf 4091.77\r\n", "pf6 9 5\r\n"}));
}

// Each pending command the pointer can hold, completed on a person, on a cell and as a
// timed cast.
TEST_F(Commands, PendingCommandsCompleteWithTheirTarget) {
    // A pending command together with the three lines it must become, one for each way of
    // completing it.
    struct Head {
        const char* what;
        PendingCommand command;
        std::string onPerson, onCell, timedOnPlayer;
    };
    // The local cast is the one armed command whose text has no verb, only the skill number. Its
    // timed form is therefore "pf6 99 550140 77", while the others keep their own verb after the
    // clock, as in "pf6 99 pf 570010 77". A default PendingCommand has an empty text and still
    // gets its separator, hence the leading space.
    const Head heads[] = {
        {"cast", PendingCast(570010), "pf 570010 2a#\r\n", "pf 570010 -3,41\r\n", "pf6 99 pf 570010 77\r\n"},
        {"assistant cast", PendingAssistCast(530210), "pf2 530210 2a#\r\n", "pf2 530210 -3,41\r\n",
         "pf6 99 pf2 530210 77\r\n"},
        {"pet cast", PendingPetCast(580016), "pf5 580016 2a#\r\n", "pf5 580016 -3,41\r\n",
         "pf6 99 pf5 580016 77\r\n"},
        {"local cast", PendingLocalCast(550140), "550140 2a#\r\n", "550140 -3,41\r\n", "pf6 99 550140 77\r\n"},
        {"add friend", PendingAddFriend(), "friend + 2a#\r\n", "friend + -3,41\r\n", "pf6 99 friend + 77\r\n"},
        {"exchange", PendingExchange(), "exchange 2a#\r\n", "exchange -3,41\r\n", "pf6 99 exchange 77\r\n"},
        {"nothing armed", PendingCommand{}, " 2a#\r\n", " -3,41\r\n", "pf6 99  77\r\n"},
    };
    for (const Head& h : heads) {
        SCOPED_TRACE(h.what);
        // The target is handed over as finished text and appended after a space; the function does
        // not format an id itself.
        SendCursorCommand(h.command, "2a#");
        SendCursorCommandAt(h.command, -3, 41);
        SendTimedCastOn(99, h.command, 77);
        // One comparison covers the three calls, so their order above must match the order of the
        // expected lines.
        EXPECT_EQ(Sent(), (std::vector<std::string>{h.onPerson, h.onCell, h.timedOnPlayer}));
    }
    // The timed form for a cell joins the coordinates with a comma, like the untimed one, and puts
    // the clock in front of the command.
    SendTimedCastAt(1234, PendingLocalCast(530120), 100, 101);
    EXPECT_EQ(Sent(), std::vector<std::string>{"pf6 1234 530120 100,101\r\n"});
}

// Masking is decided by the verb at the start of the line, not by the function called:
// SendCommandText masks "tell" but leaves "look" alone. kMasked means the line went out changed,
// so a caller must not treat it as a failure and send it again.
TEST_F(Commands, ChatCommandReportsMasking) {
    EXPECT_EQ(SendChannelChat(ChatChannel::kSay, "a badword here"), SendOutcome::kMasked);
    EXPECT_EQ(SendChannelChat(ChatChannel::kSay, "a fine word"), SendOutcome::kSent);
    EXPECT_EQ(SendCommandText("tell 5 badword"), SendOutcome::kMasked);
    EXPECT_EQ(SendCommandText("look badword"), SendOutcome::kSent);  // not a chat verb
    EXPECT_EQ(Sent(), (std::vector<std::string>{"say a ******* here\r\n", "say a fine word\r\n", "tell 5 *******\r\n",
                                                "look badword\r\n"}));
}

// The timed lines take the walk timer's inputs from their caller and get their stamp.
TEST_F(Commands, TimedWalkAndPickUp) {
    // Clock and actionClockTick start equal, so the stamp is 1234 in each line of the first part.
    TestClock clock(50000);
    g_ClientConfig.local_action = 1;
    g_ClientConfig.RecordMode = 0;
    g_Session.actionClock = 1234;
    g_Session.actionClockTick = 50000;
    // Mount 6 counts as fast, so the walk timer is set 440 past the current time even though the
    // model alone would give 902.
    SendWalk(10, 20, "15", WalkPace{6, 10003});
    EXPECT_EQ(Sent(), std::vector<std::string>{"go2 10,20 15 1234\r\n"});
    EXPECT_EQ(g_Session.walkTimer, 50000u + 440u);
    // The timed line's '2' goes in at position 2, whatever the verb.
    SendTimedPickUp(3, 4, WalkPace{0, 10002});
    EXPECT_EQ(Sent(), std::vector<std::string>{"ge2t 3 4 1234\r\n"});
    EXPECT_EQ(g_Session.walkTimer, 50000u + 870u);
    // At most 100 digits go in one walk line.
    SendWalk(1, 2, std::string(150, '3').c_str(), WalkPace{});
    EXPECT_EQ(Sent(), std::vector<std::string>{"go2 1,2 " + std::string(100, '3') + " 1234\r\n"});

    // Without the local action clock: the server clock, and no walk timer.
    g_ClientConfig.local_action = 0;
    // The walks above have left a value in the timer. It is cleared so that the last check proves
    // this walk did not write to it.
    g_Session.walkTimer = 0;
    clock.SetCalendar(1700000000);
    g_Session.serverClock = 5000;
    // The server clock was noted 7 seconds before the calendar time, so the stamp is 5000 + 7 =
    // 5007.
    g_Session.serverClockTime = 1700000000 - 7;
    SendWalk(10, 20, "8", WalkPace{9, 10003});
    EXPECT_EQ(Sent(), std::vector<std::string>{"go 10,20 8 5007\r\n"});
    EXPECT_EQ(g_Session.walkTimer, 0u);
}

// The chat verbs' lines have their listed words masked; the sender learns it and tells
// the player itself.
TEST_F(Commands, ChatLinesAreMaskedWhereTheRuleSays) {
    // Both listed words are masked, each with as many stars as it has letters, and the rest of the
    // line stays as it was.
    EXPECT_EQ(SendCommandText("say a badword and worse here"), SendOutcome::kMasked);
    EXPECT_EQ(Sent(), std::vector<std::string>{"say a ******* and ***** here\r\n"});
    // "say" is covered above; these are the other verbs whose text is masked. The number after the
    // verb is kept.
    for (const char* verb : {"tell", "ct", "et", "ft", "ot", "tt", "rumor", "chat"}) {
        // The joined string is a temporary that lives until the end of the full expression, so its
        // c_str() is valid throughout the call.
        EXPECT_EQ(SendCommandText((std::string(verb) + " 5 badword").c_str()), SendOutcome::kMasked) << verb;
        EXPECT_EQ(Sent(), std::vector<std::string>{std::string(verb) + " 5 *******\r\n"}) << verb;
    }
    // Hides the Case of the whole file inside this test. Each row switches on a single reason why
    // a line stays unmasked, and the last row has nothing to mask.
    struct Case {
        const char* what;
        const char* line;
        int gm;
        bool big5;
    };
    const std::vector<Case> cases = {
        {"not a chat verb", "look badword here", 0, false},
        {"game master", "say badword here", 1, false},
        {"traditional display", "say badword here", 0, true},
        {"clean chat line", "chat hello there", 0, false},
    };
    for (const auto& c : cases) {
        // Both switches are set for each row, so the setting of one row can't leak into the next
        // and hide a failure.
        g_ClientConfig.I_am_a_gm_yo = c.gm;
        SetTraditionalDisplay(c.big5);
        EXPECT_EQ(SendCommandText(c.line), SendOutcome::kSent) << c.what;
        EXPECT_EQ(Sent(), std::vector<std::string>{std::string(c.line) + "\r\n"}) << c.what;
    }
    // Without a word table nothing is masked either.
    g_ClientConfig.I_am_a_gm_yo = 0;
    // With the game master and display exceptions switched off, the missing table is the only
    // reason left for the word to pass unmasked. The fixture still owns the filter; only the
    // global pointer is cleared.
    SetTraditionalDisplay(false);
    g_WordFilter = nullptr;
    SendCommandText("say badword here");
    EXPECT_EQ(Sent(), std::vector<std::string>{"say badword here\r\n"});
}

TEST_F(Commands, LoginLineWithListedWordIsRefusedInEveryForm) {
    // The word stands both in the account and in the fifth credential, because each form sends a
    // different part: launcher mode 1 sends the account, launcher mode 2 only the fifth
    // credential. With the word in one place, one of the two calls would pass.
    const LoginCredentials who{"1.01.40", "badword", "pass", "VALUE", "badword"};
    EXPECT_EQ(SendLogin("1.01.40", "badword", "pass"), LoginSend::kRefused);
    EXPECT_EQ(SendLauncherLogin(1, who), LoginSend::kRefused);
    EXPECT_EQ(SendLauncherLogin(2, who), LoginSend::kRefused);
    // Checked once for the three calls: a refused line leaves nothing in the queue, not even a
    // masked form.
    EXPECT_TRUE(Sent().empty());
}

// The walk timer: fast on a mount (from mount 6 on, or mount 6 alone in the second
// branding), then by the own person's model; the stamp is the action clock.
TEST_F(Commands, WalkTimerByMountModelAndBranding) {
    TestClock clock(50000);
    g_ClientConfig.local_action = 1;
    g_ClientConfig.RecordMode = 0;
    g_Session.actionClock = 1234;
    g_Session.actionClockTick = 50000;
    // mount and model are the inputs of WalkPace, second selects the second branding, and wait is
    // the time expected to be added to the current clock.
    struct Case {
        int32_t mount;
        int32_t model;
        bool second;
        uint32_t wait;
    };
    // Mount 9 with model 10003 shows the difference between the brandings: 440 in the first, but
    // 902 in the second, where it is not a fast mount and the model decides. Mount 5 is slow in
    // both. Without a fast mount, model 10003 waits 902, and 10002 and 11002 wait 870.
    const std::vector<Case> cases = {
        {0, 10003, false, 902}, {0, 10002, false, 870}, {0, 11002, false, 870}, {5, 10003, false, 902},
        {6, 10002, false, 440}, {9, 10003, false, 440}, {6, 10003, true, 440},  {9, 10003, true, 902},
        {9, 11002, true, 870},  {5, 10003, true, 902},  {0, 10002, true, 870},
    };
    for (const auto& c : cases) {
        // Set for each row, since the rows switch between the brandings; TearDown goes back to the
        // first.
        SetCurrentBranding(c.second ? SecondBranding() : FirstBranding());
        SendWalk(10, 20, "1234", WalkPace{c.mount, c.model});
        // The test clock stands still during the loop, so the stamp stays 1234 and neither mount,
        // model nor branding changes the line itself.
        EXPECT_EQ(Sent(), std::vector<std::string>{"go2 10,20 1234 1234\r\n"});
        EXPECT_EQ(g_Session.walkTimer, 50000u + c.wait) << c.mount << " " << c.model << " " << c.second;
    }
    // The stamp is the action clock, advanced by the whole tenths since its last tick.
    clock.Advance(350);
    // 350 milliseconds hold three whole tenths, so the stamp is 1234 + 3 = 1237.
    SendWalk(1, 1, "1", WalkPace{0, 10003});
    EXPECT_EQ(Sent(), std::vector<std::string>{"go2 1,1 1 1237\r\n"});
    // The tick moves to the current time, 50350, and not to the last whole tenth, 50300, so the
    // next advance is counted from here.
    EXPECT_EQ(g_Session.actionClockTick, 50350u);
    EXPECT_EQ(g_Session.walkTimer, 50350u + 902u);
}

TEST_F(Commands, WalkWithServerClockFollowsTheCalendar) {
    // The clock's tick value plays no part in the stamp here; only the calendar time and the two
    // server clock fields do.
    TestClock clock(1000);
    clock.SetCalendar(1700000000);
    g_ClientConfig.local_action = 0;
    g_ClientConfig.RecordMode = 0;
    g_Session.serverClock = 5000;
    g_Session.serverClockTime = 1700000000 - 7;
    SendWalk(1, 2, "3", WalkPace{});
    EXPECT_EQ(Sent(), std::vector<std::string>{"go 1,2 3 5007\r\n"});
    // Advancing the test clock moves its calendar too: 3000 milliseconds are 3 seconds, so the
    // distance from serverClockTime grows from 7 to 10 and the stamp becomes 5010.
    clock.Advance(3000);
    SendWalk(1, 2, "4", WalkPace{});
    EXPECT_EQ(Sent(), std::vector<std::string>{"go 1,2 4 5010\r\n"});
    // SetUp reset the session, so the timer began at 0, and neither walk has set it.
    EXPECT_EQ(g_Session.walkTimer, 0u);
}

// Every walk leaves its digits as a marker (what a replay walks the hero by); RecordMode
// adds the timed line itself before it.
TEST_F(Commands, WalkIsTracedAsMarkerAndWithRecordModeAsLine) {
    // The trace is written to record.txt in the current directory, so the test moves into its
    // temporary directory first. Otherwise it would append to a file wherever the tests are run.
    ScopedCwd cwd(dir.path());
    TestClock clock(9000);
    g_ClientConfig.local_action = 1;
    // Record turns the trace on and PlayMode marks a replay. RecordMode is a separate switch that
    // only adds the sent line, as the two walks below show.
    g_ClientConfig.Record = 1;
    g_ClientConfig.PlayMode = 0;
    g_Session.actionClock = 77;
    g_Session.actionClockTick = timeGetTime();
    g_ClientConfig.RecordMode = 0;
    SendWalk(5, 6, "1", WalkPace{});
    // The marker begins with the time in hexadecimal: 9000 is 0x2328. The digits of the walk
    // follow the 'G'.
    EXPECT_EQ(dir.Read("record.txt"), "2328 G1\n");
    g_ClientConfig.RecordMode = 1;
    SendWalk(5, 6, "12", WalkPace{});
    // The file is appended to, so the first marker is still there. The added line keeps the CR LF
    // it was sent with, while a marker ends in LF alone.
    EXPECT_EQ(dir.Read("record.txt"), "2328 G1\n0 go2 5,6 12 77\r\n2328 G12\n");
    // A replay writes nothing.
    g_ClientConfig.PlayMode = 1;
    SendWalk(5, 6, "3", WalkPace{});
    g_ClientConfig.PlayMode = 0;
    EXPECT_EQ(dir.Read("record.txt"), "2328 G1\n0 go2 5,6 12 77\r\n2328 G12\n");
    struct stat st {};
    ASSERT_EQ(stat((dir.path() / "record.txt").c_str(), &st), 0);
    // The file must be readable and writable by its owner only. The mask removes the file type
    // bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Takes the widest value for each part at once: two coordinates of 11 characters, 100 digits and a
// stamp of 10 digits make 141 bytes with the CR LF. The stamp comes last, so it would be the first
// thing lost if the line were built in too small a space.
TEST_F(Commands, LongestWalkLineKeepsItsStamp) {
    TestClock clock(9000);
    g_ClientConfig.local_action = 1;
    g_ClientConfig.RecordMode = 0;
    g_Session.actionClock = INT_MAX;
    // The tick is set to the current time so that no tenths are added; the action clock is already
    // at INT_MAX and has no room for even one more.
    g_Session.actionClockTick = timeGetTime();
    // The 400 digits are cut to 100 before the line is put together, so a long path shortens only
    // itself and not the stamp behind it.
    SendWalk(INT_MIN, INT_MIN, std::string(400, '8').c_str(), WalkPace{});
    EXPECT_EQ(Sent(), std::vector<std::string>{"go2 -2147483648,-2147483648 " + std::string(100, '8') +
                                                " 2147483647\r\n"});
}

}  // namespace
