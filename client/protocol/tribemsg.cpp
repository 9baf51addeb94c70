/*
 * Turns one tribe message into changes of the tribe store and calls on the window that shows them.
 * OnTribeRecord shifts the reader so that the type byte sits at 0 and the tag at 1, checks the
 * length the tag needs, and only then fetches a window and passes the record on. The small readers
 * below it decode fixed byte offsets into plain structs. Where a record goes to both sides, the
 * store is updated before the window is told, so a window that redraws from the store finds the
 * new state.
 */
#include "protocol/tribemsg.h"

#include <cstring>

#include "core/globals.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "world/person.h"
#include "wnd/social/checkorgstatewnd.h"
#include "wnd/social/lookorgtravelwnd.h"
#include "wnd/social/lookorgwnd.h"
#include "wnd/social/orgstatewnd.h"
#include "wnd/social/orgwnd.h"

namespace {

using Tag = TribeMessage;

constexpr size_t kFieldBytes = 12;
// Where the header's text begins (after the NPC id and the own position).
constexpr size_t kHeaderEnd = 7;

// The bytes a tag's fields reach, counted from the type byte; a shorter record is refused.
// Fixed text fields count in full, a text running to its terminator with one byte. 0: a
// tag of no window.
size_t RecordNeed(Tag tag) {
    // Each sum is the offset of the last field read plus its size, so it must change together with
    // the reader: a member row reads its title at 32 for 12 bytes and so needs 44.
    switch (tag) {
    case Tag::kRosterHeader: case Tag::kApplicantHeader: return kHeaderEnd + kFieldBytes;
    case Tag::kNoticeHeader: case Tag::kEventsHeader: return kHeaderEnd + 1;
    case Tag::kMemberRow: return 32 + kFieldBytes;
    case Tag::kMemberDetail: case Tag::kApplicantDetail: return 15 + 8;
    case Tag::kMemberGone: case Tag::kApplicantGone: case Tag::kStateValues: case Tag::kFunds: case Tag::kOwnDonation:
        return 6;
    case Tag::kApplicantRow: return 8 + kFieldBytes;
    case Tag::kSkillHeader: return 11 + kFieldBytes;
    case Tag::kSkillRow: return 14 + 1;
    case Tag::kResearch: return 4 + 1;
    case Tag::kWarHeader: return 8 + kFieldBytes;
    case Tag::kWarRow: return 22 + kFieldBytes;
    case Tag::kWarText: return 2 + 1;
    // Enough for the kind byte at 2 only; the start and row kinds differ in length, so
    // ReadTribeListRecord checks for 7 or 40 bytes itself.
    case Tag::kJoinList: case Tag::kVisitList: return 3;
    case Tag::kFundsHeader: return 10;
    case Tag::kStateHeader: return 26 + 1;
    case Tag::kStateFigures: return 25;
    case Tag::kTribeTableRow: return 32 + kFieldBytes;
    case Tag::kResearchCleared: case Tag::kHide: return 2;
    }
    return 0;
}

constexpr int32_t kSecondsPerWeek = 604800;

}  // namespace

// Checks each length itself, so it does not depend on the check made in OnTribeRecord.
void ReadTribeStateRecord(const RecordReader& r, TribeStore& store, OrgStateWnd& w) {
    switch (static_cast<Tag>(r.U8(1))) {
    case Tag::kStateValues: {
        if (!r.Has(0, 6)) return;
        TribeStoredValues values;
        values.values[0] = r.I16(2);
        values.values[1] = r.I16(4);
        store.Apply(values);
        w.OnStateRecord(false);
        return;
    }
    case Tag::kStateHeader: {
        if (!r.Has(0, 27)) return;
        TribeStateHeader header;
        header.npcId = r.I32(2);
        header.contribution = r.I32(6);
        header.contributionMaximum = r.I32(10);
        r.Text(14, header.tribeName, sizeof header.tribeName, 12);
        ToDisplayTextInPlace(header.tribeName);
        // The tribe name fills bytes 14 to 25, so the title starts at 26. It is the last field and
        // may be shorter than its 39 bytes, which is why the check above asks for just one byte of
        // it.
        r.Text(26, header.officeTitle, sizeof header.officeTitle, 39);
        ToDisplayTextInPlace(header.officeTitle);
        store.Apply(header);
        w.OnStateRecord(true);
        return;
    }
    case Tag::kStateFigures: {
        if (!r.Has(0, 25)) return;
        TribeStateFigures figures;
        // Three single bytes at 2 to 4 fill figures 0 to 2, then five 32-bit values at 5, 9, 13,
        // 17 and 21 fill figures 3 to 7; the last one ends at 25, the length checked above.
        for (int i = 0; i < 3; ++i) figures.figures[i] = r.U8(2 + i);
        for (int i = 0; i < 5; ++i) figures.figures[3 + i] = r.I32(5 + 4 * i);
        store.Apply(figures);
        w.OnStateRecord(false);
        return;
    }
    default: return;
    }
}

