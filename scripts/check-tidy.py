#!/usr/bin/env python3
"""Runs clang-tidy with the checks in .clang-tidy on the program's own sources
(src/ and tools/) as a compile database lists them, and fails on any finding.

Usage: check-tidy.py BUILD_DIR   (a configured build with compile_commands.json)

A file found clean is remembered under a key made of everything its result
depends on: clang-tidy's version, .clang-tidy, the file's compile command and
its preprocessed text (every header it includes). Only a file whose key is new
is checked again, so a tree checked before costs a preprocessing pass. The
cache lives in $VANTREL_TIDY_CACHE, by default ~/.cache/vantrel-tidy.
"""

import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OWN_FOLDERS = ("src/", "tools/")


def own_entries(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    own = []
    for entry in entries:
        path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), ROOT)
        if path.startswith(OWN_FOLDERS):
            own.append((path, entry))
    return sorted(own, key=lambda item: item[0])


def preprocess_command(entry):
    """The entry's compile command with its output replaced by preprocessing to
    standard output, without line markers (they would name the checkout)."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg != "-c":
            out.append(arg)
    return out + ["-E", "-P", "-o", "-"]


def cache_key(entry, fixed):
    pre = subprocess.run(preprocess_command(entry), cwd=entry["directory"], capture_output=True)
    if pre.returncode != 0:
        return None  # clang-tidy will say why
    # The checkout's own path (in the command, and in the text wherever
    # __FILE__ was) does not change a result: clones in other places share it.
    root = ROOT.encode()
    command = entry.get("command", " ".join(entry.get("arguments", []))).encode()
    digest = hashlib.sha256(fixed)
    digest.update(command.replace(root, b"@ROOT@"))
    digest.update(pre.stdout.replace(root, b"@ROOT@"))
    return digest.hexdigest()


def check(path, entry, build_dir, fixed, cache_dir):
    key = cache_key(entry, fixed)
    if key is not None and os.path.exists(os.path.join(cache_dir, key)):
        return path, True, True, ""
    run = subprocess.run(
        ["clang-tidy", "--quiet", "-p", build_dir, os.path.join(ROOT, path)],
        cwd=ROOT,
        capture_output=True,
        text=True,
    )
    clean = run.returncode == 0 and "warning:" not in run.stdout and "error:" not in run.stdout
    if clean and key is not None:
        os.makedirs(cache_dir, exist_ok=True)
        open(os.path.join(cache_dir, key), "w").close()
    # Its stderr counts the warnings it suppressed in headers that are not ours.
    noise = [line for line in run.stderr.splitlines(keepends=True)
             if not line.rstrip().endswith("warnings generated.")]
    return path, clean, False, run.stdout + "".join(noise)


def main():
    if len(sys.argv) != 2:
        print("usage: check-tidy.py BUILD_DIR", file=sys.stderr)
        return 2
    build_dir = os.path.abspath(sys.argv[1])
    cache_dir = os.environ.get("VANTREL_TIDY_CACHE") or os.path.expanduser("~/.cache/vantrel-tidy")
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True).stdout
    with open(os.path.join(ROOT, ".clang-tidy"), "rb") as f:
        fixed = version + f.read()

    entries = own_entries(build_dir)
    if not entries:
        print(f"error: {build_dir}/compile_commands.json lists no file of src/ or tools/",
              file=sys.stderr)
        return 1
    failed = []
    cached = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = [pool.submit(check, path, entry, build_dir, fixed, cache_dir)
                for path, entry in entries]
        for job in concurrent.futures.as_completed(jobs):
            path, clean, from_cache, output = job.result()
            cached += from_cache
            if not clean:
                failed.append(path)
                print(output, end="", flush=True)
    if failed:
        print(f"== clang-tidy: findings in {len(failed)} of {len(entries)} files: "
              + " ".join(sorted(failed)), file=sys.stderr)
        return 1
    print(f"== clang-tidy: no findings in {len(entries)} files "
          f"({len(entries) - cached} checked now, {cached} unchanged since a clean check)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
