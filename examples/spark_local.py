"""emoji-scan on Spark: the emoji of every message of a Parquet dataset, each Arrow batch run
through the column functions by ``mapInArrow``, on Spark in local mode with two cores.

    pip install "emoji-scan[spark]"     # and a Java 17 runtime (Debian: openjdk-17-jre-headless)
    python examples/spark_local.py [DATASET]

DATASET is a folder of Parquet files with "id" and "text" columns; without one, a small dataset is
written into a temporary folder. Spark hands each batch of rows to a Python worker as Arrow, and
the column functions read it in place: no row becomes a Python str.
"""

import os
import sys
import tempfile
from collections.abc import Iterator

import pyarrow as pa
import pyarrow.parquet as pq
from pyspark.sql import DataFrame, SparkSession

from emoji_scan import columns

# The rows that emoji_batches gives, in Spark's terms.
SCHEMA = "id long, emoji_count long, emoji array<string>, named string"


def emoji_batches(batches: Iterator[pa.RecordBatch]) -> Iterator[pa.RecordBatch]:
    """Each batch of rows, as its id and its emoji columns."""
    for batch in batches:
        text = batch.column("text")
        yield pa.RecordBatch.from_arrays(
            [
                batch.column("id"),
                columns.emoji_count(text),
                columns.distinct_emoji_list(text),
                columns.demojize(text, delimiters=("<", ">")),
            ],
            names=["id", "emoji_count", "emoji", "named"],
        )


def emoji_frame(spark: SparkSession, dataset: str) -> DataFrame:
    return spark.read.parquet(dataset).mapInArrow(emoji_batches, SCHEMA)


def local_session() -> SparkSession:
    """Spark on this machine's loopback only, with two cores, its Python workers running this
    interpreter (which must be able to import emoji_scan)."""
    os.environ.setdefault("PYSPARK_PYTHON", sys.executable)
    return (
        SparkSession.builder.master("local[2]")
        .appName("emoji-scan")
        .config("spark.driver.host", "127.0.0.1")
        .config("spark.driver.bindAddress", "127.0.0.1")
        .config("spark.ui.enabled", "false")
        .getOrCreate()
    )


def write_sample(folder: str) -> str:
    messages = ["Great job 👍🏽!", "See you at 🏟️ 🇨🇱", None, "no emoji here", "🎉🎉 done"] * 200
    pq.write_table(pa.table({"id": range(len(messages)), "text": messages}), f"{folder}/messages.parquet")
    return folder


def main() -> None:
    dataset = sys.argv[1] if len(sys.argv) > 1 else write_sample(tempfile.mkdtemp(prefix="emoji-scan-spark-"))
    spark = local_session()
    spark.sparkContext.setLogLevel("ERROR")
    try:
        result = emoji_frame(spark, dataset)
        result.show(5, truncate=False)
        print("emoji in all:", result.groupBy().sum("emoji_count").first()[0])
    finally:
        spark.stop()


if __name__ == "__main__":
    main()
