#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "commands/pendingcommand.h"

// The in-game command lines, one function per verb, grouped by family. Each builds its
// whole line (CR LF at the end) and hands it to the transport (net/sendcommand.h). Where a
// line carries a player's typed text or a server's text, that text is an argument, never
// a format. Player numbers go out in decimal, server ids as "%x#".

// What became of a line. Lines of the chat verbs (the channels, "tell", "ct", "et" and the
// logins) have their listed sensitive words masked; a login line with one is refused and
// not sent. A masked or refused line held such a word: the caller tells the player.
enum class SendOutcome {
    kSent,     // handed over as it was
    kMasked,   // handed over with its listed words masked
    kRefused,  // a login line with a listed word: not sent
};
// The notice shown when a line held a sensitive word.
inline constexpr char kSensitiveWordNotice[] = "信息包含敏感字符!";

// The chat line's channel verbs, by the place of its six slots at start.
inline constexpr int kChatChannelCount = 6;
inline constexpr const char* kChatChannelVerbs[kChatChannelCount] = {"say", "ft", "ot", "rumor", "chat", "tt"};

// The own person's numbers that decide the walk timer.
struct WalkPace {
    int32_t mount = 0;
    int32_t model = 0;
};

// ---- lines given as text ----
// A whole command line given as text: a server's command (a talk choice, a dialog's
// button, a map's place), a player's typed slash command, a window's request. At most
// limit bytes of it go out, then CR LF. A masked line held a sensitive word: the caller
// that may send one tells the player.
constexpr size_t kCommandTextLimit = 300;
SendOutcome SendCommandText(const char* text, size_t limit = kCommandTextLimit);
// A dialogue option's command, as SendCommandText sends it, except that an empty one still
// goes out as a bare CR LF: the server takes the line itself as the player's choice.
SendOutcome SendTalkChoice(const char* text, size_t limit);
// A task offer's command as the server gave it: at most kTaskCommandLimit bytes, then CR LF.
constexpr size_t kTaskCommandLimit = 200;
SendOutcome SendTaskCommand(const char* text);
// A player's typed command line as it is, cut on a character boundary to 317 bytes (as
// every chat-line command is cut).
SendOutcome SendTypedCommand(const char* text);
// A message box's OK or Cancel line as the box keeps it (the server's dialog or a
// question's line): at most kDialogAnswerLimit bytes of it, then CR LF unless it ends in
// a line end of its own.
constexpr size_t kDialogAnswerLimit = 249;
SendOutcome SendDialogAnswer(const char* line);
// The keep-alive: an empty line.
void SendKeepAlive();
// "quit": the player leaves the game.
void SendQuit();

// ---- moving ----
// The timed lines get a stamp before their CR LF. With local_action on: the action clock in
// tenths of a second, a '2' after the verb's second letter ("go2"), and the walk timer is
// armed (shorter on a fast mount, then by the own person's model); with local_action 0:
// the server clock in seconds. RecordMode traces them.
// "go X,Y DIGITS": the walk from the cell the own person heads for; at most 100 digits,
// which the trace also keeps as a marker line.
void SendWalk(int32_t x, int32_t y, const char* digits, WalkPace pace);
// "get X Y": picks up what lies on the cell; the timed form waits for the walk timer.
void SendPickUp(int32_t x, int32_t y);
void SendTimedPickUp(int32_t x, int32_t y, WalkPace pace);

// ---- fighting ----
// "kill N" (a player by number) and "kill ID#" (anything else by server id).
void SendAttackPlayer(int32_t playerNumber);
void SendAttack(int32_t serverId);
// "set attack! MODE": the attack mode of the team menu.
void SendAttackMode(int32_t mode);

// ---- descriptions ----
// "desc me": the own dead hero's choices.
void SendDescribeSelf();
// "desc skl ID": a skill's text.
void SendDescribeSkill(long skillId);
// "desc pf ID": a pet skill's text.
void SendDescribePetSkill(int32_t skillId);
// "desc char N": another player's sheet.
void SendDescribePlayer(int32_t playerNumber);
// "desc ID#": a bag item's text.
void SendDescribeItem(int32_t itemId);
// "desc N": the text of what is worn at equipment position N.
void SendDescribeEquipped(int32_t position);
// "desc skill ID": a skill's text in the learning window.
void SendDescribeLearnableSkill(int32_t skillId);

