/*
 * Turns requests of the game into single text lines for the server and hands them to
 * SendCommandLine. Lines of a fixed form are printed by GameCommandsSendLine, lines with free text
 * are mostly assembled with CommandLine or cut to a byte limit, and walks and timed pick-ups get a
 * clock stamp in SendTimedLine. Some functions return their line unsent, so that a caller can hold
 * it and send it later. The local_action setting decides which clock and verb form the timed lines
 * use, and g_Session supplies the clocks and holds the walk timer.
 */
#include "commands/gamecommands.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/commandtext.h"
#include "commands/sendline.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "core/textfill.h"
#include "model/session.h"
#include "net/trace.h"
#include "platform/clock.h"

namespace {

// Every verb's line: at most the server's 2,045 bytes; a longer one is not sent.
SendOutcome GameCommandsSendLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints the line into a local buffer and passes it on with its length. The format must bring its
// own CR LF, because nothing is added here. A line that is empty or too long also answers kSent,
// so that result does not prove that bytes went out.
SendOutcome GameCommandsSendLine(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // vsnprintf returns the length the full line would have had, even when the buffer cut it. With
    // 2048 bytes the test refuses 2046 and more, so 2045 bytes including CR LF is the longest line
    // that passes, and no truncated command goes out.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof line - 2) return SendOutcome::kSent;
    return SendCommandLine(line, n);
}

// The words a pending command's line starts with.
struct HeadText {
    char text[32] = {};
};
// The result is returned by value, and callers pass its text straight to a print call. That is
// valid because the temporary lives until the end of the full expression; a pointer kept beyond it
// would dangle. kNone leaves the text empty.
HeadText Head(const PendingCommand& c) {
    HeadText h;
    using Verb = PendingCommand::Verb;
    switch (c.verb) {
    case Verb::kNone: break;
    case Verb::kCast: std::snprintf(h.text, sizeof h.text, "pf %d", c.skillId); break;
    case Verb::kAssistCast: std::snprintf(h.text, sizeof h.text, "pf2 %d", c.skillId); break;
    case Verb::kPetCast: std::snprintf(h.text, sizeof h.text, "pf5 %d", c.skillId); break;
    // The bare skill number is right here because SendTimedCastAt and SendTimedCastOn write "pf6"
    // and the clock in front of it. Clock 500, skill 12 and cell 30,40 give "pf6 500 12 30,40".
    case Verb::kLocalCast: std::snprintf(h.text, sizeof h.text, "%d", c.skillId); break;
    // No space follows the sign, since SendCursorCommand puts one before the target: "friend +"
    // and "77" become "friend + 77".
    case Verb::kAddFriend: std::snprintf(h.text, sizeof h.text, "friend +"); break;
    case Verb::kExchange: std::snprintf(h.text, sizeof h.text, "exchange"); break;
    }
    return h;
}

// A box's line: numbers only, far below any limit.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char line[64];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The printed length can exceed what the buffer holds, so it is capped at 63 before the string
    // is made; without the cap the copy would read past the array. A failed print gives an empty
    // string.
    return n > 0 ? std::string(line, std::min(static_cast<size_t>(n), sizeof line - 1)) : std::string();
}

// A line cut to its first limit bytes before CR LF, as a window's line buffer cut it.
SendOutcome SendCutLine(size_t limit, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The limit counts the bytes before the line end, and the two bytes of CR LF come on top. The
// print leaves two bytes of the buffer free and the length is capped at 2045, so CR, LF and the
// terminator fit at positions 2045 to 2047 even with a huge limit.
SendOutcome SendCutLine(size_t limit, const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line - 2, format, args);
    va_end(args);
    if (n <= 0) return SendOutcome::kSent;
    size_t length = std::min({static_cast<size_t>(n), limit, sizeof line - 3});
    line[length++] = '\r';
    line[length++] = '\n';
    line[length] = '\0';
    return SendCommandLine(line, static_cast<int>(length));
}

// The walk timer's wait after a walk line: short on a fast mount (from mount 6 on, or
// mount 6 alone in the second branding), then by the own person's model.
uint32_t WalkWait(WalkPace pace) {
    // Mount 7 shows the difference: under the first rule it counts as fast and waits 440, under
    // fastWalkNeedsMountSix it does not and the model decides between 870 and 902.
    const bool fast = CurrentBranding().fastWalkNeedsMountSix ? pace.mount == 6 : pace.mount >= 6;
    if (fast) return 440;
    return pace.model == 10002 || pace.model == 11002 ? 870 : 902;
}

constexpr size_t kTimedLineBytes = 256;

// A timed line: the body (no line end), its stamp, CR LF; see SendWalk.
void SendTimedLine(const char* body, WalkPace pace) {
    // Room is kept for the stamp, the '2' and the terminator.
    char line[kTimedLineBytes + 1] = {};
    // The body is cut to 236 bytes. The longest one built here is a walk: two coordinates of up to
    // 11 characters, 100 digits and the punctuation make 127 bytes, so the cut leaves it whole.
    const size_t length = std::min(std::strlen(body), kTimedLineBytes - 20);
    std::memcpy(line, body, length);
    // In local action mode the stamp is the session's action clock and the walk timer is set for
    // the next step. Otherwise the stamp is an estimate of the server's clock, and neither the
    // timer nor the verb is touched.
    if (g_ClientConfig.local_action != 0) {
        const int32_t clock = g_Session.UpdateActionClock();
        std::snprintf(line + length, sizeof line - length, " %d\r\n", clock);
        // The timer holds the moment at which the wait ends, not the length of the wait, so it has
        // to be compared with timeGetTime again.
        g_Session.walkTimer = timeGetTime() + WalkWait(pace);
        // The local action's verb: everything from position 2 moves one place right.
        const size_t used = std::strlen(line);
        // The ranges overlap, hence memmove and not memcpy. The count takes in the terminator, so
        // the line stays a valid string for the strlen below. "go 5,6 33 900" becomes "go2 5,6 33
        // 900".
        std::memmove(line + 3, line + 2, used - 2 + 1);
        line[2] = '2';
    } else {
        // The last known server clock is carried forward by the calendar time passed since it was
        // noted: a clock of 1000 noted at 50 gives 1003 at 53. The sum is made in 64 bits so that
        // it cannot overflow a 32-bit clock.
        const long long clock = static_cast<long long>(g_Session.serverClock) +
                                static_cast<long long>(CalendarTime() - g_Session.serverClockTime);
        std::snprintf(line + length, sizeof line - length, " %lld\r\n", clock);
    }
    SendCommandLine(line, static_cast<int>(std::strlen(line)));
    if (g_ClientConfig.RecordMode > 0) TraceLine(0, line);
}

