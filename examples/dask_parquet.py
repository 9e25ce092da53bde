"""emoji-scan on a Dask cluster: the emoji of every message of a partitioned Parquet dataset, each
partition run through the column functions on a worker process.

    pip install "emoji-scan[dask]"
    python examples/dask_parquet.py [DATASET]

DATASET is a folder of Parquet files with a "text" column; without one, a small dataset,
partitioned by channel, is written into a temporary folder. The workers import emoji_scan (the
functions travel by reference), and each partition's rows get what one process gives them.
"""

import sys
import tempfile

import dask.dataframe as dd
import pandas as pd
import pyarrow as pa
import pyarrow.dataset as ds
from dask.distributed import Client, LocalCluster

from emoji_scan import columns

# Text of an Arrow dtype gets Arrow-backed results, with or without missing rows, so every
# partition has the same dtypes (a str Series would give int64 where no row is missing).
TEXT = pd.ArrowDtype(pa.large_string())


def with_emoji(frame: pd.DataFrame) -> pd.DataFrame:
    """One partition, with its emoji columns added."""
    text = frame["text"].astype(TEXT)
    return frame.assign(
        emoji_count=columns.emoji_count(text),
        emoji=columns.distinct_emoji_list(text),
        named=columns.demojize(text, delimiters=("<", ">")),
    )


def emoji_frame(dataset: str) -> dd.DataFrame:
    """The dataset with the emoji columns, computed partition by partition on the workers (dask
    learns the result's columns by running with_emoji on a small sample first)."""
    return dd.read_parquet(dataset).map_partitions(with_emoji)


def write_sample(folder: str) -> str:
    messages = ["Great job 👍🏽!", "See you at 🏟️ 🇨🇱", None, "no emoji here", "🎉🎉 done"] * 200
    table = pa.table(
        {
            "id": range(len(messages)),
            "channel": [f"team-{number % 3}" for number in range(len(messages))],
            "text": messages,
        }
    )
    ds.write_dataset(
        table,
        folder,
        format="parquet",
        partitioning=["channel"],
        partitioning_flavor="hive",
        max_rows_per_file=250,
        max_rows_per_group=250,
    )
    return folder


def main() -> None:
    dataset = sys.argv[1] if len(sys.argv) > 1 else write_sample(tempfile.mkdtemp(prefix="emoji-scan-dask-"))
    with LocalCluster(n_workers=2, threads_per_worker=1, dashboard_address=None) as cluster, Client(cluster):
        result = emoji_frame(dataset)
        print(result.head())
        print(result.groupby("channel", observed=True)["emoji_count"].sum().compute())


if __name__ == "__main__":
    main()