// ---- settings and the map ----
// "set WORD VALUE": a server-side setting.
void SendSetting(const char* word, int32_t value);
// "tips ZONE": the first-visit tip of a map zone.
void SendZoneTip(int32_t zone);
// "key SLOT NAME": binds an item by name to a shortcut slot; at most 29 bytes of the name,
// the size of a slot's name field.
void SendBindKey(int32_t slot, const char* itemName);
// "key SLOT SKILL": binds a skill to a shortcut slot; "key SLOT 0" empties the slot.
void SendBindSkill(int32_t slot, int32_t skillId);
void SendClearKey(int32_t slot);

// ---- skills ----
// "learn ID# !! SKILL": learns a skill from a teacher.
void SendLearnSkill(int32_t teacherId, int32_t skillId);
// The assistant casts: "pf2 SKILL", on a player "pf2 SKILL N", on anything else
// "pf2 SKILL ID#", on a cell "pf2 SKILL X Y".
void SendAssistCast(int32_t skillId);
void SendAssistCastOnPlayer(int32_t skillId, int32_t playerNumber);
void SendAssistCastOn(int32_t skillId, int32_t serverId);
void SendAssistCastAt(int32_t skillId, int32_t x, int32_t y);
// The casts the server plays: "pf SKILL", on a player "pf SKILL N", on anything else
// "pf SKILL ID#", on a person's cell "pf SKILL X,Y" (the assistant's "pf2 SKILL X,Y").
void SendCast(int32_t skillId);
void SendCastOnPlayer(int32_t skillId, int32_t playerNumber);
void SendCastOn(int32_t skillId, int32_t serverId);
void SendCastAtCell(int32_t skillId, int32_t x, int32_t y);
void SendAssistCastAtCell(int32_t skillId, int32_t x, int32_t y);
// The lines of actions the client plays itself, stamped with the action clock:
// "kill2 CLOCK N" and "kill2 CLOCK ID#" attack; "pf6 CLOCK SKILL" casts, with a target
// " N" (a player), " ID#" (anything else) or " X,Y" (a cell).
void SendLocalAttackPlayer(int32_t clock, int32_t playerNumber);
void SendLocalAttack(int32_t clock, int32_t serverId);
void SendLocalCast(int32_t clock, int32_t skillId);
void SendLocalCastOnPlayer(int32_t clock, int32_t skillId, int32_t playerNumber);
void SendLocalCastOn(int32_t clock, int32_t skillId, int32_t serverId);
void SendLocalCastAt(int32_t clock, int32_t skillId, int32_t x, int32_t y);

// ---- pets ----
// "pet ID# show" and "pet ID# hide": a pet is summoned or called back.
void SendPetSummon(int32_t petId);
void SendPetRecall(int32_t petId);
// "pet ID# rename NAME": the whole line at most kPetRenameLimit bytes, as the pet window
// has always cut it.
constexpr size_t kPetRenameLimit = 157;
void SendPetRename(int32_t petId, const char* name);
// "pet ID# gift A B C D E": the points given to each of the five attributes.
void SendPetAllocation(int32_t petId, const int32_t (&points)[5]);
// A pet's order by the server's order number: "pet ID# ORDER", with a target
// "pet ID# ORDER N" (a player) or "pet ID# ORDER ID#" (anything else).
void SendPetOrder(int32_t petId, int32_t order);
void SendPetOrderOnPlayer(int32_t petId, int32_t order, int32_t playerNumber);
void SendPetOrderOn(int32_t petId, int32_t order, int32_t serverId);
// "pet ID# mode M": 1 attack, 2 defend, 0 passive.
void SendPetMode(int32_t petId, int32_t mode);
// "pet ID# ski SKILL": the skill a pet casts by itself (0: none).
void SendPetAutoSkill(int32_t petId, int32_t skillId);
// A pet's skill cast: "pf5 SKILL", on a player "pf5 SKILL N", on anything else
// "pf5 SKILL ID#".
void SendPetCast(int32_t skillId);
void SendPetCastOnPlayer(int32_t skillId, int32_t playerNumber);
void SendPetCastOn(int32_t skillId, int32_t serverId);

