#!/usr/bin/env python3
"""What the test suite leaves behind on the machine.

  leftovers.py snapshot STATE STAGE
  leftovers.py compare STATE STAGE CTEST BUILD_DIR

`snapshot` runs before every other test and `compare` after all of them (a
CTest fixture that every test requires). `compare` lists what is new since
the snapshot:
  - in /tmp (and $TMPDIR): the entries directly inside;
  - in $HOME: the entries directly inside and one folder down;
  - in the staging tree: every entry added, removed or changed.
It also lists the tests that do not require the fixture: they may run after
the compare, and what they leave would go unseen.

Other processes write to /tmp and $HOME as well, and nothing records whose
an entry is. What a finished test left stays as it is; so the compare waits
while new entries still change (for two minutes at the most), and an entry
that goes away meanwhile was someone's work in progress. Every other new
entry is reported: the judge is a machine that runs the suite alone, as CI
does; elsewhere, read the names.
"""
import json
import os
import stat
import subprocess
import sys
import time

FIXTURE = "kit_leftovers"
QUIET_SECONDS = 5  # unchanged this long: left behind, not in progress
LONGEST_WAIT_SECONDS = 120


def shared_roots():
    """The machine's shared folders and how deep each is listed."""
    roots = {"/tmp": 1}
    tmpdir = os.environ.get("TMPDIR")
    if tmpdir and os.path.isdir(tmpdir):
        roots.setdefault(os.path.realpath(tmpdir), 1)
    home = os.environ.get("HOME")
    if home and os.path.isdir(home) and os.path.realpath(home) != "/":  # no walk of /proc
        roots[os.path.realpath(home)] = 2
    return roots


def names(root, depth):
    """The paths below root down to `depth` levels, links not followed."""
    found = []
    try:
        entries = list(os.scandir(root))
    except OSError:
        return found
    for entry in entries:
        found.append(entry.path)
        if depth > 1:
            try:
                if entry.is_dir(follow_symlinks=False):
                    found.extend(names(entry.path, depth - 1))
            except OSError:
                pass
    return found


def describe(path):
    """What identifies an entry of the staging tree's present state."""
    st = os.lstat(path)
    if stat.S_ISDIR(st.st_mode):
        return ["dir", st.st_mode]
    if stat.S_ISLNK(st.st_mode):
        return ["link", os.readlink(path)]
    return ["file", st.st_mode, st.st_size, st.st_mtime_ns, st.st_ctime_ns]


def stage_state(stage):
    state = {}
    for folder, dirs, files in os.walk(stage):
        for name in dirs + files:
            path = os.path.join(folder, name)
            try:
                state[os.path.relpath(path, stage)] = describe(path)
            except OSError:
                pass
    return state


def topmost(paths):
    """The paths without those that lie inside another one of them."""
    chosen = set(paths)
    return sorted(p for p in chosen if not any(parent in chosen for parent in ancestors(p)))


def ancestors(path):
    while True:
        parent = os.path.dirname(path)
        if parent == path:
            return
        yield parent
        path = parent


def shown(path):
    try:
        st = os.lstat(path)
    except OSError:
        return path
    if stat.S_ISDIR(st.st_mode):
        inside = sum(len(dirs) + len(files) for _, dirs, files in os.walk(path))
        return "%s/ (folder, %d %s inside)" % (path, inside, "entry" if inside == 1 else "entries")
    kind = "FIFO" if stat.S_ISFIFO(st.st_mode) else "socket" if stat.S_ISSOCK(st.st_mode) else \
        "link" if stat.S_ISLNK(st.st_mode) else "file"
    return "%s (%s)" % (path, kind)


def fingerprint(path):
    """Changes whenever anything is written at or below path; None once it is gone."""
    try:
        st = os.lstat(path)
    except OSError:
        return None
    marks = [(st.st_mtime_ns, st.st_size)]
    if stat.S_ISDIR(st.st_mode):
        for folder, dirs, files in os.walk(path):
            for name in dirs + files:
                try:
                    inner = os.lstat(os.path.join(folder, name))
                    marks.append((inner.st_mtime_ns, inner.st_size))
                except OSError:
                    marks.append(None)
    return sorted(marks, key=repr)


def new_shared_entries(before):
    new = []
    for root, depth in shared_roots().items():
        known = set(before.get(root, []))
        new.extend(p for p in names(root, depth) if p not in known)
    new = topmost(new)
    marks = {p: fingerprint(p) for p in new}
    quiet_since = start = time.monotonic()
    while new and time.monotonic() - quiet_since < QUIET_SECONDS \
            and time.monotonic() - start < LONGEST_WAIT_SECONDS:
        time.sleep(0.5)
        now = {p: fingerprint(p) for p in new}
        if now != marks:
            quiet_since = time.monotonic()
        new = [p for p in new if now[p] is not None]
        marks = {p: now[p] for p in new}
    return new


def stage_changes(before, stage):
    now = stage_state(stage)
    added = topmost(os.path.join(stage, p) for p in now.keys() - before.keys())
    removed = topmost(os.path.join(stage, p) for p in before.keys() - now.keys())
    changed = sorted(os.path.join(stage, p) for p in now.keys() & before.keys()
                     if now[p] != before[p] and now[p][0] != "dir")
    return added, removed, changed


def tests_without_fixture(ctest, build):
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, capture_output=True,
                             text=True, check=True)
    missing = []
    for test in json.loads(listing.stdout)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        own = [properties.get(k, []) for k in ("FIXTURES_SETUP", "FIXTURES_CLEANUP", "FIXTURES_REQUIRED")]
        if not any(FIXTURE in value for value in own):
            missing.append(test["name"])
    return missing


def snapshot(state_file, stage):
    state = {"shared": {root: names(root, depth) for root, depth in shared_roots().items()},
             "stage": stage_state(stage)}
    with open(state_file, "w") as out:
        json.dump(state, out)
    print("snapshot of %s and the staging tree %s" % (", ".join(shared_roots()), stage))
    return 0


def compare(state_file, stage, ctest, build):
    try:
        with open(state_file) as f:
            state = json.load(f)
    except FileNotFoundError:
        print("no snapshot: the test leftovers_snapshot did not run first")
        return 1
    os.remove(state_file)
    report = []
    new = new_shared_entries(state["shared"])
    if new:
        report.append("New in the machine's shared folders since the suite began:")
        report.extend("  " + shown(p) for p in new)
    added, removed, changed = stage_changes(state["stage"], stage)
    for title, paths in (("added to", added), ("removed from", removed), ("changed in", changed)):
        if paths:
            report.append("Entries %s the staging tree:" % title)
            report.extend("  " + shown(p) for p in paths)
    missing = tests_without_fixture(ctest, build)
    if missing:
        report.append("Tests that do not require the fixture %s (they may run after this check):" % FIXTURE)
        report.extend("  " + name for name in missing)
    if report:
        print("\n".join(report))
        return 1
    print("nothing new in %s; the staging tree as it was" % ", ".join(shared_roots()))
    return 0


def main():
    if sys.argv[1:2] == ["snapshot"] and len(sys.argv) == 4:
        return snapshot(*sys.argv[2:])
    if sys.argv[1:2] == ["compare"] and len(sys.argv) == 6:
        return compare(*sys.argv[2:])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
