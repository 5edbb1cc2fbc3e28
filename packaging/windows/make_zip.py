#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on the files' names and contents:

    make_zip.py OUTPUT.zip EPOCH FILE...

Every entry is dated EPOCH (SOURCE_DATE_EPOCH, in UTC), marked 0644, in
name order, with no extra fields (where other tools keep the files' access
and change times and their owners). The entries are named by the files'
base names.
"""
import os
import sys
import time
import zipfile

# The earliest date a zip can hold.
ZIP_EPOCH = 315532800  # 1980-01-01


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    output, epoch, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    stamp = time.gmtime(max(epoch, ZIP_EPOCH))[:6]
    with zipfile.ZipFile(output, "w") as archive:
        for path in sorted(files, key=os.path.basename):
            entry = zipfile.ZipInfo(os.path.basename(path), stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the mode below is read
            entry.external_attr = 0o100644 << 16
            with open(path, "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)


if __name__ == "__main__":
    main()
