"""Runs a script through the stand-in input-method server for the tests."""
import os
import subprocess
import tempfile

BINARY = os.environ.get("KIT_BINARY_DIR", "")


def run(engine, script, locale="zh_CN.GBK", timeout=600):
    """Plays the script text; returns the transcript as bytes."""
    with tempfile.TemporaryDirectory() as home, \
            tempfile.NamedTemporaryFile("w", suffix=".script", delete=False) as f:
        f.write(script)
        f.close()
        env = dict(os.environ, HOME=home, LOCPATH=os.environ["XIM_LOCPATH"], LC_ALL=locale)
        try:
            out = subprocess.run([os.environ["KIT_TARGET_imvsrv"], engine, f.name], env=env,
                                 capture_output=True, timeout=timeout, check=True).stdout
        finally:
            os.unlink(f.name)
    return out


def commits_per_key(transcript):
    """For each key line of the transcript, ('commit', bytes) or ('beep',) or None."""
    results = []
    current = None
    for line in transcript.split(b"\n"):
        if line.startswith(b"> "):
            if current is not None:
                results.append(current[1])
            current = [line, None]
            continue
        if current is None:
            continue
        if b"\a" in line and current[1] is None:
            current[1] = ("beep",)
        if line.startswith(b"commit "):
            hexpart = line[line.rindex(b"<") + 1:line.rindex(b">")]
            current[1] = ("commit", bytes.fromhex(hexpart.decode()))
    if current is not None:
        results.append(current[1])
    return results