void ReadTribeListRecord(const RecordReader& r, TribeList& list, TribeListWnd& w) {
    switch (r.U8(2)) {
    case 1:
        if (!r.Has(0, 7)) return;
        list.Start(r.I32(3));
        w.OnListStart();
        return;
    case 2: {
        if (!r.Has(0, 40)) return;
        TribeListEntry e;
        e.power = r.I32(3);
        e.scale = r.U8(7);
        e.members = r.I16(8);
        e.maximum = r.I16(10);
        r.Text(12, e.country, sizeof e.country, 4);
        r.Text(16, e.name, sizeof e.name, 12);
        r.Text(28, e.chief, sizeof e.chief, 12);
        ToDisplayTextInPlace(e.country);
        ToDisplayTextInPlace(e.name);
        ToDisplayTextInPlace(e.chief);
        // The window hears of a row only when the list reports that it took it.
        if (list.Add(e)) w.OnListEntry(e);
        return;
    }
    default: return;
    }
}

void ReadTribeTableRecord(const RecordReader& r, CheckOrgStateWnd& w) {
    if (static_cast<Tag>(r.U8(1)) != Tag::kTribeTableRow || !r.Has(0, 44)) return;
    TribeTableRow row;
    row.id = r.I32(2);
    row.power = r.I32(6);
    row.members = r.U16(10);
    const int32_t age = r.I32(12);
    // Whole weeks, rounded down: 1300000 seconds give 2, and 604799 give 0. A zero or negative age
    // counts as 0 weeks.
    row.weeks = age > 0 ? age / kSecondsPerWeek : 0;
    r.Text(16, row.country, sizeof row.country, 4);
    r.Text(20, row.name, sizeof row.name, 12);
    r.Text(32, row.chief, sizeof row.chief, 12);
    w.OnTableRow(row);
}

void OnTribeRecord(const RecordReader& whole) {
    // The tag is byte 2 of the whole record, so it must be present before the shifted reader looks
    // at it as byte 1.
    if (g_WinGame == nullptr || !whole.Has(2, 1)) return;
    const RecordReader r = whole.From(1);
    const Tag tag = static_cast<Tag>(r.U8(1));
    const size_t need = RecordNeed(tag);
    // Unknown tags and short records stop here, before a window is fetched, because Get would make
    // one that does not exist yet.
    if (need == 0 || !r.Has(0, need)) return;
    GameWindowTable& windows = g_WinGame->windows;
    TribeStore& tribe = g_WinGame->stores.tribe;
    switch (tag) {
    case Tag::kStateValues: case Tag::kStateHeader: case Tag::kStateFigures:
        // Get is called inside the chosen case, so a record makes no window other than its own.
        ReadTribeStateRecord(r, tribe, windows.Get<OrgStateWnd>());
        return;
    case Tag::kJoinList: ReadTribeListRecord(r, tribe.JoinList(), windows.Get<LookOrgWnd>()); return;
    case Tag::kVisitList: ReadTribeListRecord(r, tribe.VisitList(), windows.Get<LookOrgTravelWnd>()); return;
    case Tag::kTribeTableRow: ReadTribeTableRecord(r, windows.Get<CheckOrgStateWnd>()); return;
    default: break;
    }
    ReadOrgRecord(r, tribe, windows.Get<OrgWnd>());
}

