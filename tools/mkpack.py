#!/usr/bin/env python3
"""Builds a data pack (".dat", a zip archive) from a folder: mkpack.py FOLDER OUT.dat

Members are stored under their paths relative to FOLDER, with forward slashes, in sorted
order, so the same folder always gives the same pack."""
import os
import sys
import zipfile

# A fixed time stamp keeps packs byte-identical between builds.
_STAMP = (2020, 1, 1, 0, 0, 0)


def build_pack(folder, out_path):
    # A misspelt folder would otherwise give an empty pack without a word.
    if not os.path.isdir(folder):
        raise SystemExit("mkpack: %s is not a folder" % folder)
    members = []
    for root, _dirs, files in os.walk(folder):
        for name in files:
            full = os.path.join(root, name)
            members.append((os.path.relpath(full, folder).replace(os.sep, "/"), full))
    members.sort()
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    tmp = out_path + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
        for arc, full in members:
            info = zipfile.ZipInfo(arc, _STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(full, "rb") as f:
                z.writestr(info, f.read())
    os.replace(tmp, out_path)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__ + "\n")
        return 2
    build_pack(argv[1], argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
