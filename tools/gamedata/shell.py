"""What the application shell reads at start: the tips and sell pictures of
"menu/share.dat", the music list "music/music.list", a short map music and a few sound
effects. Sounds are generated tones written as WAV data under the names the client asks
for (".mp3" effects, ".rac" map music); the mixer reads them by content."""
import io
import math
import struct
import wave

import tcimage

RATE = 22050

# (name, map number, music number) rows of the music list.
MUSIC_ROWS = (("start", 0, 0), ("town", 100, 1), ("field", 2, 1), ("cave", 80, 2))
# Effects the start screens and windows play: button, message box, window open, and a
# greeting of the attribute messages.
EFFECTS = {
    "music/act/2024.mp3": (880, 0.08),
    "music/act/2036.mp3": (660, 0.15),
    "music/act/2040.mp3": (520, 0.12),
    "music/act/2001.mp3": (440, 0.2),
    "music/act/2044.mp3": (494, 0.2),
    "music/main/1001.mp3": (740, 0.1),
}


def tone_wav(notes, volume=0.3):
    """Mono 16-bit WAV of (frequency, seconds) notes with short fades against clicks."""
    frames = bytearray()
    for freq, seconds in notes:
        n = int(RATE * seconds)
        fade = max(1, min(n // 8, int(RATE * 0.01)))
        for i in range(n):
            env = min(1.0, i / fade, (n - 1 - i) / fade)
            v = volume * env * math.sin(2 * math.pi * freq * i / RATE)
            frames += struct.pack("<h", int(v * 32767))
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    return out.getvalue()


def card(w, h, base, accent, stripe):
    """A framed card with diagonal stripes: placeholder art for the tips and sell pictures."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge < 2:
                row.append(accent + (255,))
            elif (x + y) // stripe % 2 == 0:
                row.append(base + (255,))
            else:
                row.append(tuple(min(255, c + 30) for c in base) + (255,))
        rows.append(row)
    return rows


def build(ctx):
    ctx.member("menu/share.dat", "menu/share/tips2.tcb",
               tcimage.tcb(card(200, 120, (40, 60, 90), (200, 180, 110), 12), full=True))
    colours = ((150, 60, 40), (60, 120, 60), (60, 70, 150))
    for n, base in enumerate(colours, start=1):
        ctx.member("menu/share.dat", "menu/share/sell%d.tcb" % n,
                   tcimage.tcb(card(48, 24, base, (230, 220, 160), 6), full=True))
        ctx.member("menu/share.dat", "menu/share/sell%d_2.tcb" % n,
                   tcimage.tcb(card(48, 24, tuple(min(255, c + 50) for c in base), (255, 255, 220), 6),
                               full=True))
    lines = ["%s (%04d):%03d" % row for row in MUSIC_ROWS]
    ctx.write("music/music.list", ("\r\n".join(lines) + "\r\n").encode("ascii"))
    melody = ((262, 0.25), (330, 0.25), (392, 0.25), (523, 0.5))
    ctx.write("music/bgm/000.rac", tone_wav(melody, 0.2))
    ctx.write("music/bgm/001.rac", tone_wav(tuple((f * 3 // 4, s) for f, s in melody), 0.2))
    ctx.write("music/bgm/002.rac", tone_wav(((196, 0.5), (147, 0.5)), 0.2))
    # What the chat line's "music theme" plays.
    ctx.write("music/theme.mp3", tone_wav(tuple((f * 2, s) for f, s in melody), 0.2))
    for path, (freq, seconds) in EFFECTS.items():
        ctx.write(path, tone_wav(((freq, seconds),)))
