#!/usr/bin/env python3
"""Packs a folder into a zip file that is the same bytes on every run: the
entries in name order, each with the time SOURCE_DATE_EPOCH and fixed modes.

    reproducible_zip.py OUT.zip BASE FOLDER     (FOLDER is relative to BASE)
"""
import os
import sys
import time
import zipfile

out, base, folder = sys.argv[1], sys.argv[2], sys.argv[3]
stamp = time.gmtime(max(int(os.environ.get("SOURCE_DATE_EPOCH", "315532800")), 315532800))
when = stamp[:6]
names = []
for top, dirs, files in os.walk(os.path.join(base, folder)):
    for d in dirs:
        names.append(os.path.relpath(os.path.join(top, d), base) + "/")
    for f in files:
        names.append(os.path.relpath(os.path.join(top, f), base))
names.append(folder + "/")
tmp = out + ".part"
with zipfile.ZipFile(tmp, "w") as archive:
    for name in sorted(set(names)):
        info = zipfile.ZipInfo(name, date_time=when)
        info.create_system = 0  # as made on Windows: no Unix modes
        if name.endswith("/"):
            info.external_attr = 0x10  # a folder
            archive.writestr(info, b"")
        else:
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(base, name), "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
os.replace(tmp, out)