// A chat-line command: "verb text" (verb null: the text alone), cut on a character
// boundary to 317 bytes.
SendOutcome SendChatLine(const char* verb, const char* text) {
    char line[320];
    // Of the 320 bytes, three are kept for CR, LF and the terminator, which leaves the 317 for
    // verb, space and text together. A longer verb therefore leaves less room for the text.
    const size_t room = sizeof line - 3;
    const int n = verb != nullptr ? std::snprintf(line, room + 1, "%s %s", verb, OrEmpty(text))
                                  : std::snprintf(line, room + 1, "%s", OrEmpty(text));
    if (n < 0) return SendOutcome::kSent;
    // A line of exactly 317 bytes goes out whole. Beyond that the buffer holds the first 317
    // bytes, and GbkCutLength decides how many of them stay, so that a two-byte character is not
    // split.
    size_t length = static_cast<size_t>(n) > room ? GbkCutLength(line, room) : static_cast<size_t>(n);
    line[length++] = '\r';
    line[length++] = '\n';
    line[length] = '\0';
    return SendCommandLine(line, static_cast<int>(length));
}

}  // namespace

// Shares the 317-byte cut of the chat lines but, unlike SendCommandText, does not filter control
// bytes. An empty text still sends a bare CR LF.
SendOutcome SendTypedCommand(const char* text) { return SendChatLine(nullptr, text); }

SendOutcome SendCommandText(const char* text, size_t limit) {
    // 2043 bytes plus CR LF make 2045, the longest line GameCommandsSendLine lets through. Without
    // this cap a longer command would be dropped whole instead of being cut.
    if (limit > 2043) limit = 2043;
    // A server text's command may end in the CR of a CR LF line end or hold other control
    // bytes; an empty command is no line at all.
    const std::string command = CommandArgText(text, limit);
    if (command.empty()) return SendOutcome::kSent;
    return GameCommandsSendLine("%s\r\n", command.c_str());
}

// Differs from SendCommandText in one case: a choice that is empty, or becomes empty after
// filtering, is still sent as a bare CR LF.
SendOutcome SendTalkChoice(const char* text, size_t limit) {
    if (limit > 2043) limit = 2043;
    return GameCommandsSendLine("%s\r\n", CommandArgText(text, limit).c_str());
}

// Tasks follow the rules of SendCommandText, including sending nothing for an empty command, with
// kTaskCommandLimit as their own limit.
SendOutcome SendTaskCommand(const char* text) { return SendCommandText(text, kTaskCommandLimit); }

// Copies the answer byte for byte, without the control byte filter, and adds a line end where it
// lacks one. "yes" leaves as 5 bytes, and "yes" with CR LF already behind it stays at 5. An empty
// answer gets no line end and passes a length of 0 on. The three spare bytes of the array hold CR,
// LF and the terminator.
SendOutcome SendDialogAnswer(const char* line) {
    char copy[kDialogAnswerLimit + 3];
    size_t n = strnlen(OrEmpty(line), kDialogAnswerLimit);
    std::memcpy(copy, OrEmpty(line), n);
    if (n > 0 && copy[n - 1] != '\n') {
        copy[n++] = '\r';
        copy[n++] = '\n';
    }
    copy[n] = '\0';
    return SendCommandLine(copy, static_cast<int>(n));
}

// Sends a line end with nothing before it. SendAnswerLine uses it too, when a filled template
// comes out empty.
void SendKeepAlive() {
    char line[3] = "\r\n";
    SendCommandLine(line, 2);
}

void SendQuit() { GameCommandsSendLine("quit\r\n"); }

// Sends the walk first and then writes its marker to the trace. The line takes at most 100 digits,
// and the marker's buffer of 101 bytes keeps the same 100, so line and marker agree on the path.
// Both cuts must change together.
void SendWalk(int32_t x, int32_t y, const char* digits, WalkPace pace) {
    char line[160];
    std::snprintf(line, sizeof line, "go %d,%d %.100s", x, y, OrEmpty(digits));
    SendTimedLine(line, pace);
    // The marker lets a replay of the trace move the hero as this walk did.
    char sent[101];
    std::snprintf(sent, sizeof sent, "%s", OrEmpty(digits));
    TraceCommand(sent);
}

void SendPickUp(int32_t x, int32_t y) { GameCommandsSendLine("get %d %d\r\n", x, y); }

// Unlike SendPickUp this goes through SendTimedLine, so it carries a stamp and, in local action
// mode, restarts the walk timer from the pace given.
void SendTimedPickUp(int32_t x, int32_t y, WalkPace pace) {
    char line[48];
    std::snprintf(line, sizeof line, "get %d %d", x, y);
    SendTimedLine(line, pace);
}

// Players are named by their decimal number, while ids from the server go through HexIdText. The
// "#" keeps the two apart: "kill 12345" names player 12345, "kill 3039#" the object with id 12345.
// Choosing the wrong function of such a pair names a different target without an error here.
void SendAttackPlayer(int32_t playerNumber) { GameCommandsSendLine("kill %d\r\n", playerNumber); }
void SendAttack(int32_t serverId) { GameCommandsSendLine("kill %s\r\n", HexIdText(serverId).c_str()); }
void SendAttackMode(int32_t mode) { GameCommandsSendLine("set attack! %d\r\n", mode); }

