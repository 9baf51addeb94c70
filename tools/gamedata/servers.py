"""server.lst: one group of servers on the local test server; play.ini: the login links.

server.lst is plain GBK text, one item per line: a group line "[name]", the group's ping
host on the next line, then "name host port number status" per server, and "[END]"."""

GROUPS = [
    ("本地测试", "127.0.0.1", [
        # name, host, port, fourth number (kept, unused), status (1 normal, 3 good)
        ("测试一区", "127.0.0.1", 8888, 0, 1),
        ("测试二区", "127.0.0.1", 8888, 0, 3),
    ]),
]

LINKS = [
    ("Web", "https://example.com/"),
    ("Register", "https://example.com/register"),
    ("Pay", "https://example.com/pay"),
    ("Shop", "https://example.com/shop"),  # the item mall's top-up button
]


def server_list():
    lines = []
    for name, ping_host, servers in GROUPS:
        lines.append("[%s]" % name)
        lines.append(ping_host)
        for server in servers:
            lines.append("%s %s %d %d %d" % server)
    lines.append("[END]")
    data = ("\r\n".join(lines) + "\r\n").encode("gbk")
    # The reader keeps 19 bytes of a name or host and 98 of a line.
    for line in data.split(b"\r\n"):
        assert len(line) <= 98, line
    for name, ping_host, servers in GROUPS:
        assert len(name.encode("gbk")) <= 19 and len(ping_host) <= 19
        assert all(len(s[0].encode("gbk")) <= 19 and len(s[1]) <= 19 for s in servers)
    return data


def build(ctx):
    ctx.write("server.lst", server_list())
    ini = ["[URLLINK]"] + ["%s=%s" % link for link in LINKS]
    ctx.write("play.ini", ("\r\n".join(ini) + "\r\n").encode("ascii"))
