"""The emoji-scan command as a process of its own, where the process is what is tested: Ctrl-C as
a real SIGINT, the progress bar on a terminal and not in a pipe, and a reader that goes away."""

import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import termios
import time

import pytest

COMMAND = [sys.executable, "-m", "emoji_scan"]


def read_until(stream, wanted, seconds=20.0):
    """What the stream gave until it holds wanted (or the time is up)."""
    got = b""
    deadline = time.monotonic() + seconds
    while wanted not in got and time.monotonic() < deadline:
        ready, _, _ = select.select([stream], [], [], 0.1)
        if ready:
            piece = os.read(stream.fileno(), 65536)
            if not piece:
                break
            got += piece
    return got


def test_ctrl_c_ends_with_130_and_whole_records():
    process = subprocess.Popen(
        [*COMMAND, "demojize", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE
    )
    try:
        process.stdin.write("first 👋\nsecond 👍\n".encode())
        process.stdin.flush()
        out = read_until(process.stdout, b"second :thumbs_up:\n")
        assert out == b"first :waving_hand:\nsecond :thumbs_up:\n"
        # A record without its line feed yet is not written.
        process.stdin.write("half a line 😀".encode())
        process.stdin.flush()
        time.sleep(0.2)
        process.send_signal(signal.SIGINT)
        rest, err = process.communicate(timeout=20)
    finally:
        process.kill()
        process.wait()
    assert (process.returncode, rest, err) == (130, b"", b"")


def run_with_stderr(stderr_is_terminal, tmp_path):
    path = tmp_path / "chat.txt"
    path.write_text("hi 👋\n" * 1000, encoding="utf-8")
    if not stderr_is_terminal:
        done = subprocess.run([*COMMAND, "count", str(path)], capture_output=True, timeout=60)
        return done.returncode, done.stdout, done.stderr
    leader, follower = pty.openpty()
    fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 100, 0, 0))
    try:
        process = subprocess.Popen([*COMMAND, "count", str(path)], stdout=subprocess.PIPE, stderr=follower)
        os.close(follower)
        err = b""
        while True:
            try:
                ready, _, _ = select.select([leader], [], [], 20)
                piece = os.read(leader, 65536) if ready else b""
            except OSError:  # the terminal's other end closed
                piece = b""
            if not piece:
                break
            err += piece
        out = process.stdout.read()
        process.wait(timeout=20)
    finally:
        os.close(leader)
    return process.returncode, out, err


def test_progress_bar_on_a_terminal_and_not_in_a_pipe(tmp_path):
    pytest.importorskip("tqdm")
    status, out, err = run_with_stderr(True, tmp_path)
    assert (status, out) == (0, b"1000\n")
    assert b"100%" in err and b"B/s" in err
    assert run_with_stderr(False, tmp_path) == (0, b"1000\n", b"")


def test_a_closed_pipe_ends_quietly(tmp_path):
    path = tmp_path / "big.txt"
    # Output of several blocks, far beyond what a pipe holds.
    path.write_text("0 😀\n" * 3_000_000, encoding="utf-8")
    process = subprocess.Popen([*COMMAND, "demojize", str(path)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert process.stdout.readline() == b"0 :grinning_face:\n"
    process.stdout.close()
    err = process.stderr.read()
    process.wait(timeout=20)
    assert (process.returncode, err) == (141, b"")