void SendDescribeSelf() { GameCommandsSendLine("desc me\r\n"); }
void SendDescribeSkill(long skillId) { GameCommandsSendLine("desc skl %ld\r\n", skillId); }
void SendDescribePetSkill(int32_t skillId) { GameCommandsSendLine("desc pf %d\r\n", skillId); }
void SendDescribePlayer(int32_t playerNumber) { GameCommandsSendLine("desc char %d\r\n", playerNumber); }
void SendDescribeItem(int32_t itemId) { GameCommandsSendLine("desc %s\r\n", HexIdText(itemId).c_str()); }
void SendDescribeEquipped(int32_t position) { GameCommandsSendLine("desc %d\r\n", position); }
void SendDescribeLearnableSkill(int32_t skillId) { GameCommandsSendLine("desc skill %d\r\n", skillId); }

void SendSetting(const char* word, int32_t value) { GameCommandsSendLine("set %s %d\r\n", OrEmpty(word), value); }
void SendZoneTip(int32_t zone) { GameCommandsSendLine("tips %d\r\n", zone); }
// The name is cut to 29 bytes here, whereas SendBindCarriedItem writes the same form with up to
// 31.
void SendBindKey(int32_t slot, const char* itemName) { GameCommandsSendLine("key %d %.29s\r\n", slot, OrEmpty(itemName)); }
void SendBindSkill(int32_t slot, int32_t skillId) { GameCommandsSendLine("key %d %d\r\n", slot, skillId); }
// Has the same form as SendBindSkill with skill 0, so 0 cannot be bound as a skill: it empties the
// slot.
void SendClearKey(int32_t slot) { GameCommandsSendLine("key %d 0\r\n", slot); }

void SendLearnSkill(int32_t teacherId, int32_t skillId) { GameCommandsSendLine("learn %s !! %d\r\n", HexIdText(teacherId).c_str(), skillId); }
void SendAssistCast(int32_t skillId) { GameCommandsSendLine("pf2 %d\r\n", skillId); }
void SendAssistCastOnPlayer(int32_t skillId, int32_t playerNumber) {
    GameCommandsSendLine("pf2 %d %d\r\n", skillId, playerNumber);
}
void SendAssistCastOn(int32_t skillId, int32_t serverId) { GameCommandsSendLine("pf2 %d %s\r\n", skillId, HexIdText(serverId).c_str()); }
// The coordinates are separated by a space here and by a comma in SendAssistCastAtCell: "pf2 12 30
// 40" against "pf2 12 30,40". They are two different lines, so the functions cannot stand in for
// each other.
void SendAssistCastAt(int32_t skillId, int32_t x, int32_t y) { GameCommandsSendLine("pf2 %d %d %d\r\n", skillId, x, y); }
void SendCast(int32_t skillId) { GameCommandsSendLine("pf %d\r\n", skillId); }
void SendCastOnPlayer(int32_t skillId, int32_t playerNumber) { GameCommandsSendLine("pf %d %d\r\n", skillId, playerNumber); }
void SendCastOn(int32_t skillId, int32_t serverId) { GameCommandsSendLine("pf %d %s\r\n", skillId, HexIdText(serverId).c_str()); }
void SendCastAtCell(int32_t skillId, int32_t x, int32_t y) { GameCommandsSendLine("pf %d %d,%d\r\n", skillId, x, y); }
void SendAssistCastAtCell(int32_t skillId, int32_t x, int32_t y) { GameCommandsSendLine("pf2 %d %d,%d\r\n", skillId, x, y); }
// In the local lines the caller passes the clock, and it stands right after the verb.
// SendTimedLine reads the clock itself and puts it at the end. Nothing here advances the action
// clock or sets the walk timer.
void SendLocalAttackPlayer(int32_t clock, int32_t playerNumber) {
    GameCommandsSendLine("kill2 %d %d\r\n", clock, playerNumber);
}
void SendLocalAttack(int32_t clock, int32_t serverId) { GameCommandsSendLine("kill2 %d %s\r\n", clock, HexIdText(serverId).c_str()); }
void SendLocalCast(int32_t clock, int32_t skillId) { GameCommandsSendLine("pf6 %d %d\r\n", clock, skillId); }
void SendLocalCastOnPlayer(int32_t clock, int32_t skillId, int32_t playerNumber) {
    GameCommandsSendLine("pf6 %d %d %d\r\n", clock, skillId, playerNumber);
}
void SendLocalCastOn(int32_t clock, int32_t skillId, int32_t serverId) {
    GameCommandsSendLine("pf6 %d %d %s\r\n", clock, skillId, HexIdText(serverId).c_str());
}
void SendLocalCastAt(int32_t clock, int32_t skillId, int32_t x, int32_t y) {
    GameCommandsSendLine("pf6 %d %d %d,%d\r\n", clock, skillId, x, y);
}

