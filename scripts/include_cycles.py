#!/usr/bin/env python3
"""Lists the modules of each given folder that include each other, directly
or round a loop. A module is a file name without its extension; only quoted
#include lines naming a file of the same folder count.

Usage: scripts/include_cycles.py win32 qt    (exit status 1 if any loop)"""
import collections
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
SOURCE = re.compile(r'\.(h|hpp|cpp)$')


def includes(folder):
    """module -> the modules of the same folder it includes"""
    graph = collections.defaultdict(set)
    for name in os.listdir(folder):
        if not SOURCE.search(name):
            continue
        module = os.path.splitext(name)[0]
        with open(os.path.join(folder, name), errors="replace") as source:
            for line in source:
                found = INCLUDE.match(line)
                if not found:
                    continue
                target = os.path.basename(found.group(1))
                other = os.path.splitext(target)[0]
                if other != module and os.path.exists(os.path.join(folder, target)):
                    graph[module].add(other)
    return graph


def loops(graph):
    """The strongly connected groups of more than one module (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in graph.get(node, ()):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in list(graph):
        if node not in index:
            visit(node)
    return groups


def main(folders):
    any_loop = False
    for folder in folders:
        groups = loops(includes(folder))
        any_loop = any_loop or bool(groups)
        print(folder + ":", "; ".join(" <-> ".join(g) for g in groups) if groups else "no loops")
    return 1 if any_loop else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
