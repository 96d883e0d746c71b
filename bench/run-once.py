#!/usr/bin/python3
"""Runs every row of one bench program once, as the suite does, so that a bench that breaks
fails CI:

    bench/run-once.py BENCH_PROGRAM [BENCHMARK FLAGS...]

Each row runs a single iteration (the least time, and BRIGHTWICK_BENCH_ONCE=1 for the rows that
set their own count: bench/support/RunOnce.h). The figures are ignored. The run fails when the
program ends badly (a crash, a check), runs no row, or a row reports an error; a row that only
says it needs what this machine lacks ("needs ...": an X server, a tool, a prepared folder) is
named and passes.
"""
import json
import os
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="bw-bench-once-") as scratch:
        rows_file = os.path.join(scratch, "rows.json")
        env = dict(os.environ, BRIGHTWICK_BENCH_ONCE="1")
        # A home of the run's own for a bench that reads the app's settings or caches.
        env.setdefault("BRIGHTWICK_HOME", os.path.join(scratch, "home"))
        command = [program, "--benchmark_min_time=0.000001", "--benchmark_out_format=json",
                   "--benchmark_out=" + rows_file] + sys.argv[2:]
        status = subprocess.run(command, env=env, check=False).returncode
        if status != 0:
            print(f"run-once: {os.path.basename(program)} ended with status {status}")
            return 1
        try:
            with open(rows_file, encoding="utf-8") as f:
                rows = json.load(f).get("benchmarks", [])
        except (OSError, ValueError) as error:
            print(f"run-once: no readable rows from {os.path.basename(program)}: {error}")
            return 1
    if not rows:
        print(f"run-once: {os.path.basename(program)} ran no row")
        return 1
    broken = []
    for row in rows:
        if not row.get("error_occurred"):
            continue
        message = row.get("error_message", "")
        if message.startswith("needs "):
            print(f"run-once: {row.get('name')} not run here: {message}")
        else:
            broken.append(f"{row.get('name')}: {message}")
    for line in broken:
        print(f"run-once: broken row {line}")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