// ---- the hero ----
// "use ID#": an item used on the hero; "use ID# pet ID#": an item fed to a pet.
void SendUseItem(int32_t itemId);
void SendUseItemOnPet(int32_t itemId, int32_t petId);
// "gift A B C D E": the hero's five talent totals; "gift upgrade": the next level.
void SendTalentAllocation(const int32_t (&totals)[5]);
void SendUpgrade();
// "title show KEY" (at most 5 bytes of the key) and "title hide".
void SendTitleShow(const char* key);
void SendTitleHide();
// "sign 1 ID TEXT": the hero's signature, at most 28 bytes of it; "sign 0 ID" hides it.
// ID is the own person's id in decimal.
void SendSignatureShow(int32_t personId, const char* text);
void SendSignatureHide(int32_t personId);
// "act N": one of the hero's gestures.
void SendGesture(int32_t gesture);
// "store": opens the hero's own stall.
void SendOpenStall();
// The own stall's lines: "store name NAME" (the name made fit for a line, at most 20
// bytes), "store + ID PRICE " (the blank before the line end is the server's form),
// "store - ID" and "store close".
void SendStallName(const char* name);
void SendStallPut(int32_t id, int32_t price);
void SendStallWithdraw(int32_t id);
void SendStallClose();
// "quest list": the hero's quests.
void SendQuestList();
// "quest intro TAB QUEST STEP": the text of a quest log entry (signed decimals).
void SendQuestIntro(int32_t tab, int32_t questKey, int32_t stepKey);
// "jd 3425.@": the fixed line of Ctrl+S.
void SendCtrlSLine();

// ---- lines a question box sends on OK ----
// The box keeps its line as text until the player confirms (MessageWnd::SetOkCommand), so
// these give the line, without its line end, rather than send it.
// "pet ID# free": a pet is released.
std::string PetReleaseLine(int32_t petId);
// "org appoint N.RANK": a member gets a rank (1 to 4) or loses the one held (5).
std::string TribeAppointLine(int32_t playerNumber, int32_t rank);
// "org banish N" and "org demise N": a member is sent away; the chief's place goes to one.
std::string TribeBanishLine(int32_t playerNumber);
std::string TribeDemiseLine(int32_t playerNumber);
// "quest giveup TAB QUEST STEP": a quest of the log is given up.
std::string QuestGiveUpLine(int32_t tab, int32_t questKey, int32_t stepKey);

// ---- team ----
// "team + N": invite, or ask to join, a player.
void SendTeamInvite(int32_t playerNumber);
// "team - N": a member leaves (the own number: the player leaves).
void SendTeamRemove(int32_t playerNumber);
// "team = N": the leadership goes to a member.
void SendTeamLeader(int32_t playerNumber);
// "team follow N": follow a member.
void SendTeamFollow(int32_t playerNumber);
// "team gain mode N" and "team gain type N": how the team shares.
void SendTeamGainMode(int32_t mode);
void SendTeamGainType(int32_t type);
// "team give N ID#": the leader hands a loot item to a member.
void SendTeamGive(int32_t memberNumber, int32_t itemId);
// "team bet ID#": the player throws the dice for a loot item.
void SendTeamBet(int32_t itemId);

