"""kq.ini: the client runs without the launcher and talks to the local test server."""


def build(ctx):
    lines = [
        "[LOGIN]",
        "NoUpdate=1",
        "WriteLog=0",
        "Record=1",
        "Host=127.0.0.1",
        "Port=8888",
    ]
    ctx.write("kq.ini", ("\r\n".join(lines) + "\r\n").encode("ascii"))
