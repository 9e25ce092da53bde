"""Peak memory of one column call, measured in a process of its own.

The parent writes the column once as an Arrow IPC file; each (function, input kind)
runs in a new interpreter, which:

1. imports pyarrow, pandas and emoji_scan.columns and runs the function on a column of
   every stored sequence, so that the libraries and the module's tables are resident
   and their one-time cost is not the call's;
2. reads its RSS (the baseline), then the file into memory (the input's buffers, in
   pyarrow's memory pool; for pandas the `str` Series over the same buffers);
3. resets the peak resident size to the current one (Linux: "5" to
   /proc/self/clear_refs), runs the call with every core it may use (threads=None),
   keeps the result and reads the peak (VmHWM).

Its figures: the peak over the baseline, against the input's and the result's Arrow
buffer sizes (`get_total_buffer_size` of the arrays, for pandas of the Arrow data the
Series exports), taken after the peak is read.
"""

import argparse
import gc
import json
import os
import sys
from pathlib import Path

BENCH_DIR = Path(__file__).resolve().parent


def write_input(array, path):
    import pyarrow as pa

    table = pa.table({"text": array})
    with pa.OSFile(str(path), "wb") as sink, pa.ipc.new_file(sink, table.schema) as writer:
        writer.write_table(table)


def arrow_bytes(obj):
    """The Arrow buffers of a pyarrow array or of what another column object exports."""
    import pyarrow as pa

    if not hasattr(obj, "get_total_buffer_size"):
        obj = pa.chunked_array(obj)
    return obj.get_total_buffer_size()


def child(args):
    sys.path.insert(0, str(BENCH_DIR))
    import memory
    import pyarrow as pa
    import sources
    from emoji_scan import columns

    function = getattr(columns, args.function)
    records = pa.array([r.text for r in sources.emoji_records(Path(args.data))], type=pa.large_string())
    function(records)
    if args.input_kind == "pandas":
        function(records.to_pandas())
    gc.collect()

    baseline = memory.current_rss()
    with pa.OSFile(args.input) as source:
        column = pa.ipc.open_file(source).read_all().column("text")
    if args.input_kind == "pandas":
        column = column.to_pandas()
    gc.collect()
    before = memory.current_rss()
    exact = memory.reset_peak_rss()
    result = function(column)
    peak = memory.peak_rss()
    print(
        json.dumps(
            {
                "cores": len(os.sched_getaffinity(0)),
                "baseline": baseline,
                "input_resident": before - baseline,
                "call_growth": peak - before,
                "peak_over_baseline": peak - baseline,
                "input_bytes": arrow_bytes(column),
                "result_bytes": arrow_bytes(result),
                "exact": exact,
            }
        )
    )


def measure(function, input_kind, input_path, data):
    """Run the child for one call; returns its numbers, or {"error": ...}."""
    command = [
        sys.executable,
        str(Path(__file__).resolve()),
        "--child",
        "--function",
        function,
        "--input-kind",
        input_kind,
        "--input",
        str(input_path),
        "--data",
        str(data),
    ]
    sys.path.insert(0, str(BENCH_DIR))
    import memory

    return memory.child_numbers(command)


def main():
    parser = argparse.ArgumentParser(description="Peak memory of one column call (run by bench/columns.py).")
    parser.add_argument("--child", action="store_true", required=True)
    parser.add_argument("--function", required=True)
    parser.add_argument("--input-kind", choices=("pyarrow", "pandas"), required=True)
    parser.add_argument("--input", required=True)
    parser.add_argument("--data", required=True)
    child(parser.parse_args())


if __name__ == "__main__":
    main()
