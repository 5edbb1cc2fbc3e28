#!/usr/bin/env python3
"""Sets what wixl writes anew on every run into an MSI's summary
information: its creation and last-saved times and its package code (the
revision number). With them taken from the commit, two builds of one commit
give the same bytes.

    msi_summary.py FILE.msi EPOCH PACKAGE_CODE

EPOCH is seconds since 1970 (SOURCE_DATE_EPOCH); PACKAGE_CODE a GUID in
braces. The file is changed in place: an MSI is a compound file, and the
summary is a stream in it whose new values take exactly the room of the old
ones, so only those bytes change.
"""
import re
import struct
import sys

SIGNATURE = bytes.fromhex("D0CF11E0A1B11AE1")
END_OF_CHAIN = 0xFFFFFFFE
SUMMARY_NAME = "\x05SummaryInformation"
VT_LPSTR, VT_FILETIME = 0x1E, 0x40
PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM = 9, 12, 13
# FILETIME counts 100 ns steps from 1601-01-01.
FILETIME_AT_1970 = 11644473600 * 10**7


def fail(message):
    sys.exit(f"msi_summary.py: {message}")


class CompoundFile:
    def __init__(self, data):
        if data[:8] != SIGNATURE:
            fail("not a compound file (MSI)")
        self.data = data
        self.sector_size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_size = 1 << struct.unpack_from("<H", data, 0x20)[0]
        self.mini_cutoff, first_mini_fat = struct.unpack_from("<II", data, 0x38)
        first_difat, difat_count = struct.unpack_from("<II", data, 0x44)
        fat_sectors = [s for s in struct.unpack_from("<109I", data, 0x4C) if s < END_OF_CHAIN]
        per_sector = self.sector_size // 4
        sector = first_difat
        for _ in range(difat_count):
            entries = struct.unpack_from(f"<{per_sector}I", data, self.offset(sector))
            fat_sectors += [s for s in entries[:-1] if s < END_OF_CHAIN]
            sector = entries[-1]
        self.fat = []
        for s in fat_sectors:
            self.fat += struct.unpack_from(f"<{per_sector}I", data, self.offset(s))
        self.mini_fat = []
        for s in self.chain(first_mini_fat):
            self.mini_fat += struct.unpack_from(f"<{per_sector}I", data, self.offset(s))
        first_directory = struct.unpack_from("<I", data, 0x30)[0]
        self.entries = []
        for s in self.chain(first_directory):
            for at in range(self.offset(s), self.offset(s) + self.sector_size, 128):
                self.entries.append(at)
        root = self.entries[0]
        self.mini_stream = [self.offset(s) for s in self.chain(struct.unpack_from("<I", data, root + 116)[0])]

    def offset(self, sector):
        return (sector + 1) * self.sector_size

    def chain(self, sector):
        seen = set()
        while sector < END_OF_CHAIN:
            if sector in seen or sector >= len(self.fat):
                fail("a broken sector chain")
            seen.add(sector)
            yield sector
            sector = self.fat[sector]

    def stream_offsets(self, name):
        """The file offset of every byte of the named stream, in order."""
        for at in self.entries:
            length = struct.unpack_from("<H", self.data, at + 64)[0]
            if length < 2 or self.data[at + 66] != 2:
                continue
            if self.data[at:at + length - 2].decode("utf-16-le") != name:
                continue
            start, size = struct.unpack_from("<IQ", self.data, at + 116)
            if self.sector_size == 512:
                size &= 0xFFFFFFFF  # version 3 files leave the high half undefined
            offsets = []
            if size < self.mini_cutoff:
                sector = start
                while sector < END_OF_CHAIN and len(offsets) < size:
                    position = sector * self.mini_size
                    big, within = divmod(position, self.sector_size)
                    base = self.mini_stream[big] + within
                    offsets += range(base, base + self.mini_size)
                    sector = self.mini_fat[sector]
            else:
                for sector in self.chain(start):
                    offsets += range(self.offset(sector), self.offset(sector) + self.sector_size)
            if len(offsets) < size:
                fail(f"the stream {name!r} is shorter than its size")
            return offsets[:size]
        fail(f"no stream {name!r}")


def patch_summary(stream, epoch, package_code):
    """The summary stream with the three values replaced; its size unchanged."""
    out = bytearray(stream)
    if struct.unpack_from("<H", out, 0)[0] != 0xFFFE:
        fail("the summary information is not a property set")
    section = struct.unpack_from("<I", out, 28 + 16)[0]
    count = struct.unpack_from("<I", out, section + 4)[0]
    filetime = FILETIME_AT_1970 + epoch * 10**7
    done = set()
    for index in range(count):
        pid, where = struct.unpack_from("<II", out, section + 8 + 8 * index)
        at = section + where
        kind = struct.unpack_from("<I", out, at)[0]
        if pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM) and kind == VT_FILETIME:
            struct.pack_into("<Q", out, at + 4, filetime)
            done.add(pid)
        elif pid == PID_REVNUMBER and kind == VT_LPSTR:
            room = struct.unpack_from("<I", out, at + 4)[0]
            value = package_code.encode("ascii") + b"\0"
            if len(value) != room:
                fail(f"the package code takes {room} bytes in the summary, not {len(value)}")
            out[at + 8:at + 8 + room] = value
            done.add(pid)
    missing = {PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM} - done
    if missing:
        fail(f"the summary has no property {sorted(missing)}")
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    path, epoch, package_code = sys.argv[1], int(sys.argv[2]), sys.argv[3].upper()
    if not re.fullmatch(r"\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}", package_code):
        fail(f"{package_code} is not a GUID in braces")
    with open(path, "r+b") as msi:
        data = bytearray(msi.read())
        offsets = CompoundFile(data).stream_offsets(SUMMARY_NAME)
        patched = patch_summary(bytes(data[o] for o in offsets), epoch, package_code)
        for offset, byte in zip(offsets, patched):
            data[offset] = byte
        msi.seek(0)
        msi.write(data)


if __name__ == "__main__":
    main()
