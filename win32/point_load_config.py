#!/usr/bin/env python3
"""Points a linked program's load-configuration directory (data directory
10 of its PE header) at the structure named _load_config_used, which the
linker's map locates; the directory's size is the structure's own Size
field, as Windows compares them. GNU ld leaves that directory empty.

    point_load_config.py PROGRAM.exe LINKER.map

Run again on a program already pointed, it changes nothing. The program may
be stripped: the map still has the address. The header's checksum, which
the linker computed over the image before this change, is computed anew.
"""
import re
import struct
import sys

LOAD_CONFIG = 10
PE32_PLUS = 0x20B


def fail(message):
    sys.exit(f"point_load_config.py: {message}")


def symbol_address(map_path, name):
    pattern = re.compile(r"^\s+0x([0-9a-fA-F]+)\s+" + re.escape(name) + r"\s*$")
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            match = pattern.match(line)
            if match:
                return int(match.group(1), 16)
    fail(f"{name} is not in {map_path}")


def pe_checksum(image, field):
    """The PE checksum: the image's 16-bit words summed with their carries
    folded back in, the checksum field itself left out, plus the length."""
    words = bytearray(image) + b"\0" * (len(image) % 2)
    words[field:field + 4] = bytes(4)
    total = sum(word for (word,) in struct.iter_unpack("<H", words))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(image)) & 0xFFFFFFFF


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program, map_path = sys.argv[1:]
    with open(program, "r+b") as exe:
        image = bytearray(exe.read())
        header = struct.unpack_from("<I", image, 0x3C)[0]
        if image[header:header + 4] != b"PE\0\0":
            fail(f"{program} is not a PE image")
        sections, optional_size = struct.unpack_from("<H12xH", image, header + 6)
        optional = header + 24
        if struct.unpack_from("<H", image, optional)[0] != PE32_PLUS:
            fail(f"{program} is not a 64-bit image")
        image_base = struct.unpack_from("<Q", image, optional + 24)[0]
        if struct.unpack_from("<I", image, optional + 108)[0] <= LOAD_CONFIG:
            fail(f"{program} has no room for a load-configuration directory")
        directory = optional + 112 + 8 * LOAD_CONFIG

        rva = symbol_address(map_path, "_load_config_used") - image_base
        table = optional + optional_size
        for index in range(sections):
            size, address, raw_size, raw_offset = struct.unpack_from("<4I", image, table + 40 * index + 8)
            if address <= rva < address + min(size, raw_size):
                offset = raw_offset + rva - address
                break
        else:
            fail(f"_load_config_used (RVA {rva:#x}) is in no section of {program}")
        size = struct.unpack_from("<I", image, offset)[0]
        if size < 4:
            fail(f"_load_config_used's Size is {size}")

        current = struct.unpack_from("<II", image, directory)
        if current != (rva, size):
            if current != (0, 0):
                fail(f"the load-configuration directory already points elsewhere: {current}")
            struct.pack_into("<II", image, directory, rva, size)
        checksum_field = optional + 64
        struct.pack_into("<I", image, checksum_field, pe_checksum(image, checksum_field))
        exe.seek(0)
        exe.write(image)


if __name__ == "__main__":
    main()
