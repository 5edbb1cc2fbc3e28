#!/usr/bin/env python3
"""What an installer left in a Wine prefix's registry, read from exports
made with `wine regedit /E FILE` (UTF-16, every hive).

  wine_registry.py entries EXPORT NAME
      one line per Apps & features entry whose DisplayName is NAME:
      its key's last part, DisplayVersion and Publisher, tab-separated
  wine_registry.py field EXPORT NAME FIELD
      the value FIELD (URLInfoAbout, say) of every Apps & features entry
      whose DisplayName is NAME, one line each
  wine_registry.py icon EXPORT NAME
      the ProductIcon Windows Installer registered for the product NAME
  wine_registry.py left BEFORE AFTER NEEDLE...
      every key or value in AFTER, not in BEFORE, that holds a NEEDLE
      (case-insensitive); exits 1 if there is one
"""
import sys

# Wine's own record of the Linux menu files it wrote for shortcuts; it keeps
# them after the shortcut is gone, whoever made it.
WINE_OWN = ("\\software\\wine\\menufiles",)


def read(path):
    """{key: {value line, ...}} of a .reg export, continuation lines joined."""
    keys, key, pending = {}, None, ""
    for raw in open(path, encoding="utf-16").read().splitlines():
        line = pending + raw.strip() if pending else raw
        if line.endswith("\\") and key is not None and not line.startswith("["):
            pending = line[:-1]
            continue
        pending = ""
        if line.startswith("[") and line.endswith("]"):
            key = line[1:-1]
            keys.setdefault(key, set())
        elif key is not None and line.strip():
            keys[key].add(line)
    return keys


def value(lines, name):
    for line in lines:
        if line.startswith(f'"{name}"="'):
            return line[len(name) + 4:-1].replace("\\\\", "\\")
    return None


def entries(export, name):
    for key, lines in read(export).items():
        if "\\currentversion\\uninstall\\" in key.lower() and value(lines, "DisplayName") == name:
            print(key.rsplit("\\", 1)[1], value(lines, "DisplayVersion"), value(lines, "Publisher"), sep="\t")


def field(export, name, wanted):
    for key, lines in read(export).items():
        if "\\currentversion\\uninstall\\" in key.lower() and value(lines, "DisplayName") == name:
            print(value(lines, wanted))


def icon(export, name):
    for key, lines in read(export).items():
        if "\\installer\\products\\" in key.lower() and value(lines, "ProductName") == name:
            print(value(lines, "ProductIcon"))


def left(before_path, after_path, needles):
    before, after = read(before_path), read(after_path)
    needles = [n.lower() for n in needles]
    found = []
    for key, lines in after.items():
        if any(own in key.lower() for own in WINE_OWN):
            continue
        if key not in before and any(n in key.lower() for n in needles):
            found.append(f"[{key}]")
        found += [f"[{key}] {line}" for line in lines - before.get(key, set()) if any(n in line.lower() for n in needles)]
    for item in found:
        print(item)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    {"entries": lambda: entries(*args), "field": lambda: field(*args), "icon": lambda: icon(*args), "left": lambda: left(args[0], args[1], args[2:])}[command]()
