/*
 * Decodes three server records into optional structs. The first byte picks the layout; fields that
 * layout lacks keep their defaults.
 */
#include "model/guiderecords.h"

#include "net/recordreader.h"

std::optional<TaskOffer> TaskOffer::Read(const RecordReader& offer) {
    if (!offer.Has(0, 1)) return std::nullopt;
    TaskOffer o;
    o.mode = offer.U8(0);
    if (o.mode == kHide) return o;
    o.value = offer.U16(2);
    // At most 4096 + 200 + 2 = 4298 bytes are kept, so an overlong text is cut, not refused.
    o.text = offer.TextString(4).substr(0, kBodyBytes + kCommandBytes + 2);
    return o;
}

std::optional<ProgressRecord> ProgressRecord::Read(const RecordReader& r) {
    if (!r.Has(0, 1)) return std::nullopt;
    ProgressRecord p;
    p.message = r.U8(0);
    if (p.message == kStart) {
        p.seconds = r.U16(1);
        r.Text(3, p.caption, sizeof p.caption, kCaptionBytes);
    } else if (p.message == kResult && r.Has(1, 1)) {
        if (r.U8(1) == 1) p.result = kSuccess;
        else if (r.U8(1) == 0) p.result = kFailure;
    }
    return p;
}

std::optional<DictionaryRecord> DictionaryRecord::Read(const RecordReader& r) {
    if (!r.Has(0, 1)) return std::nullopt;
    DictionaryRecord d;
    d.kind = r.U8(0);
    switch (d.kind) {
    case kHide:
    case kSomethingNew: return d;
    case kOpen:
        // Bytes 2 and 3 must both be there; byte 1 is skipped.
        if (!r.Has(2, 2)) return std::nullopt;
        d.levelUp = r.U8(2);
        d.level = r.U8(3);
        return d;
    case kPages:
        if (!r.Has(1, 1)) return std::nullopt;
        d.tab = r.U8(1);
        d.text = r.TextString(2);
        // The text is cut by bytes, so its last page may lose its ESC.
        if (d.text.size() > kTextBytes) d.text.resize(kTextBytes);
        return d;
    default: return std::nullopt;
    }
}