void SendPetSummon(int32_t petId) { GameCommandsSendLine("pet %s show\r\n", HexIdText(petId).c_str()); }
void SendPetRecall(int32_t petId) { GameCommandsSendLine("pet %s hide\r\n", HexIdText(petId).c_str()); }
// The limit covers the whole line, not just the name. For id 12345 the words "pet 3039# rename "
// already take 17 bytes, so the name gets kPetRenameLimit minus 17, and a longer id leaves it
// less.
void SendPetRename(int32_t petId, const char* name) {
    SendCutLine(kPetRenameLimit, "pet %s rename %s", HexIdText(petId).c_str(), OrEmpty(name));
}
// The parameter is a reference to an array of exactly five, so passing a shorter array fails to
// compile and the five indexes stay in range.
void SendPetAllocation(int32_t petId, const int32_t (&points)[5]) {
    GameCommandsSendLine("pet %s gift %d %d %d %d %d\r\n", HexIdText(petId).c_str(), points[0], points[1], points[2], points[3], points[4]);
}
void SendPetOrder(int32_t petId, int32_t order) { GameCommandsSendLine("pet %s %d\r\n", HexIdText(petId).c_str(), order); }
void SendPetOrderOnPlayer(int32_t petId, int32_t order, int32_t playerNumber) {
    GameCommandsSendLine("pet %s %d %d\r\n", HexIdText(petId).c_str(), order, playerNumber);
}
void SendPetOrderOn(int32_t petId, int32_t order, int32_t serverId) {
    GameCommandsSendLine("pet %s %d %s\r\n", HexIdText(petId).c_str(), order, HexIdText(serverId).c_str());
}
void SendPetMode(int32_t petId, int32_t mode) { GameCommandsSendLine("pet %s mode %d\r\n", HexIdText(petId).c_str(), mode); }
void SendPetAutoSkill(int32_t petId, int32_t skillId) { GameCommandsSendLine("pet %s ski %d\r\n", HexIdText(petId).c_str(), skillId); }
void SendPetCast(int32_t skillId) { GameCommandsSendLine("pf5 %d\r\n", skillId); }
void SendPetCastOnPlayer(int32_t skillId, int32_t playerNumber) { GameCommandsSendLine("pf5 %d %d\r\n", skillId, playerNumber); }
void SendPetCastOn(int32_t skillId, int32_t serverId) { GameCommandsSendLine("pf5 %d %s\r\n", skillId, HexIdText(serverId).c_str()); }

void SendUseItem(int32_t itemId) { GameCommandsSendLine("use %s\r\n", HexIdText(itemId).c_str()); }
void SendUseItemOnPet(int32_t itemId, int32_t petId) { GameCommandsSendLine("use %s pet %s\r\n", HexIdText(itemId).c_str(), HexIdText(petId).c_str()); }
void SendTalentAllocation(const int32_t (&totals)[5]) {
    GameCommandsSendLine("gift %d %d %d %d %d\r\n", totals[0], totals[1], totals[2], totals[3], totals[4]);
}
void SendUpgrade() { GameCommandsSendLine("gift upgrade\r\n"); }
void SendTitleShow(const char* key) { GameCommandsSendLine("title show %.5s\r\n", OrEmpty(key)); }
void SendTitleHide() { GameCommandsSendLine("title hide\r\n"); }
void SendSignatureShow(int32_t personId, const char* text) { GameCommandsSendLine("sign 1 %d %.28s\r\n", personId, OrEmpty(text)); }
void SendSignatureHide(int32_t personId) { GameCommandsSendLine("sign 0 %d\r\n", personId); }
void SendGesture(int32_t gesture) { GameCommandsSendLine("act %d\r\n", gesture); }
void SendOpenStall() { GameCommandsSendLine("store\r\n"); }

// The inner call filters the name and cuts it to 20 bytes on a character boundary. Text filters it
// a second time, which changes nothing, since its output holds no control bytes or half
// characters.
void SendStallName(const char* name) {
    std::string line = CommandLine().Word("store name ").Text(CommandArgText(OrEmpty(name), 20).c_str()).Finish();
    SendCommandLine(line.data(), static_cast<int>(line.size()));
}

void SendStallPut(int32_t id, int32_t price) { GameCommandsSendLine("store + %s %d \r\n", HexIdText(id).c_str(), price); }

void SendStallWithdraw(int32_t id) { GameCommandsSendLine("store - %s\r\n", HexIdText(id).c_str()); }

void SendStallClose() { GameCommandsSendLine("store close\r\n"); }
void SendQuestList() { GameCommandsSendLine("quest list\r\n"); }
void SendQuestIntro(int32_t tab, int32_t questKey, int32_t stepKey) {
    GameCommandsSendLine("quest intro %d %d %d\r\n", tab, questKey, stepKey);
}
void SendCtrlSLine() { GameCommandsSendLine("jd 3425.@\r\n"); }

// This and the following Line functions return the command without CR LF and send nothing. The
// sender must add the end, as SendCommandText does. The longest form, quest giveup with three
// numbers of 11 characters, takes 48 bytes and fits the 63 of Format.
std::string PetReleaseLine(int32_t petId) { return Format("pet %s free", HexIdText(petId).c_str()); }
std::string TribeAppointLine(int32_t playerNumber, int32_t rank) {
    return Format("org appoint %d.%d", playerNumber, rank);
}
std::string TribeBanishLine(int32_t playerNumber) { return Format("org banish %d", playerNumber); }
std::string TribeDemiseLine(int32_t playerNumber) { return Format("org demise %d", playerNumber); }
std::string QuestGiveUpLine(int32_t tab, int32_t questKey, int32_t stepKey) {
    return Format("quest giveup %d %d %d", tab, questKey, stepKey);
}

void SendTeamInvite(int32_t playerNumber) { GameCommandsSendLine("team + %d\r\n", playerNumber); }
void SendTeamRemove(int32_t playerNumber) { GameCommandsSendLine("team - %d\r\n", playerNumber); }
void SendTeamLeader(int32_t playerNumber) { GameCommandsSendLine("team = %d\r\n", playerNumber); }
void SendTeamFollow(int32_t playerNumber) { GameCommandsSendLine("team follow %d\r\n", playerNumber); }
void SendTeamGainMode(int32_t mode) { GameCommandsSendLine("team gain mode %d\r\n", mode); }
void SendTeamGainType(int32_t type) { GameCommandsSendLine("team gain type %d\r\n", type); }
void SendTeamGive(int32_t memberNumber, int32_t itemId) {
    GameCommandsSendLine("team give %d %s\r\n", memberNumber, HexIdText(itemId).c_str());
}
void SendTeamBet(int32_t itemId) { GameCommandsSendLine("team bet %s\r\n", HexIdText(itemId).c_str()); }