// ---- friends, tribe, mail ----
// "friend + N".
void SendFriendAdd(int32_t playerNumber);
// "friend - N", "friend refresh", and the online notice on ("friend ! N") or off
// ("friend / N").
void SendFriendRemove(int32_t playerNumber);
void SendFriendRefresh();
void SendFriendNotify(int32_t playerNumber, bool on);
// "black + N NAME": the name (from the chat display or the contact lists) sanitised and
// cut to at most 19 bytes, so that it can never end the line or start another.
void SendBlacklistAdd(int32_t playerNumber, const char* name);
// "black - N".
void SendBlacklistRemove(int32_t playerNumber);
// "org invite N", "org status".
void SendTribeInvite(int32_t playerNumber);
void SendTribeStatus();
// "org stutus": the tribe tab's members sub-tab asks with this spelling; the server
// takes both.
void SendTribeMembers();
// "org accept N" and "org refuse N": an applicant is taken or turned away; "org info N":
// a member's details.
void SendTribeAccept(int32_t playerNumber);
void SendTribeRefuse(int32_t playerNumber);
void SendTribeMemberInfo(int32_t playerNumber);
// "org joinlist" and "org note": the applicants' list and the tribe's notice.
void SendTribeJoinList();
void SendTribeNotice();
// "leave_tribe": the player leaves the tribe.
void SendLeaveTribe();
// The tribe window's lines to the tribe NPC: "talk NPC# VERB", with "." and each number
// after the verb ("talk 1f4# info.12", "talk 1f4# appoint.12.5"). The line without its
// line end, for a question box; the send adds it.
std::string TribeTalkLine(int32_t npcId, const char* verb, std::initializer_list<int32_t> numbers = {});
void SendTribeTalk(int32_t npcId, const char* verb, std::initializer_list<int32_t> numbers = {});
// "mail N TEXT": the player's text to a partner, its line breaks written as "\n".
void SendMail(int32_t partnerId, const char* text);
// "friend ? N" and "friend ? NAME": the player search asks for a player by number or by
// name (sanitised, at most kPlayerNameBytes bytes).
constexpr size_t kPlayerNameBytes = 19;
void SendFriendSearch(int32_t playerNumber);
void SendFriendSearchByName(const char* name);
// "mail 1 CATEGORY TEXT": a request to the game masters; the text's line breaks go as "\n",
// so that no typed line becomes a command of its own.
void SendGmRequest(const char* category, const char* text);
// "mail N <TAB>TEXT": the auto-reply; the TAB tells the other client not to answer it.
void SendAutoReply(int32_t partnerId, const char* text);

// ---- trade ----
// "exchange N": asks a player to trade; "exchange - N" leaves the trade with the partner.
void SendExchangeAsk(int32_t playerNumber);
void SendExchangeLeave(int32_t partnerNumber);
// The own offer placed: "exchange + N" with the six item rows ("ID#COUNT", an empty row
// "0#0"), the money ("$M") and the three pets ("ID#", an empty one "0#").
struct ExchangeOffer {
    int32_t itemId[6] = {};
    int32_t count[6] = {};
    int32_t money = 0;
    int32_t petId[3] = {};
};
std::string ExchangeOfferLine(int32_t partnerNumber, const ExchangeOffer& offer);
void SendExchangeOffer(int32_t partnerNumber, const ExchangeOffer& offer);
// "exchange # N" takes the placed offer back; "exchange = N" agrees to the trade.
void SendExchangeWithdraw(int32_t partnerNumber);
void SendExchangeConfirm(int32_t partnerNumber);
// "exchange ? N ID": a partner item's text (the id in hexadecimal without "#");
// "exchange ?? ID#": a partner pet's aptitudes.
void SendExchangeDescribeItem(int32_t partnerNumber, int32_t itemId);
void SendExchangeAskPet(int32_t petId);
// "make ? ID# ID# ID#": the success rate of the three extra materials.
void SendMakeRateQuery(int32_t first, int32_t second, int32_t third);
// The shop purchases: "sign buy SLOT" (a sign shop), "buy_adv -2 SLOT COUNT" (the gold
// shop), "buy_adv ID# SLOT COUNT" (a gold counter), "buy N SLOT COUNT" (a numbered
// shop), "buy ID# SLOT COUNT" (a merchant by server id). A shop id of the sign shop or
// the gold shop given to the id forms goes out in that shop's own form.
constexpr int32_t kSignShopId = -1, kGoldShopId = -2;
void SendSignShopBuy(int32_t slot);
void SendGoldShopBuy(int32_t slot, int32_t count);
void SendGoldCounterBuy(int32_t shopId, int32_t slot, int32_t count);
void SendNumberedShopBuy(int32_t shopNumber, int32_t slot, int32_t count);
void SendShopBuy(int32_t shopId, int32_t slot, int32_t count);
// The shop's sales: "sell N ID# COUNT" to a numbered shop, "sell SHOP# ID# COUNT" to one
// named by its id, "sell adv SHOP# ID# 1" to a gold counter.
void SendShopSell(bool numbered, int32_t shopId, int32_t itemId, int32_t count);
void SendGoldShopSell(int32_t shopId, int32_t itemId);
// A good's description: "desc N SLOT" or "desc SHOP# SLOT", "desc adv -2 SLOT" (the gold
// shop), "desc adv SHOP# SLOT" (a gold counter), "sign desc SLOT" (the sign shop).
void SendShopGoodsDescribe(bool numbered, int32_t shopId, int32_t slot);
void SendGoldShopGoodsDescribe(int32_t shopId, int32_t slot);
void SendSignShopGoodsDescribe(int32_t slot);
// "store ? N SLOT": the aptitudes of a shop's pet, asked through the target's number.
void SendShopPetQuery(int32_t playerNumber, int32_t slot);
// "buy close": the shop window went away.
void SendShopClose();
// "give N ID#COUNT ... $MONEY" to a player by number, "give ID# ID#COUNT ... $MONEY" to
// anyone else by server id: six items with their counts (an empty one 0#0) and the money.
inline constexpr int kGiveItems = 6;
struct GiveItems {
    int32_t itemId[kGiveItems] = {};
    int32_t count[kGiveItems] = {};
};
void SendGive(bool toPlayer, int32_t target, const GiveItems& items, int32_t money);

