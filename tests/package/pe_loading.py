#!/usr/bin/env python3
"""Prints what the system is told about loading DLLs for a 64-bit Windows
program, one fact a line:

    import NAME             a DLL in the import table, loaded at start
    delay NAME              a DLL behind a delay-load descriptor
    load-config SIZE FLAGS  the load-configuration directory: its size and
                            DependentLoadFlags (hex), or "load-config none"
    checksum HEADER FILE    the checksum the header holds and the one the
                            file's bytes give (hex)
    characteristics FLAGS   the image's DllCharacteristics (hex)

    pe_loading.py PROGRAM.exe [LINKER.map]

GNU ld gives dlltool's delay-load descriptors no data directory, so with
the linker's map the descriptors are found where it placed them (each
delay-load library's head, section .text$2) and read from the program.
"""
import re
import struct
import sys

IMPORT, LOAD_CONFIG, DELAY_IMPORT = 1, 10, 13
DEPENDENT_LOAD_FLAGS = 78


class Image:
    def __init__(self, path):
        with open(path, "rb") as exe:
            self.data = exe.read()
        header = self.u32(0x3C)
        if self.data[header:header + 4] != b"PE\0\0":
            raise SystemExit(f"{path}: not a PE image")
        sections, optional_size = struct.unpack_from("<H12xH", self.data, header + 6)
        optional = header + 24
        if self.u16(optional) != 0x20B:
            raise SystemExit(f"{path}: not a 64-bit image")
        self.base = struct.unpack_from("<Q", self.data, optional + 24)[0]
        self.checksum_at = optional + 64
        self.characteristics = self.u16(optional + 70)
        count = self.u32(optional + 108)
        self.directories = [struct.unpack_from("<II", self.data, optional + 112 + 8 * i) for i in range(count)]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<4I", self.data, table + 40 * i + 8) for i in range(sections)]

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset(self, rva):
        for size, address, raw_size, raw_offset in self.sections:
            if address <= rva < address + min(size, raw_size):
                return raw_offset + rva - address
        raise SystemExit(f"RVA {rva:#x} is in no section")

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)


def imports(image):
    rva, _ = image.directory(IMPORT)
    names = []
    while rva:
        descriptor = image.offset(rva)
        lookup, name = image.u32(descriptor), image.u32(descriptor + 12)
        if lookup == 0 and name == 0:
            break
        names.append(image.string(name))
        rva += 20
    return names


def delay_descriptors(image, map_path):
    rva, _ = image.directory(DELAY_IMPORT)
    if rva:
        while image.u32(image.offset(rva) + 4):
            yield rva
            rva += 32
    if map_path:
        placed = re.compile(r"^\s*\.text\$2\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+\S*_delay\.a\(")
        with open(map_path, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                match = placed.match(line)
                if match:
                    yield int(match.group(1), 16) - image.base


def delay_imports(image, map_path):
    names = []
    for rva in delay_descriptors(image, map_path):
        descriptor = image.offset(rva)
        attributes, name = image.u32(descriptor), image.u32(descriptor + 4)
        if attributes != 1:  # addresses as RVAs, the only form 64-bit images use
            raise SystemExit(f"delay-load descriptor at {rva:#x} has attributes {attributes}")
        names.append(image.string(name))
    return names


def load_config(image):
    rva, size = image.directory(LOAD_CONFIG)
    if rva == 0:
        return "load-config none"
    start = image.offset(rva)
    declared = image.u32(start)
    flags = image.u16(start + DEPENDENT_LOAD_FLAGS) if declared >= DEPENDENT_LOAD_FLAGS + 2 else 0
    if declared != size:
        return f"load-config mismatch {size} {declared}"
    return f"load-config {declared} {flags:#06x}"


def checksums(image):
    """The header's checksum, and the file's: its 16-bit words summed (the
    checksum field as zero), each carry added back in, plus its length."""
    data = bytearray(image.data)
    data[image.checksum_at:image.checksum_at + 4] = bytes(4)
    if len(data) % 2:
        data.append(0)
    total = 0
    for (word,) in struct.iter_unpack("<H", data):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return image.u32(image.checksum_at), (total + len(image.data)) & 0xFFFFFFFF


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    image = Image(sys.argv[1])
    map_path = sys.argv[2] if len(sys.argv) == 3 else None
    for name in imports(image):
        print("import", name)
    for name in delay_imports(image, map_path):
        print("delay", name)
    print(load_config(image))
    print("checksum %#x %#x" % checksums(image))
    print(f"characteristics {image.characteristics:#06x}")


if __name__ == "__main__":
    main()
