#!/usr/bin/python3
"""Runs the sanitized suite's ctest command, then runs again each entry that failed on nothing
but the sanitizer's own fatal error, up to three runs in all while it fails so.

    scripts/sanitized-ctest.py CTEST [ARGUMENTS...]     (in the build folder)
    scripts/sanitized-ctest.py --classify < OUTPUT      (exit 0: the output may be run again)

LeakSanitizer stops every thread of the program with a tracer thread before it looks for
leaks; on a loaded machine that tracer can fail ("Tracer caught signal 11", "LeakSanitizer has
encountered a fatal error") after every test of the entry has passed. That failure is the
checker's, not the program's, and says nothing of the code: such an entry is run again, and
the run says which and why. An entry whose output holds any report about the program (an
AddressSanitizer or LeakSanitizer error, leaks among them, an UndefinedBehaviorSanitizer
runtime error, a failed test) is never run again, nor one whose output ctest cut short.
The exit status is 0 when every failed entry passed on its second run, else the first run's.
"""
import os
import re
import subprocess
import sys

# The sanitizer runtime's own failure, printed where it gives up on its work.
OWN_FAILURE = re.compile(
    r"(?:LeakSanitizer|AddressSanitizer) has encountered a fatal error"
    r"|Tracer caught signal \d+")

# Anything that reports on the program's code, or that hides part of the output.
PROGRAM_REPORTS = re.compile(
    r"ERROR: (?:AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|MemorySanitizer|ThreadSanitizer)"
    r"|runtime error:"
    r"|SUMMARY: \w+Sanitizer"
    r"|detected memory leaks"
    r"|\[  FAILED  \]"
    r"|exceeds the threshold of")


# How many times in all an entry runs while it fails on the sanitizer's own error alone.
kMostRuns = 3


def own_failure(output):
    """The line of the sanitizer's own fatal error when that is all that went wrong, else None."""
    if PROGRAM_REPORTS.search(output):
        return None
    found = OWN_FAILURE.search(output)
    if not found:
        return None
    start = output.rfind("\n", 0, found.start()) + 1
    end = output.find("\n", found.end())
    return output[start:end if end >= 0 else len(output)].strip()


def failed_entries(build):
    """The names ctest lists as failed in its last run."""
    try:
        with open(os.path.join(build, "Testing", "Temporary", "LastTestsFailed.log"), encoding="utf-8",
                  errors="replace") as listed:
            return [line.strip().split(":", 1)[1] for line in listed if ":" in line]
    except OSError:
        return []


def outputs(build):
    """Each entry's output in ctest's log of its last run."""
    try:
        with open(os.path.join(build, "Testing", "Temporary", "LastTest.log"), encoding="utf-8",
                  errors="replace") as log:
            text = log.read()
    except OSError:
        return {}
    found = {}
    block = re.compile(r"^\d+/\d+ Test: ([^\n]*)\n.*?^Output:\n-+\n(.*?)^<end of output>$", re.M | re.S)
    for match in block.finditer(text):
        found[match.group(1)] = match.group(2)
    return found


def ctest_literal(name):
    """`name` as a ctest regular expression that matches it alone."""
    return re.sub(r"([][.^$*+?(){}|\\])", r"\\\1", name)


def main(argv):
    if argv == ["--classify"]:
        return 0 if own_failure(sys.stdin.read()) else 1
    if not argv:
        sys.exit(__doc__)
    status = subprocess.call(argv)
    if status == 0:
        return 0
    build = os.getcwd()
    failed = failed_entries(build)
    logged = outputs(build)
    rerun = []
    for name in failed:
        line = own_failure(logged.get(name, ""))
        if line:
            rerun.append((name, line))
    if not rerun:
        return status
    passed_again = 0
    for name, line in rerun:
        # The tracer's failure comes of the moment the checker stops the program's threads: one
        # more run usually misses it, and each run that fails on it alone earns another, up to
        # kMostRuns; one that reports on the code ends the entry at once.
        for attempt in range(2, kMostRuns + 1):
            print(f"\nRunning {name} again (run {attempt} of at most {kMostRuns}): it failed on the "
                  f"sanitizer's own fatal error, not on a report about the program's code:\n  {line}", flush=True)
            again = subprocess.call([argv[0], "--output-on-failure", "-R", "^" + ctest_literal(name) + "$"])
            if again == 0:
                passed_again += 1
                print(f"{name} passed when run again.", flush=True)
                break
            line = own_failure(outputs(build).get(name, ""))
            if not line:
                print(f"{name} failed again, and not on the sanitizer's own error alone.", flush=True)
                break
            print(f"{name} failed again on the sanitizer's own fatal error.", flush=True)
    if passed_again == len(rerun) and len(rerun) == len(failed):
        print(f"Every failed entry ({len(failed)}) failed on the sanitizer's own error alone and passed when "
              f"run again.", flush=True)
        return 0
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