// ---- items and the hero ----
// "move ID# N": a bag item to bag position N (from 1).
void SendMoveItem(int32_t itemId, int32_t position);
// "remove N": takes off what is worn at equipment slot N (from 1).
void SendTakeOff(int32_t slot);
// "move ID# to N": a bag item to the first free cell of bag page N (from 1).
void SendMoveItemToPage(int32_t itemId, int32_t page);
// "pawn - BOX# SLOT#COUNT N": count pieces of a storage slot (from 1) out to bag position N.
void SendStorageTake(int32_t boxId, int32_t slot, int32_t count, int32_t position);
// "pawn BOX# N": storage page N (from 1).
void SendStoragePage(int32_t boxId, int32_t page);
// "pawn > BOX# FROM TO": a storage slot moved onto another slot of its page.
void SendStorageMove(int32_t boxId, int32_t from, int32_t to);
// "pawn & BOX# SLOT N": a storage slot moved onto page N (from 1).
void SendStorageToPage(int32_t boxId, int32_t slot, int32_t page);
// "pawn + BOX# ID#COUNT SLOT": count pieces of a bag item put into a storage slot.
void SendStoragePut(int32_t boxId, int32_t itemId, int32_t count, int32_t slot);
// "savings + BOX# N" and "savings - BOX# N": money put into or taken out of the savings.
void SendSavingsDeposit(int32_t boxId, int32_t amount);
void SendSavingsWithdraw(int32_t boxId, int32_t amount);
// "desc BOX# SLOT": a storage slot's text.
void SendStorageDescribe(int32_t boxId, int32_t slot);
// "pawn close": the storage window went away.
void SendStorageClose();
// "repair > NPC# ID#" ("repair >> ..." in the special mode): one item repaired; "repair >
// NPC# all" (">>") everything worn; "repair < NPC# ID#" one item identified.
void SendRepairItem(bool special, int32_t npcId, int32_t itemId);
void SendRepairAll(bool special, int32_t npcId);
void SendIdentifyItem(int32_t npcId, int32_t itemId);
// "pf 3632 TARGET CELL": the steal skill cast on a cell (1..24) of the target's items.
void SendStealCast(int32_t targetId, int32_t cell);
// "desc N": the hint of bag page tab N (25, 49, 73).
void SendDescribeBagTab(int32_t number);
// "use ID# for ID#" and "use ID# for N": an item used on a target, on a player.
void SendUseItemOn(int32_t itemId, int32_t targetId);
void SendUseItemOnPlayer(int32_t itemId, int32_t playerNumber);
// "key 100 SLOT": the shortcut slot that casts by itself.
void SendAutoCastSlot(int32_t slot);
// "sculpt 1 PORTRAIT HAIR": the hair change.
void SendSculpt(int32_t portrait, int32_t hair);