void SendFriendAdd(int32_t playerNumber) { GameCommandsSendLine("friend + %d\r\n", playerNumber); }
void SendFriendRemove(int32_t playerNumber) { GameCommandsSendLine("friend - %d\r\n", playerNumber); }
void SendFriendRefresh() { GameCommandsSendLine("friend refresh\r\n"); }
// Both formats take the same single number, so one argument list serves either; a changed format
// must keep that.
void SendFriendNotify(int32_t playerNumber, bool on) { GameCommandsSendLine(on ? "friend ! %d\r\n" : "friend / %d\r\n", playerNumber); }
void SendBlacklistAdd(int32_t playerNumber, const char* name) {
    // The name is data: sanitised and cut to a server name's 19 bytes.
    std::string line =
        CommandLine().Word("black + ").Number(playerNumber).Space().Text(CommandArgText(OrEmpty(name), 19).c_str()).Finish();
    SendCommandLine(line.data(), static_cast<int>(line.size()));
}
void SendBlacklistRemove(int32_t playerNumber) { GameCommandsSendLine("black - %d\r\n", playerNumber); }
void SendTribeInvite(int32_t playerNumber) { GameCommandsSendLine("org invite %d\r\n", playerNumber); }
void SendTribeStatus() { GameCommandsSendLine("org status\r\n"); }
// The word differs by one letter from the one in SendTribeStatus. Spelled alike, the two functions
// would send the same line.
void SendTribeMembers() { GameCommandsSendLine("org stutus\r\n"); }
void SendTribeAccept(int32_t playerNumber) { GameCommandsSendLine("org accept %d\r\n", playerNumber); }
void SendTribeRefuse(int32_t playerNumber) { GameCommandsSendLine("org refuse %d\r\n", playerNumber); }
void SendTribeMemberInfo(int32_t playerNumber) { GameCommandsSendLine("org info %d\r\n", playerNumber); }
void SendTribeJoinList() { GameCommandsSendLine("org joinlist\r\n"); }
void SendTribeNotice() { GameCommandsSendLine("org note\r\n"); }
void SendLeaveTribe() { GameCommandsSendLine("leave_tribe\r\n"); }

// Numbers follow the verb with a dot before each: id 12345, verb "x" and the numbers 1 and 2 give
// "talk 3039# x.1.2". An empty list gives no dots, and a null verb leaves the space after the id
// at the end. The result has no CR LF; SendTribeTalk adds it.
std::string TribeTalkLine(int32_t npcId, const char* verb, std::initializer_list<int32_t> numbers) {
    CommandLine line;
    line.Word("talk ").Id(npcId).Space().Word(verb != nullptr ? verb : "");
    for (int32_t n : numbers) line.Word(".").Number(n);
    return line.Body();
}

void SendTribeTalk(int32_t npcId, const char* verb, std::initializer_list<int32_t> numbers) {
    std::string line = CommandLine().Word(TribeTalkLine(npcId, verb, numbers).c_str()).Finish();
    SendCommandLine(line.data(), static_cast<int>(line.size()));
}

// A line feed in the letter would end the command early, so it is written as a backslash and an n,
// and a letter of several lines travels as one line. An overlong letter is cut so that the whole
// line stays within 2043 bytes plus CR LF.
void SendMail(int32_t partnerId, const char* text) {
    std::string line = CommandLine().Word("mail ").Number(partnerId).Space().Text(text, LineBreak::kBackslashN).Finish();
    SendCommandLine(line.data(), static_cast<int>(line.size()));
}

void SendFriendSearch(int32_t playerNumber) { GameCommandsSendLine("friend ? %d\r\n", playerNumber); }
void SendFriendSearchByName(const char* name) {
    // Word adds its text unfiltered, which is enough here because CommandArgText has already
    // removed the control bytes and cut the name to kPlayerNameBytes.
    std::string line = CommandLine().Word("friend ? ").Word(CommandArgText(OrEmpty(name), kPlayerNameBytes).c_str()).Finish();
    SendCommandLine(line.data(), static_cast<int>(line.size()));
}

// The two texts treat line breaks differently: in the category they are dropped, in the message
// they become a backslash and an n.
void SendGmRequest(const char* category, const char* text) {
    std::string line = CommandLine()
                           .Word("mail 1 ")
                           .Text(OrEmpty(category))
                           .Space()
                           .Text(OrEmpty(text), LineBreak::kBackslashN)
                           .Finish();
    SendCommandLine(line.data(), static_cast<int>(line.size()));
}

void SendAutoReply(int32_t partnerId, const char* text) {
    std::string line =
        CommandLine().Word("mail ").Number(partnerId).Space().Word("\t").Text(text, LineBreak::kBackslashN).Finish();
    SendCommandLine(line.data(), static_cast<int>(line.size()));
}

// A player target is written as a decimal number, another one as a hexadecimal id. After it come
// the item slots and the money, for example "give 77 3039#5 0#0 $120" with two slots shown.
void SendGive(bool toPlayer, int32_t target, const GiveItems& items, int32_t money) {
    CommandLine line;
    line.Word("give ");
    if (toPlayer) line.Number(target);
    else line.Id(target);
    // The count follows the id without a space, since the "#" already ends the id. Empty slots are
    // written too, as "0#0" when id and count are 0, so the number of fields stays the same and
    // the money keeps its place.
    for (int k = 0; k < kGiveItems; ++k) line.Space().Id(items.itemId[k]).Number(items.count[k]);
    std::string text = line.Space().Money(money).Finish();
    SendCommandLine(text.data(), static_cast<int>(text.size()));
}

