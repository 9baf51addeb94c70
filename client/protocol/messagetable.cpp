/*
 * Ties each known message form, type and sub-type to the function that handles it, and finds that
 * entry for a received record. The entries hold plain function pointers of one signature, so small
 * templates wrap the handlers that want a RecordReader, skip the head of a long record, or report
 * an outcome. Outcomes of person records pass through one place that moves the game's windows and
 * screens along. The lookup uses an index built from the table on first use, in which an exact
 * sub-type wins over an entry for any sub-type. A map change that another one replaces has its own
 * way in beside the table.
 */
#include "protocol/messagetable.h"

#include <array>
#include <type_traits>
#include <vector>

#include "core/logprintf.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "game/chatcommands.h"
#include "game/firsttips.h"
#include "game/inventorylinks.h"
#include "game/screenmessages.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/attributemsg.h"
#include "protocol/bulletinmsg.h"
#include "protocol/charactermsg.h"
#include "protocol/dispatch.h"
#include "protocol/friendmsg.h"
#include "protocol/givemsg.h"
#include "protocol/gourdmsg.h"
#include "protocol/guidemsg.h"
#include "protocol/questmsg.h"
#include "protocol/recipemsg.h"
#include "protocol/relationsmsg.h"
#include "protocol/repairmsg.h"
#include "protocol/longmessages.h"
#include "protocol/lifecraftmsg.h"
#include "protocol/mailmsg.h"
#include "protocol/mallmsg.h"
#include "protocol/meritmsg.h"
#include "protocol/pawnmsg.h"
#include "protocol/serverdialog.h"
#include "protocol/shopmsg.h"
#include "protocol/stallmsg.h"
#include "protocol/starmsg.h"
#include "protocol/talkmsg.h"
#include "protocol/teammsg.h"
#include "protocol/textinventory.h"
#include "protocol/trademsg.h"
#include "protocol/tribemsg.h"
#include "protocol/worldrows.h"
#include "screens/loginscreens.h"
#include "world/personmessages.h"
#include "world/personstates.h"
#include "world/personupdates.h"
#include "wnd/character/personwnd.h"
#include "wnd/guide/answerwnd.h"

namespace {

using H = MessageStatus;
using M = MessageType;
using L = LongMessageType;

// Adapters: a handler that reads a short record, given a short record or the short form
// inside a long one (its bytes from byte 3 on).
template <void (*F)(const RecordReader&)>
void Short(uint8_t* message, size_t capacity) {
    // F is a template argument, so each handler gets its own instance with the signature
    // MessageRow stores, and the handler itself never sees the raw buffer or its capacity.
    F(RecordReader::ForRecord(message, capacity));
}

template <void (*F)(const RecordReader&)>
void LongAsShort(uint8_t* message, size_t capacity) {
    // Byte n of the short form is byte n + 3 of the long record. A handler that reads its sub-type
    // at 2 therefore reads byte 5 of the message, and its offsets need no change between the two
    // forms.
    F(RecordReader::ForRecord(message, capacity).From(3));
}

// The windows' side of a person record, on the concrete windows of the game screen.
void FollowUp(const PersonFollowUps& f) {
    // Read once for all the steps below. It can be null, so the steps that reach into the windows
    // test it themselves.
    WinGame* game = g_WinGame;
    if (f.hideAnswer && game != nullptr) {
        // Find gives null for a window that was not made yet. The record closes an open answer
        // window but does not make one just to hide it.
        if (AnswerWnd* answer = game->windows.Find<AnswerWnd>(); answer != nullptr && answer->IsVisible())
            answer->Show(false);
    }
    if (f.refreshSheetPreview && game != nullptr) {
        // Only an existing character sheet has a preview to refresh, so here too the window is
        // looked up and not made.
        if (PersonWnd* sheet = game->windows.Find<PersonWnd>()) sheet->Character().FollowOwnPerson();
    }
    // Each entry of kNewCharacterKeys binds one slot. Its item text is turned into display form
    // first, and the binding then goes through ApplyHotkeyBinding like other bindings do.
    if (f.bindNewCharacterKeys)
        for (const NewCharacterKey& key : kNewCharacterKeys) ApplyHotkeyBinding(game, key.slot, ToDisplayText(key.item));
    if (f.firstSeeBugbear) {
        // The tip needs the game, while the hand-over after it runs in either case. Keep this
        // order, so that the tip has been raised by the time HandTipsToHelper is called.
        if (game != nullptr) ShowTipFirstSeeBugbear(*game);
        HandTipsToHelper();
    }
}

// The game screen's side of a person record.
void ActOnPersonRecord(const PersonRecordOutcome& outcome) {
    // The route goes on from the new map before the windows follow the record.
    if (outcome.result == PersonRecordResult::kMapChanged) CarryGameRouteOn(g_WinGame);
    // The follow-ups run for every result, kHandled included, and before the switch changes
    // screens. A handler can thus ask for a window change without reporting a special result.
    FollowUp(outcome.followUps);
    // There is no default case, so a new PersonRecordResult value does nothing here beyond its
    // follow-ups until it gets a case of its own.
    switch (outcome.result) {
    case PersonRecordResult::kHandled: break;
    case PersonRecordResult::kOwnEntered:
        // The start screens go (a second record finds none) and the game screen takes over.
        LoginPhase().DeleteAll();
        EnterGameScreen(g_WinGame);
        // The view is placed after the game screen has taken over. The kOwnPlaced case keeps the
        // same order, and a map change leaves the view where it is.
        AppShell().PlaceGameView();
        break;
    case PersonRecordResult::kOwnPlaced:
        // Unlike kOwnEntered this leaves the start screens alone and only shows the game screen
        // again.
        ShowGameScreen(g_WinGame, true);
        AppShell().PlaceGameView();
        break;
    case PersonRecordResult::kMapChanged:
        // The season and the world map are brought to the new map first, so the game screen is
        // shown with both already updated.
        UpdateGameSeason(g_WinGame);
        WorldMapFollowsMapChange(g_WinGame);
        ShowGameScreen(g_WinGame, true);
        break;
    }
}

// A person or scene record's handler of the world; where it has an outcome, the game
// screen acts on it.
template <auto F>
void PersonRecord(uint8_t* message, size_t capacity) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    // decltype only asks for the return type and does not call F. The test has to be if constexpr:
    // a void result cannot be passed on, so for a void handler the other branch must not be
    // compiled at all. With auto F, both kinds of handler fit the same template.
    if constexpr (std::is_void_v<decltype(F(r))>)
        F(r);
    else
        ActOnPersonRecord(F(r));
}

