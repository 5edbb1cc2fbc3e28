#!/usr/bin/env python3
"""Writes a DLL's module-definition (.def) file from MinGW's own import
library for it, for dlltool to make the delay-load import library from: the
functions are what the import library has, so nobody keeps a list by hand.

    delay_import_def.py NM IMPORT_LIBRARY DLL_NAME OUTPUT.def

A function has a thunk (T NAME) and an import pointer (I __imp_NAME); an
export with the pointer alone is data, which cannot be delay-loaded, so it
is left out: a use of it then links against the ordinary import library and
shows as a static import.
"""
import subprocess
import sys


def functions(nm, library):
    listing = subprocess.run([nm, library], check=True, capture_output=True, text=True).stdout
    thunks, pointers = set(), set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) != 3:
            continue
        kind, name = fields[1], fields[2]
        if kind == "T":
            thunks.add(name)
        elif kind == "I" and name.startswith("__imp_"):
            pointers.add(name[len("__imp_"):])
    return sorted(thunks & pointers)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    nm, library, dll, output = sys.argv[1:]
    names = functions(nm, library)
    if not names:
        sys.exit(f"delay_import_def.py: no functions in {library}")
    with open(output, "w", encoding="ascii") as out:
        out.write(f"LIBRARY {dll}\nEXPORTS\n")
        out.writelines(f"    {name}\n" for name in names)


if __name__ == "__main__":
    main()