void SendExchangeAsk(int32_t playerNumber) { GameCommandsSendLine("exchange %d\r\n", playerNumber); }
void SendExchangeLeave(int32_t partnerNumber) { GameCommandsSendLine("exchange - %d\r\n", partnerNumber); }
// The order is fixed: partner, six items with their counts, money, then the pets. Unused places
// are still written, so that later fields do not move. Unlike the Line functions for the question
// boxes, the result already ends in CR LF.
std::string ExchangeOfferLine(int32_t partnerNumber, const ExchangeOffer& offer) {
    CommandLine line;
    line.Word("exchange + ").Number(partnerNumber);
    for (int k = 0; k < 6; ++k) line.Space().Id(offer.itemId[k]).Number(offer.count[k]);
    line.Space().Money(offer.money);
    for (int32_t pet : offer.petId) line.Space().Id(pet);
    return line.Finish();
}
void SendExchangeOffer(int32_t partnerNumber, const ExchangeOffer& offer) {
    const std::string line = ExchangeOfferLine(partnerNumber, offer);
    // The line is passed as an argument and not as the format, so its bytes are never read as
    // print directives. It brings its own line end, so none is added.
    GameCommandsSendLine("%s", line.c_str());
}
void SendExchangeWithdraw(int32_t partnerNumber) { GameCommandsSendLine("exchange # %d\r\n", partnerNumber); }
void SendExchangeConfirm(int32_t partnerNumber) { GameCommandsSendLine("exchange = %d\r\n", partnerNumber); }
void SendExchangeDescribeItem(int32_t partnerNumber, int32_t itemId) {
    // The id is written in hexadecimal without the "#" that HexIdText would add: 12345 becomes
    // "3039". The cast gives %x the unsigned value it expects.
    GameCommandsSendLine("exchange ? %d %x\r\n", partnerNumber, static_cast<uint32_t>(itemId));
}
void SendExchangeAskPet(int32_t petId) { GameCommandsSendLine("exchange ?? %s\r\n", HexIdText(petId).c_str()); }
void SendMakeRateQuery(int32_t first, int32_t second, int32_t third) {
    GameCommandsSendLine("make ? %s %s %s\r\n", HexIdText(first).c_str(), HexIdText(second).c_str(), HexIdText(third).c_str());
}
void SendSignShopBuy(int32_t slot) { GameCommandsSendLine("sign buy %d\r\n", slot); }
void SendGoldShopBuy(int32_t slot, int32_t count) { GameCommandsSendLine("buy_adv -2 %d %d\r\n", slot, count); }
// The two special shops must be tested before the id is formatted; otherwise -2 would go out as
// "fffffffe#". The sign shop's line has no place for a count, so count is ignored there.
void SendGoldCounterBuy(int32_t shopId, int32_t slot, int32_t count) {
    if (shopId == kSignShopId) return SendSignShopBuy(slot);
    if (shopId == kGoldShopId) return SendGoldShopBuy(slot, count);
    GameCommandsSendLine("buy_adv %s %d %d\r\n", HexIdText(shopId).c_str(), slot, count);
}
void SendNumberedShopBuy(int32_t shopNumber, int32_t slot, int32_t count) {
    GameCommandsSendLine("buy %d %d %d\r\n", shopNumber, slot, count);
}
// Makes the same two tests as SendGoldCounterBuy, and the functions differ just in the verb for
// ordinary shops, "buy" against "buy_adv". SendNumberedShopBuy is for shops named by a decimal
// number.
void SendShopBuy(int32_t shopId, int32_t slot, int32_t count) {
    if (shopId == kSignShopId) return SendSignShopBuy(slot);
    if (shopId == kGoldShopId) return SendGoldShopBuy(slot, count);
    GameCommandsSendLine("buy %s %d %d\r\n", HexIdText(shopId).c_str(), slot, count);
}
// The flag says how shopId is to be read: as a decimal number or as an id written in hexadecimal
// with "#". The item is an id in both forms.
void SendShopSell(bool numbered, int32_t shopId, int32_t itemId, int32_t count) {
    if (numbered) GameCommandsSendLine("sell %d %s %d\r\n", shopId, HexIdText(itemId).c_str(), count);
    else GameCommandsSendLine("sell %s %s %d\r\n", HexIdText(shopId).c_str(), HexIdText(itemId).c_str(), count);
}
void SendGoldShopSell(int32_t shopId, int32_t itemId) {
    GameCommandsSendLine("sell adv %s %s 1\r\n", HexIdText(shopId).c_str(), HexIdText(itemId).c_str());
}
void SendShopGoodsDescribe(bool numbered, int32_t shopId, int32_t slot) {
    if (numbered) GameCommandsSendLine("desc %d %d\r\n", shopId, slot);
    else GameCommandsSendLine("desc %s %d\r\n", HexIdText(shopId).c_str(), slot);
}
void SendGoldShopGoodsDescribe(int32_t shopId, int32_t slot) {
    if (shopId == -2) GameCommandsSendLine("desc adv -2 %d\r\n", slot);
    else GameCommandsSendLine("desc adv %s %d\r\n", HexIdText(shopId).c_str(), slot);
}
void SendSignShopGoodsDescribe(int32_t slot) { GameCommandsSendLine("sign desc %d\r\n", slot); }
void SendShopPetQuery(int32_t playerNumber, int32_t slot) { GameCommandsSendLine("store ? %d %d\r\n", playerNumber, slot); }
void SendShopClose() { GameCommandsSendLine("buy close\r\n"); }

