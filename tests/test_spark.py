"""The column functions on Spark in local mode with two cores, through ``mapInArrow`` and a
``pandas_udf``, give what one process gives for the whole column."""

import os
import re
import shutil
import subprocess
import sys

import pytest
import support
from column_support import library, outcome
from engine_support import engine, engine_rows, example, write_dataset
from support import TYPICAL_CALLS

import emoji_scan
from emoji_scan import columns

pa = library("pyarrow")
pd = library("pandas")
pyspark = engine("pyspark", "spark")
from pyspark.sql.functions import pandas_udf  # noqa: E402

pytestmark = pytest.mark.filterwarnings("ignore:PySpark does not yet fully support pandas:FutureWarning")

# Spark's type of each column function's result.
SPARK_TYPES = {
    "emoji_count": "long",
    "is_emoji": "boolean",
    "purely_emoji": "boolean",
    "version": "double",
    "distinct_emoji_list": "array<string>",
    "emoji_list": "array<struct<emoji: string, match_start: long, match_end: long>>",
}


def java_release():
    """The major release of the Java runtime that pyspark would start (JAVA_HOME's, else the one
    on PATH), or None where there is none."""
    home = os.environ.get("JAVA_HOME")
    java = shutil.which("java", path=os.path.join(home, "bin") if home else None)
    if java is None:
        return None
    banner = subprocess.run([java, "-version"], capture_output=True, text=True, timeout=60).stderr
    found = re.search(r'version "(?:1\.)?(\d+)', banner)
    return int(found.group(1)) if found else None


RELEASE = java_release()
if RELEASE is None or RELEASE < 17:
    pytest.skip(
        f"pyspark needs a Java runtime of release 17 or newer, and {'none' if RELEASE is None else RELEASE} is "
        "here (java in JAVA_HOME or on PATH); on Debian: apt-get install openjdk-17-jre-headless, which "
        "tools/run-tests does when run as root",
        allow_module_level=True,
    )


@pytest.fixture(scope="module")
def spark():
    recipe = example("spark_local")
    # Spark's Python workers need not have this folder on their path: the functions of the tests
    # travel by value (as the example's do, loaded from its file and so never imported).
    for module in (sys.modules[__name__], support):
        pyspark.cloudpickle.register_pickle_by_value(module)
    session = recipe.local_session()
    session.sparkContext.setLogLevel("ERROR")
    gateway = session.sparkContext._gateway
    yield session
    session.stop()
    # stop() leaves the JVM running until the interpreter exits; it ends when its standard input
    # does.
    gateway.shutdown()
    gateway.proc.stdin.close()
    gateway.proc.wait(timeout=60)
    pyspark.SparkContext._gateway = pyspark.SparkContext._jvm = None


@pytest.fixture(scope="module")
def dataset(tmp_path_factory):
    return write_dataset(tmp_path_factory.mktemp("spark") / "messages", engine_rows())


@pytest.fixture(scope="module")
def texts(dataset):
    """The column of texts in the order of its ids, read in one process."""
    table = library("pyarrow.dataset").dataset(dataset, partitioning="hive").to_table().sort_by("id")
    return table.column("text")


def field(call):
    return call.label.replace(" ", "_")


def every_call(batches):
    """Each batch's ids with the result of every typical call of every column function."""
    for batch in batches:
        text = batch.column("text")
        results = [getattr(columns, call.name)(text, *call.args, **call.kwargs) for call in TYPICAL_CALLS]
        yield pa.RecordBatch.from_arrays([batch.column("id"), *results], names=["id", *map(field, TYPICAL_CALLS)])


def by_id(rows):
    return [row.asDict(recursive=True) for row in sorted(rows, key=lambda row: row["id"])]


def test_every_function_in_map_in_arrow_is_one_process(spark, dataset, texts):
    frame = spark.read.parquet(dataset)
    assert spark.sparkContext.defaultParallelism == 2 and frame.rdd.getNumPartitions() >= 2
    schema = ", ".join(
        ["id long", *(f"{field(call)} {SPARK_TYPES.get(call.name, 'string')}" for call in TYPICAL_CALLS)]
    )
    rows = by_id(frame.mapInArrow(every_call, schema).collect())
    assert [row["id"] for row in rows] == list(range(len(texts)))
    for call in TYPICAL_CALLS:
        one_process = getattr(columns, call.name)(texts, *call.args, **call.kwargs).to_pylist()
        assert [row[field(call)] for row in rows] == one_process, call.label
        assert one_process == [outcome(call, row) for row in texts.to_pylist()], call.label


def test_the_example_gives_one_process_results(spark, dataset, texts):
    rows = by_id(example("spark_local").emoji_frame(spark, dataset).collect())
    assert [row["emoji_count"] for row in rows] == columns.emoji_count(texts).to_pylist()
    assert [row["emoji"] for row in rows] == columns.distinct_emoji_list(texts).to_pylist()
    assert [row["named"] for row in rows] == columns.demojize(texts, delimiters=("<", ">")).to_pylist()


def test_a_pandas_udf_gives_one_process_results(spark, dataset, texts):
    @pandas_udf("long")
    def emoji_count(text: pd.Series) -> pd.Series:
        return columns.emoji_count(text)

    @pandas_udf("string")
    def demojize(text: pd.Series) -> pd.Series:
        return columns.demojize(text, language="fr")

    frame = spark.read.parquet(dataset)
    rows = by_id(frame.select("id", emoji_count("text").alias("count"), demojize("text").alias("named")).collect())
    assert [row["count"] for row in rows] == columns.emoji_count(texts).to_pylist()
    assert [row["named"] for row in rows] == emoji_scan.columns.demojize(texts, language="fr").to_pylist()
