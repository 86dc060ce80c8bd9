#!/usr/bin/env python3
"""Checks the layering of the code, before the build (tools/test.sh runs it).

1. No include cycle between engine subfolders: a file in engine/A including "engine/B/..." makes A depend
   on B, and that graph must stay acyclic (each subfolder is its own library).
2. Only the engine and the platform layer include the system libraries they wrap: SDL, GL/GLES/EGL,
   Bullet, SQLite and curl. Their own tests may too; the local platform server keeps its SQLite.

Prints every offence and exits 1 when there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}
ENGINE_INCLUDE = re.compile(r'^\s*#\s*include\s+"engine/([A-Za-z0-9_]+)/')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]([^>"]+)[>"]')
# Header paths of the wrapped libraries, by library.
WRAPPED = {
    "SDL": re.compile(r"^SDL2?(/|_|\.h$)"),
    "GL": re.compile(r"^(GL|GLES\d*|EGL|KHR)/"),
    "Bullet": re.compile(r"^(btBulletDynamicsCommon\.h|btBulletCollisionCommon\.h|BulletCollision/|BulletDynamics/|LinearMath/|bullet/)"),
    "SQLite": re.compile(r"^sqlite3\.h$"),
    "curl": re.compile(r"^curl/"),
}
# Folders allowed to include a wrapped library, beyond engine/ and platform/.
ALLOWED = {
    "tests/engine/": set(WRAPPED),
    "tests/platform/": set(WRAPPED),
    "server/": {"SQLite"},
    "tests/server/": {"SQLite"},  # the server tests read its database to prove nothing was stored
}
SKIPPED = ("build/", ".git/")


def sources():
    for path in sorted(ROOT.rglob("*")):
        rel = path.relative_to(ROOT).as_posix()
        if path.suffix in SOURCE_SUFFIXES and path.is_file() and not rel.startswith(SKIPPED):
            yield rel, path.read_text(errors="replace").splitlines()


def engine_graph(files):
    graph = {}
    for rel, lines in files:
        parts = rel.split("/")
        if parts[0] != "engine" or len(parts) < 3:
            continue
        edges = graph.setdefault(parts[1], {})
        for number, line in enumerate(lines, 1):
            m = ENGINE_INCLUDE.match(line)
            if m and m.group(1) != parts[1]:
                edges.setdefault(m.group(1), f"{rel}:{number}")
    return graph


def find_cycle(graph):
    """One cycle as a list of folders (first == last), or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, {})):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def wrapped_offences(files):
    for rel, lines in files:
        if rel.startswith(("engine/", "platform/")):
            continue
        allowed = set()
        for prefix, libraries in ALLOWED.items():
            if rel.startswith(prefix):
                allowed |= libraries
        for number, line in enumerate(lines, 1):
            m = SYSTEM_INCLUDE.match(line)
            if not m:
                continue
            for library, pattern in WRAPPED.items():
                if library not in allowed and pattern.match(m.group(1)):
                    yield f"{rel}:{number}: includes {library} header <{m.group(1)}>; only engine/ and platform/ may"


def main():
    files = list(sources())
    failed = False
    graph = engine_graph(files)
    cycle = find_cycle(graph)
    if cycle:
        failed = True
        print("engine include cycle: " + " -> ".join(cycle), file=sys.stderr)
        for a, b in zip(cycle, cycle[1:]):
            print(f"  {a} -> {b}: {graph[a][b]}", file=sys.stderr)
    for offence in wrapped_offences(files):
        failed = True
        print(offence, file=sys.stderr)
    if failed:
        return 1
    print("layers: engine subfolders acyclic; wrapped libraries only in engine/ and platform/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