// ---- the game screen's input ----
// "desc OWNER ID#": an item link of the chat display.
void SendDescribeOwnedItem(int32_t owner, int32_t itemId);
// "desc npc ID#": the creature under the pointer.
// "desc ? ID#": the description of a loot item the team throws dice for.
void SendDescribeLootItem(int32_t itemId);
void SendDescribeNpc(int32_t serverId);
// "drop ID#COUNT": COUNT of a bag item let go on the ground.
void SendDrop(int32_t itemId, int32_t count);
// "COMMAND TARGET": the pointer's pending command on a person's word.
void SendCursorCommand(const PendingCommand& command, const char* target);
// "COMMAND X,Y": the pointer's pending command on a cell.
void SendCursorCommandAt(const PendingCommand& command, int32_t x, int32_t y);
// "pf6 CLOCK COMMAND X,Y" and "pf6 CLOCK COMMAND N": a cast played at once, on a cell or
// on a player.
void SendTimedCastAt(int32_t clock, const PendingCommand& command, int32_t x, int32_t y);
void SendTimedCastOn(int32_t clock, const PendingCommand& command, int32_t playerNumber);
// "go >D": one step toward direction digit D.
void SendStepToward(int32_t digit);
// "desc user N": a player's card.
void SendDescribeUser(int32_t playerNumber);
// "desc loop %d %d" / "desc loop %x# %d": the description of a state shown on a player or
// on another person.
void SendDescribePlayerState(int32_t playerNumber, int32_t stateId);
void SendDescribePersonState(int32_t serverId, int32_t stateId);
// "look ID#" and "look N": talk to an NPC, look at a player.
void SendLookNpc(int32_t serverId);
void SendLookPlayer(int32_t playerNumber);
// "list N": a player's stall.
void SendListStall(int32_t playerNumber);

// ---- the HUD's buttons ----
// "mail": the mailbox.
void SendOpenMailbox();

// ---- the chat line ----
// The chat line's channels, in the order of kChatChannelVerbs.
enum class ChatChannel { kSay, kOccupation, kTribe, kRumor, kWorld, kTeam };
// "VERB TEXT": a line on a channel.
SendOutcome SendChannelChat(ChatChannel channel, const char* text);
// "ww TEXT": a whisper typed as "/w NAME TEXT".
SendOutcome SendWhisperByName(const char* text);
// "tell N TEXT": a whisper to the player number in the chat line's whisper field.
SendOutcome SendTell(int32_t playerNumber, const char* text);
// "daguai": the built-in fighting bot was switched.
void SendBotSwitch();

// ---- raw bytes ----
// "+HEX": the bytes as two lower-case hex digits each; fewer than 250 of them, else
// nothing goes out and the answer is false.
bool SendHexBytes(const uint8_t* bytes, int count);

// ---- the map windows ----
// "PREFIXPLACE": the server's prefix, then a place name chosen on the country map; at most
// 77 bytes.
SendOutcome SendDakMapChoice(const char* prefix, const char* place);

// ---- the answer window ----
// A prompt's answer line: the server's format filled by the text filler, never by printf.
// The format takes one "%s" (or, for a numeric prompt, one "%d") for the typed text, which
// is first made fit for a line; a "pf6" format takes the action clock ("%d") before it
// while the client plays its own actions. "%%" is a percent sign. Any other format is
// refused: nothing goes out and the answer is empty. The line is cut to limit bytes on a
// character boundary, then CR LF; an empty format sends the empty line.
std::optional<SendOutcome> SendAnswerLine(const char* format, const char* typed, bool numeric, size_t limit);
// The answer window's format of a cast that moves to a player: "pf6 %d SKILL.%s" (the
// action clock, then the typed number) while the client plays its own actions, else
// "pf SKILL.%s".
std::string MoveToPlayerCastFormat(int32_t skillId);

// ---- the shortcut slots and the dictionary ----
// "key N NAME": a carried item dropped on shortcut slot N; the carried text holds up to 31
// bytes of the name, all of them sent.
void SendBindCarriedItem(int32_t slot, const char* name);
// "zgdict open": the HUD's dictionary button.
void SendOpenDictionary();
// "zgdict lv N": the dictionary's pages for another level.
void SendDictionaryLevel(int32_t level);