namespace {

constexpr size_t kOrgNpcAt = 2, kOrgPositionAt = 6;
constexpr size_t kOrgSkillTextBytes = 199, kOrgWarTextBytes = 254;

// A fixed text field of the record: at most size bytes on character boundaries, cut at
// the first space when asked, then in display form.
void ReadOrgField(const RecordReader& r, size_t offset, size_t size, char* out, size_t outSize, bool cutAtSpace) {
    // The cut comes before the display conversion and works on the received bytes. A plain byte
    // search is enough, since the second byte of a GBK character is 0x40 or above and cannot be
    // mistaken for a space.
    r.Text(offset, out, outSize, size);
    if (cutAtSpace)
        if (char* space = std::strchr(out, ' ')) *space = '\0';
    ToDisplayTextInPlace(out);
}

// A tab's header: the NPC, the position as sent and the tribe's name at nameAt.
TribeTabHeader ReadOrgHeader(const RecordReader& r, size_t nameAt) {
    // The name's offset varies because some headers carry more fields before it: 7 for the roster
    // and the applicants, 8 for the war tab, 11 for the skills. The war mode is left for the war
    // case to fill in.
    TribeTabHeader h;
    h.npcId = r.I32(kOrgNpcAt);
    h.position = r.I8(kOrgPositionAt);
    ReadOrgField(r, nameAt, kFieldBytes, h.tribeName, sizeof h.tribeName, false);
    return h;
}

TribeNoteHeader ReadOrgNote(const RecordReader& r) {
    TribeNoteHeader h;
    h.npcId = r.I32(kOrgNpcAt);
    h.position = r.I8(kOrgPositionAt);
    char text[2048];
    // No field size is given here, so the buffer is what bounds the text.
    r.Text(kHeaderEnd, text, sizeof text);
    ToDisplayTextInPlace(text);
    h.text = text;
    return h;
}

TribeMemberRow ReadOrgMember(const RecordReader& r) {
    TribeMemberRow row;
    row.id = r.I32(2);
    row.joinTime = r.I32(6);
    row.status = r.U8(10);
    row.donation = r.I32(11);
    row.level = r.I32(15);
    row.cardLevel = r.U8(19);
    ReadOrgField(r, 20, kFieldBytes, row.name, sizeof row.name, true);
    ReadOrgField(r, 32, kFieldBytes, row.title, sizeof row.title, false);
    // The rank is not sent; it is worked out from the title, after the title has been put in
    // display form. TribeRankValue therefore has to know the titles in that form.
    row.rank = TribeRankValue(row.title);
    return row;
}

TribeMemberDetail ReadOrgMemberDetail(const RecordReader& r) {
    TribeMemberDetail d;
    d.id = r.I32(2);
    d.sex = r.I8(6);
    d.offlineTime = r.I32(11);
    ReadOrgField(r, 15, 8, d.profession, sizeof d.profession, false);
    return d;
}

TribeApplicantRow ReadOrgApplicant(const RecordReader& r) {
    TribeApplicantRow row;
    row.id = r.I32(2);
    row.level = r.I16(6);
    ReadOrgField(r, 8, kFieldBytes, row.name, sizeof row.name, false);
    return row;
}

TribeApplicantDetail ReadOrgApplicantDetail(const RecordReader& r) {
    TribeApplicantDetail d;
    d.id = r.I32(2);
    d.sex = r.I8(6);
    d.appliedTime = r.I32(11);
    r.Text(15, d.profession, sizeof d.profession, 8);
    // The bytes stay as received unless the display is traditional.
    if (TraditionalDisplay()) ToBig5InPlace(d.profession);
    return d;
}

TribeSkillRecord ReadOrgSkill(const RecordReader& r) {
    TribeSkillRecord s;
    s.id = r.I32(2);
    s.level = r.I16(6);
    s.progress = r.I32(10);
    r.Text(14, s.name, sizeof s.name, kOrgSkillTextBytes);
    ToDisplayTextInPlace(s.name);
    return s;
}

TribeResearchRecord ReadOrgResearch(const RecordReader& r) {
    TribeResearchRecord s;
    // The id is 16 bits wide here, with the name right behind it at 4, while a skill row has a
    // 32-bit id and its name at 14.
    s.id = r.I16(2);
    r.Text(4, s.name, sizeof s.name, kOrgSkillTextBytes);
    ToDisplayTextInPlace(s.name);
    return s;
}

TribeWarRow ReadOrgWar(const RecordReader& r) {
    TribeWarRow row;
    row.id = r.I32(2);
    row.power = r.I32(6);
    ReadOrgField(r, 10, kFieldBytes, row.name, sizeof row.name, true);
    ReadOrgField(r, 22, kFieldBytes, row.chief, sizeof row.chief, true);
    return row;
}

}  // namespace