// A person record shorter than min bytes carries no person and is dropped.
template <auto F, uint8_t Min>
void PersonRecordAtLeast(uint8_t* message, size_t capacity) {
    // The record's first byte gives its length, and the capacity is tested first so that an empty
    // buffer is not read. With Min 6, as for kPersonLeaves, a first byte of 5 drops the record and
    // 6 lets it through. Nothing is reported for a dropped record.
    if (capacity > 0 && message[0] >= Min) PersonRecord<F>(message, capacity);
}

// Type 105, with its progress lines around it (the start screens go inside).
void FullPersonRecord(uint8_t* message, size_t capacity) {
    ProgressLog(" *** cmd in ***");
    // The handler and all that follows from its outcome run between the two lines, so a log that
    // has the first line without the second shows handling that did not come to its end.
    PersonRecord<OnFullPersonRecord>(message, capacity);
    ProgressLog("*** cmd exit ***");
}

// The record's content does not matter, its arrival alone ends the cast. The unnamed parameters
// are there only to match the signature the table needs.
void CastDone(uint8_t*, size_t) { EndPendingCast(); }

void Broadcast(uint8_t* message, size_t capacity) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    // The text starts at byte 2, right after the type, as this message has no sub-type. It is
    // given the buffer's size as its limit, and it is handed on without a conversion to display
    // form here. The buffer lives only until this function returns.
    char text[1024];
    r.Text(2, text, sizeof text);
    QueueMarqueeBroadcast(g_WinGame, text);
}

// The world map's record carries nothing it reads: the window exists from then on.
void WorldMap(uint8_t*, size_t) { WorldMapMessage(g_WinGame); }

void DakMap(uint8_t* message, size_t capacity) {
    // Byte 2 is the sub-type that led to this row, so the text begins at byte 3.
    DakMapMessage(g_WinGame, RecordReader::ForRecord(message, capacity).TextString(3));
}

// The basic row of a short message: it matches whatever the sub-type byte holds, unless the same
// type also has a row for that exact value. The status is kHandled, so a real handler has to be
// given. Rows that are ignored on purpose are written out in full in the table, with a null
// handler and kIgnored.
constexpr MessageRow Row(uint8_t type, const char* name, MessageHandler handler) {
    return {RecordForm::kShort, type, kAnySubType, name, handler, H::kHandled};
}
// Takes the named type and passes its number on, so the table can use the MessageType names while
// the row itself stores a byte.
constexpr MessageRow Row(M type, const char* name, MessageHandler handler) {
    return Row(static_cast<uint8_t>(type), name, handler);
}
// A row for one sub-type only. The sub-type is a plain int because each message type has its own
// enum for it, and kAnySubType shares the same field. Nothing ties the enum to the message type,
// so pairing a type with another type's enum compiles without complaint.
constexpr MessageRow Row(M type, int subType, const char* name, MessageHandler handler) {
    return {RecordForm::kShort, static_cast<uint8_t>(type), subType, name, handler, H::kHandled};
}
constexpr MessageRow NotBuilt(M type, const char* name) {
    return {RecordForm::kShort, static_cast<uint8_t>(type), kAnySubType, name, nullptr, H::kNotBuilt};
}
// The same as Row for the long form. Long types are numbered by an enum of their own, and the form
// is part of the lookup, so a long and a short row with equal type numbers do not meet.
constexpr MessageRow LongRow(L type, const char* name, MessageHandler handler) {
    return {RecordForm::kLong, static_cast<uint8_t>(type), kAnySubType, name, handler, H::kHandled};
}
// A long row for one sub-type. The value compared is the one the caller gives to FindMessageRow,
// which for a long record has to be the sub-type of the short form inside it, as the handlers
// behind LongAsShort read it.
constexpr MessageRow LongRow(L type, int subType, const char* name, MessageHandler handler) {
    return {RecordForm::kLong, static_cast<uint8_t>(type), subType, name, handler, H::kHandled};
}
constexpr MessageRow LongNotBuilt(L type, const char* name) {
    return {RecordForm::kLong, static_cast<uint8_t>(type), kAnySubType, name, nullptr, H::kNotBuilt};
}

