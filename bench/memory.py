"""Memory of one call, measured in a process of its own.

Each (function, side) runs in a new interpreter, so that memory that an earlier call
freed but the allocator kept cannot hide the next call's. In the child:

1. RSS and C heap: the text is copied into a fresh str, the process's peak resident
   size is reset to the current one (Linux: "5" to /proc/self/clear_refs), the call
   runs and keeps its result, and the new peak is read (VmHWM, the figure of
   `resource.getrusage` without what a child inherits from its parent). The difference
   is everything the call touched: the module's native buffers and the result. glibc's
   mmap threshold is fixed at 64 KiB (MALLOC_MMAP_THRESHOLD_), so every buffer of that
   size or more is fresh mapped memory that shows in the peak even when it is freed
   before the call returns; smaller ones may reuse heap pages already resident. The C
   heap in use (glibc's mallinfo2: where the C++ buffers and every Python object above
   512 bytes live) is read before and after the call, the result kept: what the call
   left there. A call over every stored sequence and name runs before, so that the
   database pages which the first call of a process faults in are not counted; that
   one-time page-in is reported apart.
2. tracemalloc: on another fresh copy, the Python-side peak of the same call (the
   interpreter's allocators only; native C++ buffers do not show here).

Both are also given beyond the result's own size (sys.getsizeof of the result and of
every object in it, each once, less the argument where a call returns it), which is the
memory no implementation avoids. Last,
the argument's growth: sys.getsizeof of the str after the call less before. The
interpreter counts a str's cached UTF-8 form in it, which it makes the first time a
non-ASCII str is read as UTF-8 through the C API and keeps for the str's life; a
module that reads the str's own storage leaves it at 0.
"""

import argparse
import json
import os
import resource
import subprocess
import sys
import tracemalloc
from pathlib import Path

BENCH_DIR = Path(__file__).resolve().parent
# The C heap is read as the memory tests read it.
sys.path.append(str(BENCH_DIR.parent / "tests"))
from c_heap import c_heap_reader  # noqa: E402


def current_rss():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def peak_rss():
    """The process's peak resident size in bytes.

    getrusage's ru_maxrss of a child also holds the peak of the process it was forked
    from (the kernel carries it over at exec), so the child's own high-water mark,
    VmHWM, is read where Linux has it; it is the same figure without that carry-over.
    """
    try:
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024


def reset_peak_rss():
    try:
        with open("/proc/self/clear_refs", "w") as clear_refs:
            clear_refs.write("5")
        return True
    except OSError:
        return False


# Larger requests than this go from the interpreter's small-object allocator to malloc.
SMALL_OBJECT_LIMIT = 512


def result_size(result, argument):
    """(bytes of the result and of every object in it, each once; the part of it in the C heap).

    The argument itself (a function may return the str it was given) is no new memory.
    """
    seen, total, in_heap = {id(argument)}, 0, 0
    stack = [result]
    while stack:
        item = stack.pop()
        if id(item) in seen:
            continue
        seen.add(id(item))
        size = sys.getsizeof(item)
        total += size
        if size > SMALL_OBJECT_LIMIT:
            in_heap += size
        if isinstance(item, dict):
            stack.extend(item.keys())
            stack.extend(item.values())
        elif isinstance(item, (list, tuple)):
            stack.extend(item)
    return total, in_heap


def child(args):
    sys.path.insert(0, str(BENCH_DIR))
    import peers
    import sources
    import _scan
    from timing import fresh_copy

    text = Path(args.corpus).read_text(encoding="utf-8")
    if args.side == "ours":
        namespace = {"f": getattr(_scan, args.function)}
        statement = peers.OURS[args.function]
    else:
        peer = peers.Peer(Path(args.data), _scan)
        namespace = peer.namespace(peer.pattern)
        statement = peers.PEER[args.function]
    code = compile(statement, "<call>", "eval")

    # The first call in a process faults in the database pages it reads; that happens
    # once per process, not per call, so a call over every stored sequence and every
    # English name takes it first and is reported on its own.
    records = sources.emoji_records(Path(args.data))
    warm = " ".join(r.text for r in records)
    if hasattr(_scan, "demojize"):
        warm += " " + " ".join(_scan.demojize(r.text) for r in records)
    page_in = None
    if args.side == "ours":
        before = current_rss()
        reset_peak_rss()
        eval(code, namespace, {"s": fresh_copy(warm)})
        page_in = max(0, peak_rss() - before)

    heap_in_use = c_heap_reader()
    s = fresh_copy(text)
    size_before = sys.getsizeof(s)
    heap_before = heap_in_use() if heap_in_use else None
    before = current_rss()
    exact = reset_peak_rss()
    before_peak = peak_rss()
    result = eval(code, namespace, {"s": s})
    rss_delta = max(0, peak_rss() - (before if exact else before_peak))
    heap_delta = heap_in_use() - heap_before if heap_in_use else None
    # str.__sizeof__ counts a cached UTF-8 form: this is what the call made the str carry.
    argument_growth = sys.getsizeof(s) - size_before
    kept, kept_in_heap = result_size(result, s)
    del result, s

    s = fresh_copy(text)
    tracemalloc.start()
    result = eval(code, namespace, {"s": s})
    traced_peak = tracemalloc.get_traced_memory()[1]
    tracemalloc.stop()
    del result, s

    print(
        json.dumps(
            {
                "rss_delta": rss_delta,
                "heap_delta": heap_delta,
                "result_size": kept,
                "rss_beyond_result": rss_delta - kept,
                "heap_beyond_result": None if heap_delta is None else heap_delta - kept_in_heap,
                "traced_beyond_result": traced_peak - kept,
                "first_call_page_in": page_in,
                "rss_exact": exact,
                "traced_peak": traced_peak,
                "argument_growth": argument_growth,
                "input_bytes": len(text.encode("utf-8")),
            }
        )
    )


def measure(function, side, corpus_path, data, module_dir):
    """Run the child for one call; returns its numbers, or {"error": ...}."""
    env = dict(os.environ)
    # With glibc's mmap threshold fixed, every buffer of 64 KiB or more is fresh mapped
    # memory, so it shows in the RSS delta whatever an earlier free left in the heap.
    env["MALLOC_MMAP_THRESHOLD_"] = "65536"
    env["PYTHONPATH"] = os.pathsep.join(p for p in (str(module_dir), env.get("PYTHONPATH", "")) if p)
    command = [
        sys.executable,
        str(Path(__file__).resolve()),
        "--child",
        "--function",
        function,
        "--side",
        side,
        "--corpus",
        str(corpus_path),
        "--data",
        str(data),
    ]
    return child_numbers(command, env)


def child_numbers(command, env=None):
    """The numbers a child prints as its last line of JSON, or {"error": its last line of stderr}."""
    done = subprocess.run(command, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        return {"error": (done.stderr.strip().splitlines() or ["failed"])[-1]}
    return json.loads(done.stdout.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser(description="Peak memory of one call (run by bench/run.py).")
    parser.add_argument("--child", action="store_true", required=True)
    parser.add_argument("--function", required=True)
    parser.add_argument("--side", choices=("ours", "peer"), required=True)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--data", required=True)
    child(parser.parse_args())


if __name__ == "__main__":
    main()
