"""The sensitive-word lists, stored with every byte complemented.

  "menu/share/newmap.txt" in "menu/share.dat": one word per line, CR LF, at least
      1000 bytes (the client refuses a shorter list);
  "menu/chatwnd/banstr.dat" in "menu/chatwnd.dat" and
  "menu/newlogin/newlogin_banstr.dat" in "menu/newlogin.dat": words separated by "*".

The words are invented placeholders; a real installation ships its own lists."""

MIN_WORD_LIST_BYTES = 1000


def complement(data):
    return bytes(b ^ 0xFF for b in data)


def word_list():
    words = ["badword%02d" % i for i in range(1, 100)]
    words += ["违禁词", "测试禁词", "示例敏感"]
    data = "".join(w + "\r\n" for w in words).encode("gbk")
    assert len(data) >= MIN_WORD_LIST_BYTES
    return data


def ban_list(words):
    return "*".join(words).encode("gbk")


def build(ctx):
    ctx.member("menu/share.dat", "menu/share/newmap.txt", complement(word_list()))
    ctx.member("menu/chatwnd.dat", "menu/chatwnd/banstr.dat",
               complement(ban_list(["badword", "chatban", "违禁词", "示例敏感"])))
    ctx.member("menu/newlogin.dat", "menu/newlogin/newlogin_banstr.dat",
               complement(ban_list(["badname", "gm", "违禁词", "管理员"])))