// Turns a value of any sub-type enum into the int the rows take, so one helper serves the enums of
// all the message types.
template <class E>
constexpr int Sub(E subType) {
    return static_cast<int>(subType);
}

// The tribe tab's records of message 149, by their tag in the sub-type byte.
using SheetTag = TribeSheetMessage;
// These tags need rows of their own because message 149 also has a row for any sub-type, which
// leads to OnTribeRecord. The table lists the places 0 to 7 one by one, once for the short form
// and once for the long. A tag added here does nothing until both lists get a row for it; until
// then its records go to OnTribeRecord.
constexpr SheetTag kTribeSheetTags[] = {SheetTag::kNotice, SheetTag::kStanding, SheetTag::kMember, SheetTag::kMemberDetail,
                                 SheetTag::kApplicant, SheetTag::kApplicantDetail, SheetTag::kMemberGone, SheetTag::kApplicantGone};
// i has to be from 0 to 7, the places in kTribeSheetTags. Reordering the tags is harmless, since
// all eight rows of a form name the same handler.
constexpr int SheetTagAt(int i) { return static_cast<int>(kTribeSheetTags[i]); }

// Rows are grouped by subject, so those of one type may stand far apart: kTitleAndGroup has its
// kHairChange row among the character windows and the rest further down. For the lookup an exact
// sub-type wins over an any row wherever the two stand. Between rows with the same form, type and
// sub-type the earlier one wins, and the later is never found. The "Other" rows catch the
// sub-types a type does not name and mark them kIgnored, so they are known and not missing. A
// handler serving both forms needs a row in each part.
const MessageRow kRows[] = {
    // Session, connection and the own character.
    Row(M::kSession, "HandleSession", HandleSession),
    Row(M::kStatus, "HandleStatus", HandleStatus),
    Row(M::kHeroAttribute, "HandleHeroAttribute", HandleHeroAttribute),
    Row(M::kChatLine, "HandleChatLine", HandleChatLine),
    Row(M::kCastDone, "EndPendingCast", CastDone),
    {RecordForm::kShort, static_cast<uint8_t>(M::kIgnored128), kAnySubType, "Ignored128", nullptr, H::kIgnored},

    // Texts and notices.
    Row(M::kNoticeText, "NoticeText", HandleNoticeText),
    Row(M::kSystemNotice, "SystemNotice", Short<OnSystemNotice>),
    Row(M::kAnnouncement, "Announcement", Short<OnAnnouncement>),
    {RecordForm::kShort, static_cast<uint8_t>(M::kStatusText), kAnySubType, "StatusText", nullptr, H::kIgnored},
    Row(M::kChatLogText, "ChatLogText", Short<OnChatLogText>),
    Row(M::kSecondTextDisplay, "SecondTextDisplay", Short<OnSecondTextDisplay>),
    Row(M::kBroadcast, "QueueBroadcast", Broadcast),

    // Descriptions, the bag and the hotkeys.
    Row(M::kItemText, "ItemText", Short<OnItemText>),
    Row(M::kSkillText, "SkillText", Short<OnSkillText>),
    Row(M::kSkillLevelText, "SkillLevelText", Short<OnSkillLevelText>),
    Row(M::kOwnStateText, "OwnStateText", Short<OnOwnStateText>),
    Row(M::kPersonStateText, "PersonStateText", Short<OnPersonStateText>),
    Row(M::kBagItem, "BagItem", Short<OnBagItemOrHeld>),
    Row(M::kBagItemUsedUp, "BagItemUsedUp", Short<OnBagItemUsedUp>),
    Row(M::kItemCooldown, "ItemCooldown", Short<OnItemCooldown>),
    Row(M::kBagSwap, "BagSwap", Short<OnBagSwap>),
    Row(M::kBagItemCount, "BagItemCount", Short<OnBagItemCount>),
    Row(M::kHotkeyBinding, "ApplyHotkeyBinding", Short<OnHotkeyBinding>),

    // The character, skill and pet windows.
    Row(M::kSkillData, "SkillData", Short<OnSkillData>),
    Row(M::kSkillUpdate, "SkillUpdate", Short<OnSkillUpdate>),
    Row(M::kLifeSkill, "LifeSkill", Short<OnLifeSkill>),
    Row(M::kSkillEntry, "SkillEntry", Short<OnSkillEntry>),
    Row(M::kScreenTexts, static_cast<int>(ScreenTextsMessage::kSkill), "SkillWindowData", Short<OnAssistantSkills>),
    Row(M::kPets, "Pets", Short<OnPetList>),
    Row(M::kLearnSecondText, "LearnSecondText", Short<OnLearnSecondText>),
    Row(M::kLookData, "LookData", Short<OnLookData>),
    Row(M::kLearnText, "LearnText", Short<OnLearnText>),
    Row(M::kPetSheet, "PetSheet", Short<OnPetSheet>),
    Row(M::kTitleAndGroup, static_cast<int>(TitleMessage::kHairChange), "HairChange", Short<OnHairChange>),
    Row(M::kTribe, SheetTagAt(0), "TribeSheet", Short<OnTribeSheet>),
    Row(M::kTribe, SheetTagAt(1), "TribeSheet", Short<OnTribeSheet>),
    Row(M::kTribe, SheetTagAt(2), "TribeSheet", Short<OnTribeSheet>),
    Row(M::kTribe, SheetTagAt(3), "TribeSheet", Short<OnTribeSheet>),
    Row(M::kTribe, SheetTagAt(4), "TribeSheet", Short<OnTribeSheet>),
    Row(M::kTribe, SheetTagAt(5), "TribeSheet", Short<OnTribeSheet>),
    Row(M::kTribe, SheetTagAt(6), "TribeSheet", Short<OnTribeSheet>),
    Row(M::kTribe, SheetTagAt(7), "TribeSheet", Short<OnTribeSheet>),

    // The server's question in the message box; the NPC dialogue.
    Row(M::kServerDialog, "OnServerDialog", Short<OnServerDialog>),
    Row(M::kTalk, "TalkWnd", Short<OnTalk>),

    // The team, the maps.
    Row(M::kTeam, "HandleTeamMessage", HandleTeamMessage),
    Row(M::kWorldMap, "WorldMap", WorldMap),
    Row(M::kScreenTexts, static_cast<int>(ScreenTextsMessage::kDakMap), "DakMap", DakMap),

    // Titles, groups, tribe colours and the PK value; the centre title and the server's
    // target choice; the persons' signs.
    Row(M::kTitleAndGroup, Sub(TitleMessage::kTitleSet), "TitleSet", Short<OnTitleSet>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kTitleRemoved), "TitleRemoved", Short<OnTitleRemoved>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kValue3), "MarkersHidden", Short<OnMarkersHidden>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kValue4), "TitleValue4", Short<OnTitleValue4>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kPersonGroup), "PersonGroup", Short<OnPersonGroup>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kGroupMember), "GroupMemberText", Short<OnGroupMemberText>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kGroupShown), "OwnGroup", Short<OnOwnGroup>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kOwnGroup), "OwnGroup", Short<OnOwnGroup>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kOwnTribeColour), "OwnTribeColour", Short<OnOwnTribeColour>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kTribeColour), "TribeColour", Short<OnTribeColour>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kPkMode), "PkMode", Short<OnPkMode>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kPkValue), "PkValue", Short<OnPkValue>),
    Row(M::kTitleAndGroup, Sub(TitleMessage::kBulletin), "OnLineMsgWnd", Short<OnBulletin>),
    Row(M::kScreenTexts, Sub(ScreenTextsMessage::kCentreTitle), "CentreTitle", Short<OnCentreTitle>),
    Row(M::kScreenTexts, Sub(ScreenTextsMessage::kTargetChoice), "TargetChoice", Short<OnTargetChoice>),
    // The other sub-types of 162 and 165 feed nothing of this client.
    {RecordForm::kShort, static_cast<uint8_t>(M::kTitleAndGroup), kAnySubType, "TitleAndGroupOther", nullptr, H::kIgnored},
    {RecordForm::kShort, static_cast<uint8_t>(M::kScreenTexts), kAnySubType, "ScreenTextsOther", nullptr, H::kIgnored},
    Row(M::kSignShop, Sub(SignMessage::kCleared), "PersonSign", Short<OnPersonSign>),
    Row(M::kSignShop, Sub(SignMessage::kSet), "PersonSign", Short<OnPersonSign>),

    // The NPC shops, the sign shop and their goods' descriptions.
    Row(M::kShopGoodsUpdate, "ShopWnd", Short<OnShopGoods>),
    Row(M::kShopGoods, "ShopWnd", Short<OnPointShopGoods>),
    Row(M::kGoldShop, "ShopWnd", Short<OnGoldShopGoods>),
    Row(M::kShopGoodsText, "ShopGoodsText", Short<OnShopGoodsText>),
    Row(M::kSignShop, Sub(SignMessage::kShop), "SignShop", Short<OnSignShopOpen>),
    Row(M::kSignShop, Sub(SignMessage::kShopGoods), "SignShopGoods", Short<OnSignShopGoods>),
    Row(M::kSignShop, Sub(SignMessage::kShopGoodsText), "SignShopGoodsText", Short<OnSignShopGoodsText>),
    {RecordForm::kShort, static_cast<uint8_t>(M::kSignShop), kAnySubType, "SignOther", nullptr, H::kIgnored},

    // The storage box: its pages and slots, and the slots' descriptions.
    Row(M::kPawnSlot, "PawnWnd", Short<OnPawnSlot>),
    Row(M::kPawnItemText, "PawnItemText", Short<OnPawnItemText>),
    // The trade between two players.
    Row(M::kTradeMessage, "OnTradeRecord", Short<OnTradeRecord>),
    // The give window the server opens on a person.
    Row(M::kGiveOpen, "GiveWnd", Short<OnGiveOpen>),
    // The recipe book and the dismantling, refining and spar windows.
    Row(M::kCompound, "CompoundWnd", Short<OnCompoundRecord>),
    Row(M::kRefineState, "EquipRefineWnd", Short<OnRefineRecord>),
    // The life crafts: orders, compounding and forging.
    Row(M::kLifeSkillWindow, "LifeCraft", Short<OnLifeCraft>),
    // The NPC services: repair and identify, and the steal skill's window.
    Row(M::kRepairCost, "RepairWnd", Short<OnRepairMessage>),
    Row(M::kRepair, "RepairWnd", Short<OnIdentifyMessage>),
    Row(M::kSteal, "StealWnd", Short<OnStealMessage>),
    // The own stall, and its trade records for the system message window.
    Row(M::kStall, "StallWnd", Short<OnStallRecord>),

    // The item mall, the reward lottery and the point-card consignment.
    Row(M::kItemMall, Sub(ItemMallMessage::kShow), "ItemMallWnd", Short<OnItemMallRecord>),
    Row(M::kItemMall, Sub(ItemMallMessage::kHeader), "ItemMallWnd", Short<OnItemMallRecord>),
    Row(M::kItemMall, Sub(ItemMallMessage::kItem), "ItemMallWnd", Short<OnItemMallRecord>),
    Row(M::kItemMall, Sub(ItemMallMessage::kItemDetail), "ItemMallWnd", Short<OnItemMallRecord>),
    Row(M::kItemMall, Sub(ItemMallMessage::kBulletinTitle), "ItemMallWnd", Short<OnItemMallRecord>),
    Row(M::kItemMall, Sub(ItemMallMessage::kBulletinBody), "ItemMallWnd", Short<OnItemMallRecord>),
    Row(M::kItemMall, Sub(ItemMallMessage::kCurrency), "MallCurrency", Short<OnMallCurrency>),
    {RecordForm::kShort, static_cast<uint8_t>(M::kItemMall), kAnySubType, "ItemMallOther", nullptr, H::kIgnored},
    Row(M::kLottery, Sub(LotteryMessage::kPrize), "LotteryWnd", OnLotteryRecord),
    Row(M::kLottery, Sub(LotteryMessage::kPrizeText), "LotteryWnd", OnLotteryRecord),
    Row(M::kLottery, Sub(LotteryMessage::kRollStart), "LotteryWnd", OnLotteryRecord),
    Row(M::kLottery, Sub(LotteryMessage::kResult), "LotteryWnd", OnLotteryRecord),
    Row(M::kLottery, Sub(LotteryMessage::kOpen), "LotteryWnd", OnLotteryRecord),
    Row(M::kLottery, Sub(LotteryMessage::kShown), "LotteryWnd", OnLotteryRecord),
    {RecordForm::kShort, static_cast<uint8_t>(M::kLottery), kAnySubType, "LotteryOther", nullptr, H::kIgnored},
    Row(M::kConsign, Sub(ConsignMessage::kHide), "ConsignWnd", Short<OnConsignRecord>),
    Row(M::kConsign, Sub(ConsignMessage::kShow), "ConsignWnd", Short<OnConsignRecord>),
    Row(M::kConsign, Sub(ConsignMessage::kMarketEntry), "ConsignWnd", Short<OnConsignRecord>),
    Row(M::kConsign, Sub(ConsignMessage::kOwnEntry), "ConsignWnd", Short<OnConsignRecord>),
    {RecordForm::kShort, static_cast<uint8_t>(M::kConsign), kAnySubType, "ConsignOther", nullptr, H::kIgnored},

    // The friend window's black list and friends, and the player search's results.
    Row(M::kBlacklist, Sub(BlacklistMessage::kRemove), "FriendWnd", Short<OnBlacklistRecord>),
    Row(M::kBlacklist, Sub(BlacklistMessage::kAdd), "FriendWnd", Short<OnBlacklistRecord>),
    {RecordForm::kShort, static_cast<uint8_t>(M::kBlacklist), kAnySubType, "BlacklistOther", nullptr, H::kIgnored},
    Row(M::kFriend, Sub(FriendMessage::kRemove), "FriendWnd", Short<OnFriendRemoved>),
    Row(M::kFriend, Sub(FriendMessage::kAddOrUpdate), "FriendWnd", Short<OnFriendRecord>),
    Row(M::kFriend, Sub(FriendMessage::kSearchResult), "FindWnd", Short<OnFriendSearchResult>),
    Row(M::kFriend, Sub(FriendMessage::kOffline), "FriendWnd", Short<OnFriendOnline>),
    Row(M::kFriend, Sub(FriendMessage::kOnline), "FriendWnd", Short<OnFriendOnline>),
    Row(M::kFriend, Sub(FriendMessage::kMark), "FriendWnd", Short<OnFriendMark>),
    Row(M::kFriend, Sub(FriendMessage::kUnmark), "FriendWnd", Short<OnFriendMark>),
    Row(M::kFriend, Sub(FriendMessage::kDetails), "FriendWnd", Short<OnFriendDetails>),
    {RecordForm::kShort, static_cast<uint8_t>(M::kFriend), kAnySubType, "FriendOther", nullptr, H::kIgnored},
    Row(M::kRosterEntry, "TeamRoster", HandleRosterEntry),
    Row(M::kTips, "TipsWnd", Short<OnTips>),
    Row(M::kAnswer, "AnswerWnd", Short<OnAnswer>),
    Row(M::kMail, "HandleMailMessage", HandleMailMessage),
    Row(M::kQuestList, "QuestWnd", Short<OnQuestList>),
    Row(M::kTakeTask, "TakeTaskWnd", Short<OnTakeTask>),
    Row(M::kProgress, "ProgressWnd", Short<OnProgress>),
    Row(M::kTutorialTip, "TutorialHelper", Short<OnTutorialTip>),
    Row(M::kTribe, "OrgWnd", Short<OnTribeRecord>),
    Row(M::kCompete, Sub(CompeteMessage::kCandidate), "CompeteWnd", Short<OnCompeteRecord>),
    Row(M::kCompete, Sub(CompeteMessage::kStatement), "CompeteWnd", Short<OnCompeteRecord>),
    {RecordForm::kShort, static_cast<uint8_t>(M::kCompete), kAnySubType, "CompeteOther", nullptr, H::kIgnored},
    Row(M::kGourd, Sub(GourdMessage::kGourd), "GourdWnd", Short<OnGourdRecord>),
    Row(M::kGourd, Sub(GourdMessage::kClaimEntry), "GourdListWnd", Short<OnGourdClaimRecord>),
    {RecordForm::kShort, static_cast<uint8_t>(M::kGourd), kAnySubType, "GourdOther", nullptr, H::kIgnored},
    Row(M::kBook, "BookWnd", Short<OnBookRecord>),
    Row(M::kRelations, Sub(MasterStarMessage::kStarLevel), "StarPromoteWnd", Short<OnStarLevel>),
    Row(M::kRelations, Sub(MasterStarMessage::kDeclaration), "DeclarationWnd", Short<OnDeclarationOpen>),
    Row(M::kRelations, Sub(MasterStarMessage::kRelation), "UnchainRelationWnd", Short<OnRelationEntry>),
    Row(M::kRelations, Sub(MasterStarMessage::kRelationAction), "UnchainRelationWnd", Short<OnRelationAction>),
    Row(M::kRelations, Sub(RelationsMessage::kMasterEntry), "MasterListWnd", Short<OnMasterListRecord>),
    Row(M::kRelations, Sub(RelationsMessage::kMasterList), "MasterListWnd", Short<OnMasterListRecord>),
    Row(M::kRelations, Sub(RelationsMessage::kRookieEntry), "RookieListWnd", Short<OnRookieListRecord>),
    Row(M::kRelations, Sub(RelationsMessage::kRookieList), "RookieListWnd", Short<OnRookieListRecord>),
    Row(M::kRelations, Sub(MasterRewardMessage::kReward), "ApprenticeRewardWnd", Short<OnMasterReward>),
    {RecordForm::kShort, static_cast<uint8_t>(M::kRelations), kAnySubType, "RelationsOther", nullptr, H::kIgnored},

    // The persons in view and the scene.
    Row(M::kOwnPlaced, "OwnPlaced", PersonRecord<OnOwnPlacedRecord>),
    Row(M::kSoundEffect, "SoundEffect", PersonRecord<OnSoundEffectRecord>),
    Row(M::kNamedPositions, "NamedPositions", PersonRecord<OnNamedPositionsRecord>),
    Row(M::kPositionsOnly, "PositionsOnly", PersonRecord<OnPositionsOnlyRecord>),
    Row(M::kModelChange, "ModelChange", PersonRecord<OnModelChangeRecord>),
    Row(M::kLifeByte, "LifeByte", PersonRecord<OnLifeByteRecord>),
    Row(M::kAppearanceByte, "AppearanceByte", PersonRecord<OnAppearanceByteRecord>),
    Row(M::kGroundItem, "GroundItem", PersonRecord<OnGroundItemRecord>),
    Row(M::kPersonLeaves, "PersonLeaves", PersonRecordAtLeast<OnPersonLeavesRecord, 6>),
    Row(M::kMapChange, "MapChange", PersonRecordAtLeast<OnMapChangeRecord, 4>),
    Row(M::kAction, "Action", PersonRecord<OnActionRecord>),
    Row(M::kAttack, "Attack", PersonRecord<OnAttackRecord>),
    Row(M::kAttackPerform, "AttackPerform", PersonRecord<OnAttackPerformRecord>),
    Row(M::kWalk, "Walk", PersonRecord<OnWalkRecord>),
    Row(M::kHitEffect, "HitEffect", PersonRecord<OnHitEffectRecord>),
    Row(M::kNumber74, "Number74", PersonRecord<OnNumber74Record>),
    Row(M::kPerformEffects, "PerformEffects", PersonRecord<OnPerformEffectsRecord>),
    Row(M::kTurnOrAct, "TurnOrAct", PersonRecordAtLeast<OnTurnOrActRecord, 7>),
    Row(M::kSitDown, "SitDown", PersonRecord<OnSitDownRecord>),
    Row(M::kMount, "Mount", PersonRecord<OnMountRecord>),
    Row(M::kCompactStep, "CompactStep", PersonRecordAtLeast<OnCompactStepRecord, 11>),
    Row(M::kNumber104, "Number104", PersonRecord<OnNumber104Record>),
    Row(M::kFullPerson, "FullPerson", FullPersonRecord),
    Row(M::kNumber109, "Number109", PersonRecord<OnNumber109Record>),
    Row(M::kAttachedEffects, "AttachedEffects", PersonRecord<OnAttachedEffectsRecord>),
    Row(M::kNumber112, "Number112", PersonRecord<OnNumber112Record>),
    Row(M::kNpcQuests, "NpcQuests", PersonRecord<OnNpcQuestsRecord>),
    Row(M::kOtherNpcQuests, "OtherNpcQuests", PersonRecord<OnOtherNpcQuestsRecord>),
    Row(M::kServerClock, "ServerClock", PersonRecord<OnServerClockRecord>),
    Row(M::kDeathOrRemoval, "DeathOrRemoval", PersonRecord<OnDeathOrRemovalRecord>),
    Row(M::kLook, "Look", PersonRecord<OnLookRecord>),
    Row(M::kActionBase, "ActionBase", PersonRecord<OnActionBaseRecord>),
    Row(M::kVariant, "Variant", PersonRecord<OnVariantRecord>),
    Row(M::kPassingFigure, "PassingFigure", PersonRecord<OnPassingFigureRecord>),
    Row(M::kFlash, "Flash", PersonRecord<OnFlashRecord>),
    Row(M::kOwnIdDropped, "OwnIdDropped", PersonRecord<OnOwnIdDroppedRecord>),
    Row(M::kNameColour, "NameColour", PersonRecord<OnNameColourRecord>),
    Row(M::kTargetByPlayer, "TargetByPlayer", PersonRecord<OnTargetByPlayerRecord>),
    Row(M::kOwnStates, "OwnStates", PersonRecord<OnOwnStatesRecord>),
    Row(M::kPersonStates, "PersonStates", PersonRecord<OnPersonStatesRecord>),
    Row(M::kSlide, "Slide", PersonRecord<OnSlideRecord>),
    Row(M::kMissileAtPerson, "MissileAtPerson", PersonRecord<OnMissileAtPersonRecord>),
    Row(M::kMissileAtCell, "MissileAtCell", PersonRecord<OnMissileAtCellRecord>),
    Row(M::kCastEffect, "CastEffect", PersonRecord<OnCastEffectRecord>),

    // Long records.
    LongRow(L::kSystemNotice, "SystemNotice", LongSystemNotice),
    LongRow(L::kAnnouncement, "Announcement", LongAnnouncement),
    {RecordForm::kLong, static_cast<uint8_t>(L::kStatusText), kAnySubType, "StatusText", nullptr, H::kIgnored},
    LongRow(L::kQuestFlags, kQuestFlagRecord, "QuestFlagBits", LongQuestFlags),
    {RecordForm::kLong, static_cast<uint8_t>(L::kQuestFlags), kAnySubType, "QuestFlags", nullptr, H::kIgnored},
    LongRow(L::kChatLogText, "ChatLogText", LongChatLogText),
    LongRow(L::kSecondTextDisplay, "SecondTextDisplay", LongSecondTextDisplay),
    LongRow(L::kItemText, "ItemText", LongAsShort<OnLongItemText>),
    LongRow(L::kSkillText, "SkillText", LongAsShort<OnSkillText>),
    LongRow(L::kSkillLevelText, "SkillLevelText", LongAsShort<OnSkillLevelText>),
    LongRow(L::kLearnSecondText, "LearnSecondText", LongAsShort<OnLearnSecondText>),
    LongRow(L::kLookData, "LookData", LongAsShort<OnLookData>),
    LongRow(L::kTribe, SheetTagAt(0), "TribeSheet", LongAsShort<OnTribeSheet>),
    LongRow(L::kTribe, SheetTagAt(1), "TribeSheet", LongAsShort<OnTribeSheet>),
    LongRow(L::kTribe, SheetTagAt(2), "TribeSheet", LongAsShort<OnTribeSheet>),
    LongRow(L::kTribe, SheetTagAt(3), "TribeSheet", LongAsShort<OnTribeSheet>),
    LongRow(L::kTribe, SheetTagAt(4), "TribeSheet", LongAsShort<OnTribeSheet>),
    LongRow(L::kTribe, SheetTagAt(5), "TribeSheet", LongAsShort<OnTribeSheet>),
    LongRow(L::kTribe, SheetTagAt(6), "TribeSheet", LongAsShort<OnTribeSheet>),
    LongRow(L::kTribe, SheetTagAt(7), "TribeSheet", LongAsShort<OnTribeSheet>),
    LongRow(L::kTitleAndGroup, Sub(TitleMessage::kBulletin), "OnLineMsgWnd", LongAsShort<OnBulletin>),
    LongRow(L::kTrade, "OnTradeRecord", LongAsShort<OnTradeRecord>),
    LongRow(L::kShopGoodsText, "ShopGoodsText", LongAsShort<OnShopGoodsText>),
    LongRow(L::kPawnItemText, "PawnItemText", LongAsShort<OnPawnItemText>),
    LongRow(L::kTalk, "TalkWnd", LongAsShort<OnLongTalk>),
    LongRow(L::kTips, "TipsWnd", LongAsShort<OnTips>),
    LongRow(L::kMail, "ShowIncomingMail", HandleLongMailMessage),
    LongRow(L::kQuestList, "QuestWnd", LongAsShort<OnLongQuestList>),
    LongRow(L::kTakeTask, "TakeTaskWnd", LongAsShort<OnTakeTask>),
    LongRow(L::kLottery, Sub(LotteryMessage::kPrize), "LotteryWnd", OnLongLotteryRecord),
    LongRow(L::kLottery, Sub(LotteryMessage::kPrizeText), "LotteryWnd", OnLongLotteryRecord),
    LongRow(L::kLottery, Sub(LotteryMessage::kRollStart), "LotteryWnd", OnLongLotteryRecord),
    LongRow(L::kLottery, Sub(LotteryMessage::kResult), "LotteryWnd", OnLongLotteryRecord),
    LongRow(L::kLottery, Sub(LotteryMessage::kOpen), "LotteryWnd", OnLongLotteryRecord),
    LongRow(L::kLottery, Sub(LotteryMessage::kShown), "LotteryWnd", OnLongLotteryRecord),
    {RecordForm::kLong, static_cast<uint8_t>(L::kLottery), kAnySubType, "LotteryOther", nullptr, H::kIgnored},
    LongRow(L::kTribe, "OrgWnd", LongAsShort<OnTribeRecord>),
    // The long form carries only the bulletin.
    {RecordForm::kLong, static_cast<uint8_t>(L::kTitleAndGroup), kAnySubType, "TitleAndGroup", nullptr, H::kIgnored},
    LongRow(L::kBook, "BookWnd", LongAsShort<OnBookRecord>),
};

}  // namespace