// Relies on the caller's length check and reads without testing again, so a new case here also
// needs its entry in RecordNeed; without one the record is dropped before it arrives.
void ReadOrgRecord(const RecordReader& r, TribeStore& tribe, OrgWnd& org) {
    switch (static_cast<Tag>(r.U8(1))) {
    case Tag::kRosterHeader: {
        const TribeTabHeader h = ReadOrgHeader(r, kHeaderEnd);
        // A header begins a new roster: the old rows go first, so the member rows that follow are
        // not mixed with them. The applicant header does the same for its list.
        tribe.ClearMembers();
        org.OnRosterHeader(h);
        break;
    }
    case Tag::kMemberRow: org.OnMembersChanged(tribe.InsertMember(ReadOrgMember(r))); break;
    case Tag::kMemberDetail:
        tribe.Apply(ReadOrgMemberDetail(r));
        org.OnCardChanged();
        break;
    case Tag::kMemberGone:
        tribe.RemoveMember(r.I32(2));
        // Passes true whether or not the id was in the roster, whereas a member row passes on what
        // InsertMember returned.
        org.OnMembersChanged(true);
        break;
    case Tag::kApplicantHeader: {
        const TribeTabHeader h = ReadOrgHeader(r, kHeaderEnd);
        tribe.ClearApplicants();
        org.OnApplicantHeader(h);
        break;
    }
    case Tag::kApplicantRow: org.OnApplicantsChanged(tribe.AddApplicant(ReadOrgApplicant(r))); break;
    case Tag::kApplicantDetail:
        tribe.Apply(ReadOrgApplicantDetail(r));
        org.OnCardChanged();
        break;
    case Tag::kApplicantGone:
        tribe.RemoveApplicant(r.I32(2));
        org.OnApplicantsChanged(true);
        break;
    case Tag::kSkillHeader:
        tribe.StartSkills();
        org.OnSkillHeader(ReadOrgHeader(r, 11));
        break;
    case Tag::kSkillRow:
        // The window is told only when the store accepts the row.
        if (tribe.Apply(ReadOrgSkill(r))) org.OnSkillsChanged();
        break;
    case Tag::kResearch:
        tribe.Apply(ReadOrgResearch(r));
        org.OnSkillsChanged();
        break;
    case Tag::kResearchCleared:
        tribe.CallOffResearch();
        org.OnSkillsChanged();
        break;
    // Notice and events share one layout and differ only in the page named to the window; their
    // text is not put in the store.
    case Tag::kNoticeHeader: org.OnNoteHeader(ReadOrgNote(r), OrgWnd::kNotice); break;
    case Tag::kEventsHeader: org.OnNoteHeader(ReadOrgNote(r), OrgWnd::kEvents); break;
    case Tag::kWarHeader: {
        // Byte 7 holds the war mode, which pushes the name to 8. The mode goes both to the store
        // and, within the header, to the window.
        TribeTabHeader h = ReadOrgHeader(r, 8);
        h.warMode = r.I8(7);
        tribe.SetWarMode(h.warMode);
        org.OnWarHeader(h);
        break;
    }
    case Tag::kWarRow:
        tribe.Apply(ReadOrgWar(r));
        org.OnWarRow();
        break;
    case Tag::kWarText: {
        char text[kOrgWarTextBytes + 1];
        r.Text(2, text, sizeof text, kOrgWarTextBytes);
        ToDisplayTextInPlace(text);
        tribe.SetWarText(text);
        org.OnWarText();
        break;
    }
    case Tag::kFundsHeader:
        tribe.SetFunds(r.I32(6));
        // Ranked before the window is called, so the window finds the order already settled.
        tribe.RankDonors();
        org.OnFundsHeader(r.I32(2));
        break;
    case Tag::kFunds:
        tribe.SetFunds(r.I32(2));
        org.OnFunds();
        break;
    case Tag::kOwnDonation:
        // The donation is filed under the hero's player number, or under 0 while there is no hero.
        // The ranking is then redone with the new amount.
        tribe.SetOwnDonation(OwnPerson != nullptr ? OwnPerson->real_id : 0, r.I32(2));
        tribe.RankDonors();
        org.OnOwnDonation();
        break;
    // Only visibility changes and the store keeps its data. The caller has already fetched the
    // window, so this record too can be the one that makes it.
    case Tag::kHide: org.Show(false); break;
    default: break;
    }
}
