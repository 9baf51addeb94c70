#!/usr/bin/env python3
"""Writes the sample game directory: mkgame.py --out DIR

Every module in tools/gamedata/ contributes through build(ctx), in name order:
  ctx.write(rel, bytes)        a loose file of the game directory ("kq.ini", "server.lst")
  ctx.member(pack, rel, bytes) a member of a pack (one module writes each member; the
                               same member written again with other bytes stops the
                               build): ctx.member("menu/share.dat",
                               "menu/share/newmap.txt", data) puts the member
                               "menu/share/newmap.txt" into "menu/share.dat"
Packs are built with mkpack after all modules ran."""
import argparse
import importlib
import os
import pkgutil
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import mkpack  # noqa: E402
import gamedata  # noqa: E402


class Context:
    def __init__(self, out, stage):
        self.out = out
        self.stage = stage
        self.packs = set()
        self.members = {}

    def write(self, rel, data):
        path = os.path.join(self.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def member(self, pack, rel, data):
        # Two modules writing one member would leave it to the module order which wins.
        data = bytes(data)
        earlier = self.members.get((pack, rel))
        if earlier is not None and earlier != data:
            raise SystemExit("mkgame: %s in %s is written twice with different bytes" % (rel, pack))
        self.members[(pack, rel)] = data
        self.packs.add(pack)
        path = os.path.join(self.stage, pack, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    stage = out + ".stage"
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(out, exist_ok=True)
    ctx = Context(out, stage)
    for mod in sorted(m.name for m in pkgutil.iter_modules(gamedata.__path__)):
        importlib.import_module("gamedata." + mod).build(ctx)
    for pack in sorted(ctx.packs):
        mkpack.build_pack(os.path.join(stage, pack), os.path.join(out, pack))
    shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