// The span looks at a table with static storage, so it stays usable for the whole run and the
// caller owns nothing. The rows come in the order they are written in, not the order of their type
// numbers.
std::span<const MessageRow> MessageTable() { return kRows; }

namespace {

// The rows of each form and type, looked up once per record on the receive path.
struct RowIndex {
    // Indexed by form, then by type. The form's numeric value is the index, so it has to be 0 or
    // 1, and a third form would need a larger outer array. A type is a byte, so 256 lists cover
    // every value and most need no bounds test. The pointers lead into kRows, which is never moved
    // or changed, so they stay valid.
    std::array<std::array<std::vector<const MessageRow*>, 256>, 2> rows;
    // One pass over the table fills the lists, and rows of the same form and type keep their table
    // order. FindMessageRow relies on that when it takes the first match.
    RowIndex() {
        for (const MessageRow& row : kRows) rows[static_cast<size_t>(row.form)][row.type].push_back(&row);
    }
};

}  // namespace

// Looks only at the rows of one form and type. For a short message 69 with sub-type 3 it returns
// the row for kItem, whose handler is OnItemMallRecord; for a sub-type that no row of 69 names it
// returns "ItemMallOther", which is ignored. The row found belongs to the table, so the caller
// must not free it.
const MessageRow* FindMessageRow(RecordForm form, uint8_t type, uint8_t subType) {
    // Built on the first call and kept from then on. The language runs this initialisation once,
    // even if two threads make the first call together. Later calls walk one short list and not
    // the whole table.
    static const RowIndex index;
    const MessageRow* any = nullptr;
    for (const MessageRow* row : index.rows[static_cast<size_t>(form)][type]) {
        // The row holds an int and the argument is a byte, so the byte is widened for the
        // comparison. An exact match ends the search at once, even if an any row was seen before
        // it.
        if (row->subType == subType) return row;
        // The any row is only remembered and the loop goes on, because an exact row may still
        // follow. Only the first any row counts.
        if (row->subType == kAnySubType && any == nullptr) any = row;
    }
    // Null means that the form and type have no row, or only rows for other sub-types. The caller
    // has to test for it before using the row.
    return any;
}

// The chat line's test words make records of these two types for the dispatcher.
static_assert(kDodgeRecordType == static_cast<uint8_t>(MessageType::kFlash));
// Both checks run at compile time. If a number changes on one side only, the build stops, and the
// test words cannot end up sending records to the handler of another message type.
static_assert(kThrowRecordType == static_cast<uint8_t>(MessageType::kMissileAtCell));

// Handles a map change whose successor is already waiting. It acts only when both records are map
// changes that load, and returns false otherwise, with nothing done, so the message still needs
// its normal handling. The following record is only looked at here, and its own handling remains
// to be done.
bool PassReplacedMapChange(uint8_t* message, size_t capacity, const uint8_t* next, size_t nextLength) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    // The second record is tested only if the first one loads. Both tests come before any action,
    // so a false result leaves the game as it was.
    if (!MapChangeLoads(r) || !MapChangeLoads(RecordReader::ForRecord(next, nextLength))) return false;
    // OnReplacedMapChangeRecord takes the place of the handler in the kMapChange row, but its
    // outcome goes the same way as that of other person records, with the follow-ups and the
    // screen changes its result asks for.
    ActOnPersonRecord(OnReplacedMapChangeRecord(r));
    return true;
}
