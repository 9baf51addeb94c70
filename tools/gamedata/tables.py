"""The GBK/Big5 code tables "t_gbktob5.txt" and "t_b5togbk.txt".

Each is a raw file of 126 x 191 two-byte entries in index order: the source pair
(lead 0x81..0xFE, trail 0x40..0xFE) at (lead - 0x81) * 191 + (trail - 0x40), holding the
target pair in text order, or 00 00 when the character has no counterpart. The
correspondence comes from Python's own gbk and big5 codecs; simplified characters that
Big5 lacks stay unmapped."""

LEADS = range(0x81, 0xFF)
TRAILS = range(0x40, 0xFF)


def convert_pair(lead, trail, source, target):
    try:
        ch = bytes((lead, trail)).decode(source)
        out = ch.encode(target)
    except UnicodeError:
        return b"\0\0"
    # Only a single character that is double-byte on both sides has an entry.
    if len(ch) != 1 or len(out) != 2:
        return b"\0\0"
    return out


def table(source, target):
    return b"".join(convert_pair(lead, trail, source, target) for lead in LEADS for trail in TRAILS)


def build(ctx):
    ctx.write("t_gbktob5.txt", table("gbk", "big5"))
    ctx.write("t_b5togbk.txt", table("big5", "gbk"))