void SendMoveItem(int32_t itemId, int32_t position) { GameCommandsSendLine("move %s %d\r\n", HexIdText(itemId).c_str(), position); }
void SendTakeOff(int32_t slot) { GameCommandsSendLine("remove %d\r\n", slot); }
void SendMoveItemToPage(int32_t itemId, int32_t page) { GameCommandsSendLine("move %s to %d\r\n", HexIdText(itemId).c_str(), page); }
void SendStorageTake(int32_t boxId, int32_t slot, int32_t count, int32_t position) {
    // The "#" between slot and count is a separator here, and both sides are decimal. Taking 10
    // from slot 4 to position 2 gives "pawn - 3039# 4#10 2" for box 12345.
    GameCommandsSendLine("pawn - %s %d#%d %d\r\n", HexIdText(boxId).c_str(), slot, count, position);
}
void SendStoragePage(int32_t boxId, int32_t page) { GameCommandsSendLine("pawn %s %d\r\n", HexIdText(boxId).c_str(), page); }
void SendStorageMove(int32_t boxId, int32_t from, int32_t to) {
    GameCommandsSendLine("pawn > %s %d %d\r\n", HexIdText(boxId).c_str(), from, to);
}
void SendStorageToPage(int32_t boxId, int32_t slot, int32_t page) {
    GameCommandsSendLine("pawn & %s %d %d\r\n", HexIdText(boxId).c_str(), slot, page);
}
void SendStoragePut(int32_t boxId, int32_t itemId, int32_t count, int32_t slot) {
    // Item id and count stand together without a space, as the "#" of the id parts them: item
    // 12345, count 5 and slot 2 end the line with "3039#5 2".
    GameCommandsSendLine("pawn + %s %s%d %d\r\n", HexIdText(boxId).c_str(), HexIdText(itemId).c_str(), count, slot);
}
void SendSavingsDeposit(int32_t boxId, int32_t amount) { GameCommandsSendLine("savings + %s %d\r\n", HexIdText(boxId).c_str(), amount); }
void SendSavingsWithdraw(int32_t boxId, int32_t amount) { GameCommandsSendLine("savings - %s %d\r\n", HexIdText(boxId).c_str(), amount); }
void SendStorageDescribe(int32_t boxId, int32_t slot) { GameCommandsSendLine("desc %s %d\r\n", HexIdText(boxId).c_str(), slot); }
void SendStorageClose() { GameCommandsSendLine("pawn close\r\n"); }
void SendRepairItem(bool special, int32_t npcId, int32_t itemId) {
    // The sign after the verb selects the kind of work: ">" or ">>" for repairs, depending on
    // special, and "<" in SendIdentifyItem. SendRepairAll puts "all" in the place of the item id.
    GameCommandsSendLine("repair %s %s %s\r\n", special ? ">>" : ">", HexIdText(npcId).c_str(), HexIdText(itemId).c_str());
}
void SendRepairAll(bool special, int32_t npcId) {
    GameCommandsSendLine("repair %s %s all\r\n", special ? ">>" : ">", HexIdText(npcId).c_str());
}
void SendIdentifyItem(int32_t npcId, int32_t itemId) {
    GameCommandsSendLine("repair < %s %s\r\n", HexIdText(npcId).c_str(), HexIdText(itemId).c_str());
}
void SendStealCast(int32_t targetId, int32_t cell) { GameCommandsSendLine("pf 3632 %d %d\r\n", targetId, cell); }
// Produces the same line as SendDescribeEquipped, so tab numbers and equipment positions share one
// range of values on the wire.
void SendDescribeBagTab(int32_t number) { GameCommandsSendLine("desc %d\r\n", number); }
void SendUseItemOn(int32_t itemId, int32_t targetId) { GameCommandsSendLine("use %s for %s\r\n", HexIdText(itemId).c_str(), HexIdText(targetId).c_str()); }
void SendUseItemOnPlayer(int32_t itemId, int32_t playerNumber) {
    GameCommandsSendLine("use %s for %d\r\n", HexIdText(itemId).c_str(), playerNumber);
}
// Uses the form of SendBindSkill with 100 in the place of the slot; the slot passed in becomes the
// second number.
void SendAutoCastSlot(int32_t slot) { GameCommandsSendLine("key 100 %d\r\n", slot); }
void SendSculpt(int32_t portrait, int32_t hair) { GameCommandsSendLine("sculpt 1 %d %d\r\n", portrait, hair); }

// ---- the game screen's input ----
void SendDescribeOwnedItem(int32_t owner, int32_t itemId) { GameCommandsSendLine("desc %d %s\r\n", owner, HexIdText(itemId).c_str()); }
void SendDescribeLootItem(int32_t itemId) { GameCommandsSendLine("desc ? %s\r\n", HexIdText(itemId).c_str()); }
void SendDescribeNpc(int32_t serverId) { GameCommandsSendLine("desc npc %s\r\n", HexIdText(serverId).c_str()); }
void SendDrop(int32_t itemId, int32_t count) { GameCommandsSendLine("drop %s%d\r\n", HexIdText(itemId).c_str(), count); }
// The target comes as ready text, so the caller has already chosen between a decimal number and an
// id with "#". A kPetCast of skill 12 on "3039#" gives "pf5 12 3039#". With kNone the line would
// start with a space, so a pending verb is expected.
void SendCursorCommand(const PendingCommand& command, const char* target) {
    GameCommandsSendLine("%s %s\r\n", Head(command).text, OrEmpty(target));
}
void SendCursorCommandAt(const PendingCommand& command, int32_t x, int32_t y) {
    GameCommandsSendLine("%s %d,%d\r\n", Head(command).text, x, y);
}
// Expects a kLocalCast command, whose head is the bare skill number. Another verb would put its
// own word behind the clock, as in "pf6 500 pf 12 30,40".
void SendTimedCastAt(int32_t clock, const PendingCommand& command, int32_t x, int32_t y) {
    GameCommandsSendLine("pf6 %d %s %d,%d\r\n", clock, Head(command).text, x, y);
}
void SendTimedCastOn(int32_t clock, const PendingCommand& command, int32_t playerNumber) {
    GameCommandsSendLine("pf6 %d %s %d\r\n", clock, Head(command).text, playerNumber);
}
void SendStepToward(int32_t digit) { GameCommandsSendLine("go >%d\r\n", digit); }
void SendDescribeUser(int32_t playerNumber) { GameCommandsSendLine("desc user %d\r\n", playerNumber); }
void SendDescribePlayerState(int32_t playerNumber, int32_t stateId) {
    GameCommandsSendLine("desc loop %d %d\r\n", playerNumber, stateId);
}
void SendDescribePersonState(int32_t serverId, int32_t stateId) {
    GameCommandsSendLine("desc loop %s %d\r\n", HexIdText(serverId).c_str(), stateId);
}
void SendLookNpc(int32_t serverId) { GameCommandsSendLine("look %s\r\n", HexIdText(serverId).c_str()); }
void SendLookPlayer(int32_t playerNumber) { GameCommandsSendLine("look %d\r\n", playerNumber); }
void SendListStall(int32_t playerNumber) { GameCommandsSendLine("list %d\r\n", playerNumber); }

