"""The column functions on a Dask cluster of two worker processes, partition by partition of a
Parquet dataset, give what one process gives for the whole of it."""

import os

import pytest
from column_support import library, outcome
from engine_support import engine, engine_rows, example, write_dataset
from support import TYPICAL_CALLS

from emoji_scan import columns

pd, pa = library("pandas"), library("pyarrow")
dd = engine("dask.dataframe", "dask")
distributed = engine("dask.distributed", "dask")
TEXT = pd.ArrowDtype(pa.large_string())


@pytest.fixture(scope="module")
def client():
    with (
        distributed.LocalCluster(
            n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1", dashboard_address=None
        ) as cluster,
        distributed.Client(cluster) as client,
    ):
        client.wait_for_workers(2, timeout=60)
        yield client


@pytest.fixture(scope="module")
def dataset(tmp_path_factory):
    return write_dataset(tmp_path_factory.mktemp("dask") / "messages", engine_rows())


def every_call(frame):
    """One partition's ids with the result of every typical call of every column function."""
    text = frame["text"].astype(TEXT)
    results = {call.label: getattr(columns, call.name)(text, *call.args, **call.kwargs) for call in TYPICAL_CALLS}
    return frame[["id"]].assign(**results)


def by_id(frame):
    return frame.sort_values("id").reset_index(drop=True)


def worker_pid(frame):
    return pd.Series([os.getpid()] * len(frame), dtype="int64")


def test_every_function_per_partition_is_one_process(client, dataset):
    frame = dd.read_parquet(dataset)
    assert frame.npartitions >= 4
    distributed_result = by_id(frame.map_partitions(every_call).compute())
    one_process = by_id(every_call(pd.read_parquet(dataset)))
    pd.testing.assert_frame_equal(distributed_result, one_process)
    rows = pa.array(by_id(pd.read_parquet(dataset))["text"].astype(TEXT)).to_pylist()
    for call in TYPICAL_CALLS:
        assert pa.array(distributed_result[call.label]).to_pylist() == [outcome(call, row) for row in rows], call.label


def test_the_partitions_ran_on_both_workers(client, dataset):
    pids = set(dd.read_parquet(dataset).map_partitions(worker_pid).compute())
    assert pids == set(client.run(os.getpid).values()) and len(pids) == 2


def test_the_example_gives_one_process_results(client, dataset):
    recipe = example("dask_parquet")
    # The emoji columns; dask and pandas read the text itself into string dtypes of their own.
    emoji = ["id", "emoji_count", "emoji", "named"]
    result = by_id(recipe.emoji_frame(dataset).compute())[emoji]
    pd.testing.assert_frame_equal(result, by_id(recipe.with_emoji(pd.read_parquet(dataset)))[emoji])
    assert result["emoji_count"].sum() > 100
