"""Helpers of the Dask and Spark tests: the engines, imported or skipped, the examples that they
run, and the Parquet dataset that both read."""

import importlib
import os
import random
from importlib.util import module_from_spec, spec_from_file_location
from pathlib import Path

import pytest
from column_support import chat_messages, library
from emoji_reference import emoji_sequences

import _scan

EXAMPLES = Path(__file__).resolve().parents[1] / "examples"
# tools/test-engines sets it where it installed the engines: there a missing one fails.
REQUIRED = os.environ.get("SCAN_REQUIRE_ENGINES") == "1"


def engine(module, extra):
    """The module, imported; where it is not installed, a skip of the whole test module (the
    engines are heavy, and the test tooling installs them for one interpreter only)."""
    try:
        return importlib.import_module(module)
    except ImportError:
        if REQUIRED:
            pytest.fail(
                f"{module} is not installed: SCAN_REQUIRE_ENGINES=1 needs pip install '.[{extra}]'", pytrace=False
            )
        pytest.skip(
            f"{module} is not installed (pip install '.[{extra}]'); tools/run-tests runs this file on one interpreter",
            allow_module_level=True,
        )


def example(name):
    """The module examples/<name>.py, loaded from its file."""
    spec = spec_from_file_location(name, EXAMPLES / f"{name}.py")
    module = module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def engine_rows():
    """Chat messages, emoji of every kind and their names, with missing and empty rows."""
    sequences = sorted(emoji_sequences())[::9]
    rows = chat_messages(600, seed=11) + sequences + [_scan.demojize(emoji) for emoji in sequences[::4]]
    random.Random(5).shuffle(rows)
    for position in range(0, len(rows), 17):
        rows[position] = None
    for position in range(8, len(rows), 29):
        rows[position] = ""
    return rows


def write_dataset(folder, rows):
    """A Parquet dataset of the rows with their ids, partitioned by channel (hive style), several
    files to a channel."""
    pa, ds = library("pyarrow"), library("pyarrow.dataset")
    table = pa.table(
        {"id": range(len(rows)), "channel": [f"c{number % 3}" for number in range(len(rows))], "text": rows}
    )
    ds.write_dataset(
        table,
        folder,
        format="parquet",
        partitioning=["channel"],
        partitioning_flavor="hive",
        max_rows_per_file=120,
        max_rows_per_group=120,
    )
    return str(folder)
