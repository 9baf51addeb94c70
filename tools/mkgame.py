#!/usr/bin/env python3
"""Writes the sample game directory: configuration, server list, tables and packs."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def gbk(text):
    return text.encode("gbk")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_kq_ini(out):
    lines = [
        "[LOGIN]",
        "NoUpdate=1",
        "WriteLog=0",
        "Record=1",
        "Host=127.0.0.1",
        "Port=8888",
    ]
    write(os.path.join(out, "kq.ini"), ("\r\n".join(lines) + "\r\n").encode("ascii"))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    write_kq_ini(out)


if __name__ == "__main__":
    main()
