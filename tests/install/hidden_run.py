"""Runs inside a private mount namespace (unshare --mount): shows an
installed scratch root at the system's paths, hides the source and build
trees, then runs each command of the plan and keeps what it wrote, for the
test outside to judge.

Usage: hidden_run.py PLAN.json

The plan: {"overlays": [[target, [lower dir, ...]], ...], "upper": dir,
"hide": [dir, ...], "out": dir, "cwd": dir, "runs": [{"name", "argv", "env",
"stdin"}, ...]}. An overlay shows the lower dirs stacked over the target; what is
written there goes to a tmpfs mounted at "upper", which ends with the
namespace. Each hidden dir becomes an empty read-only tmpfs; the commands
run in "cwd", never in a hidden tree (whose files a working directory
would still reach). A mount that
fails exits 99 before any command runs."""
import json
import os
import subprocess
import sys


def mount(*args):
    r = subprocess.run(["mount", *args], capture_output=True, text=True)
    if r.returncode != 0:
        print("mount %s: %s" % (" ".join(args), r.stderr.strip()), file=sys.stderr)
        sys.exit(99)


plan = json.load(open(sys.argv[1]))
mount("-t", "tmpfs", "tmpfs", plan["upper"])
for i, (target, lowers) in enumerate(plan["overlays"]):
    upper, work = (os.path.join(plan["upper"], "%d.%s" % (i, kind)) for kind in ("upper", "work"))
    os.mkdir(upper)
    os.mkdir(work)
    mount("-t", "overlay", "overlay", "-o", "lowerdir=%s,upperdir=%s,workdir=%s" % (
        ":".join(lowers), upper, work), target)
for tree in plan["hide"]:
    mount("-t", "tmpfs", "-o", "ro,size=4k", "tmpfs", tree)

for run in plan["runs"]:
    stdin = open(run["stdin"], "rb").read() if run.get("stdin") else b""
    base = os.path.join(plan["out"], run["name"])
    try:
        r = subprocess.run(run["argv"], input=stdin, env=run["env"], cwd=plan["cwd"], capture_output=True,
                           timeout=120)
        results = (r.stdout, r.stderr, str(r.returncode).encode())
    except (OSError, subprocess.TimeoutExpired) as e:
        results = (b"", str(e).encode(), b"-1")
    for suffix, data in zip((".out", ".err", ".rc"), results):
        with open(base + suffix, "wb") as f:
            f.write(data)
