#!/usr/bin/python3
"""Runs a command and, once it has ended, ends whatever it started that still runs.

    scripts/reap-own.py COMMAND [ARGUMENTS...]

This process becomes the child subreaper of everything the command starts: a process of the
command's whose parent ends (a server a test left, a daemon that forked twice and left its
session, a child stuck after a fork) is handed to this process instead of to init, so that
when the command has ended, every process still below this one was started by the command,
and nothing else is. Those are named on standard error and killed, and the run fails (exit 1
when the command itself succeeded). Processes the command did not start (an app or a
devserver a person runs from the same build folder) are never below it, so they are left
alone and not counted. The exit status is otherwise the command's (128 + signal when a
signal ended it, as a shell reports it).
"""
import ctypes
import os
import signal
import sys
import time

PR_SET_CHILD_SUBREAPER = 36


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        error = ctypes.get_errno()
        sys.exit(f"reap-own: cannot become the subreaper of the run: {os.strerror(error)}")


def process_table():
    """Each running process's parent and state ('Z' for one that has ended but is not reaped)."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                text = stat.read()
        except OSError:
            continue
        # "pid (name) state ppid ...": the name may hold spaces and parentheses.
        fields = text[text.rfind(b")") + 2:].split()
        table[int(entry)] = (int(fields[1]), fields[0].decode())
    return table


def living_descendants(root):
    table = process_table()
    children = {}
    for pid, (parent, _) in table.items():
        children.setdefault(parent, []).append(pid)
    found, pending = [], list(children.get(root, []))
    while pending:
        pid = pending.pop()
        pending.extend(children.get(pid, []))
        if table[pid][1] != "Z":
            found.append(pid)
    return sorted(found)


def describe(pid):
    try:
        exe = os.readlink(f"/proc/{pid}/exe")
    except OSError:
        exe = "?"
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            arguments = cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        arguments = ""
    return f"{pid} {exe}" + (f" ({arguments})" if arguments else "")


def reap_ended():
    """Collects every child of this process that has ended."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def main(argv):
    if not argv:
        sys.exit(__doc__)
    become_subreaper()
    command = os.posix_spawnp(argv[0], argv, os.environ)
    # Like a shell waiting for its foreground job: ^C reaches the command (it is in the same
    # process group), and this process stays to end what the command leaves behind.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGQUIT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, lambda number, frame: os.kill(command, number))

    # Processes handed over while the command runs are reaped as they end.
    while True:
        pid, status = os.wait()
        if pid == command:
            break
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    code = os.waitstatus_to_exitcode(status)
    if code < 0:
        code = 128 - code

    left = {}
    # A process stuck in the kernel (uninterruptible sleep) dies only when its call returns:
    # give the kills a while, then name what still stands rather than wait for ever.
    deadline = time.monotonic() + 30
    while True:
        living = living_descendants(os.getpid())
        if not living:
            break
        if time.monotonic() > deadline:
            print("Processes of this run that do not end when killed:", file=sys.stderr)
            for pid in living:
                print(f"  {describe(pid)}", file=sys.stderr)
            code = code or 1
            break
        for pid in living:
            left.setdefault(pid, describe(pid))
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.05)
        reap_ended()
    reap_ended()
    if left:
        print("Processes this run started still running after it ended (killed):", file=sys.stderr)
        for pid in sorted(left):
            print(f"  {left[pid]}", file=sys.stderr)
        if code == 0:
            code = 1
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