void SendOpenMailbox() { GameCommandsSendLine("mail\r\n"); }

SendOutcome SendChannelChat(ChatChannel channel, const char* text) {
    // The channel's value is used directly as the index, with no range check. The order of
    // ChatChannel and of kChatChannelVerbs must therefore match, and a new channel needs its entry
    // in the table.
    return SendChatLine(kChatChannelVerbs[static_cast<int>(channel)], text);
}
SendOutcome SendWhisperByName(const char* text) { return SendChatLine("ww", text); }
// Joins number and text first, so that SendChatLine can treat them as one text behind "tell". The
// body holds at most 299 bytes, and with the verb and its space that is 304, below the 317 of the
// chat line.
SendOutcome SendTell(int32_t playerNumber, const char* text) {
    char body[300];
    std::snprintf(body, sizeof body, "%d %s", playerNumber, OrEmpty(text));
    return SendChatLine("tell", body);
}
void SendBotSwitch() { GameCommandsSendLine("daguai\r\n"); }

// Writes a "+" and two lower-case hexadecimal digits for each byte: 0x0A and 0xFF give "+0aff". A
// count of 0 sends the "+" alone. True means that the line was handed over, whatever
// SendCommandLine answered; false means that the arguments were refused and nothing was sent.
bool SendHexBytes(const uint8_t* bytes, int count) {
    if (bytes == nullptr || count < 0 || count >= 250) return false;
    char line[2 + 2 * 250 + 3];
    int n = 0;
    line[n++] = '+';
    // Each print also writes a terminator, which the next pair or the CR overwrites. For the
    // largest count, 249, sign, digits, line end and terminator need 502 of the 505 bytes.
    for (int i = 0; i < count; ++i) n += std::snprintf(line + n, sizeof line - n, "%02x", bytes[i]);
    line[n++] = '\r';
    line[n++] = '\n';
    line[n] = 0;
    SendCommandLine(line, n);
    return true;
}

SendOutcome SendDakMapChoice(const char* prefix, const char* place) {
    // Prefix and place share the 77 bytes, so a longer prefix shortens the place. CR LF is added
    // after the cut.
    return SendCutLine(77, "%s%s", OrEmpty(prefix), OrEmpty(place));
}

// Puts the typed answer into the prompt's template and sends the result. The answer is filtered
// before it goes in, and SendCommandText filters the filled line again, including what the
// template brought. An empty optional means that the template could not be filled and nothing was
// sent.
std::optional<SendOutcome> SendAnswerLine(const char* format, const char* typed, bool numeric, size_t limit) {
    if (limit > CommandLine::kLineLimit) limit = CommandLine::kLineLimit;
    const std::string text = CommandArgText(OrEmpty(typed), limit);
    std::vector<char> line(limit + 1);
    int n = -1;
    // In local action mode a template starting with "pf6" has a place for the clock before that of
    // the text, as MoveToPlayerCastFormat writes it. The clock is taken now and not when the
    // prompt was opened. "pf6 %d 12.%s" with clock 500 and "abc" becomes "pf6 500 12.abc".
    if (g_ClientConfig.local_action != 0 && std::strncmp(OrEmpty(format), "pf6", 3) == 0) {
        const int64_t clock = g_Session.UpdateActionClock();
        n = FillTemplate(line.data(), line.size(), OrEmpty(format), "ds", {FillValue(clock), FillValue(text.c_str())});
    } else {
        // The text form is tried first, and the numeric one just when that fails and the prompt is
        // numeric. In the second try strtoll reads the leading digits, so "12x" counts as 12 and a
        // text without digits as 0.
        n = FillTemplate(line.data(), line.size(), OrEmpty(format), "s", {FillValue(text.c_str())});
        // A numeric prompt's "%d" takes the typed digits as the number they are.
        if (n < 0 && numeric)
            n = FillTemplate(line.data(), line.size(), OrEmpty(format), "d",
                             {FillValue(static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10)))});
    }
    if (n < 0) return std::nullopt;
    // A template that fills to nothing still sends a bare line end. SendCommandText would send no
    // line at all for it.
    if (n == 0) {
        SendKeepAlive();
        return SendOutcome::kSent;
    }
    return SendCommandText(line.data(), limit);
}

// Prints the skill number now and leaves the other places open: "%%" comes out as a single "%".
// Skill 12 gives "pf 12.%s", or "pf6 %d 12.%s" in local action mode. SendAnswerLine fills these
// later, and the setting should be the same at both times, because it decides there whether a
// clock is supplied.
std::string MoveToPlayerCastFormat(int32_t skillId) {
    if (g_ClientConfig.local_action != 0) return Format("pf6 %%d %d.%%s", skillId);
    return Format("pf %d.%%s", skillId);
}

void SendBindCarriedItem(int32_t slot, const char* name) { GameCommandsSendLine("key %d %.31s\r\n", slot, OrEmpty(name)); }
void SendOpenDictionary() { GameCommandsSendLine("zgdict open\r\n"); }
void SendDictionaryLevel(int32_t level) { GameCommandsSendLine("zgdict lv %d\r\n", level); }
