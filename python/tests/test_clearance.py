"""The Python module against the program's own numbers."""
import math
import os
import pathlib
from concurrent.futures import ThreadPoolExecutor

import pytest

import clearance

EXAMPLES = pathlib.Path(os.environ.get("CLEARANCE_EXAMPLES", pathlib.Path(__file__).parents[2] / "examples"))
DUPLICATE = EXAMPLES / "duplicate.zev"

try:
    import pandas
except ImportError:  # the module gives dicts of lists then
    pandas = None


def column(table, name):
    return list(table[name])


@pytest.fixture(scope="module")
def duplicate():
    return clearance.read_zev(DUPLICATE)


@pytest.mark.parametrize(
    "options, text",
    [
        ({"method": "ttsc"}, "164.689"),
        ({"method": "ttsc", "confidence": 99}, "278.762"),
        ({"method": "tsc", "monotonic": False, "lognormal": False}, "146.119"),
        ({"method": "sclr"}, "216.4"),
    ],
    ids=["ttsc_95", "ttsc_99", "tsc_normal", "sclr"],
)
def test_methods_give_the_programs_withdrawal_times(duplicate, options, text):
    r = clearance.analyze(duplicate, **options)
    assert r.text == text
    assert r.withdrawal_time == pytest.approx(float(text), abs=5e-4)
    assert r.kind == "withdrawal time"
    assert r.method == options["method"]


def test_a_path_is_read_as_the_file(duplicate):
    by_path = clearance.analyze(str(DUPLICATE), method="ttsc", confidence=99)
    by_pathlib = clearance.analyze(DUPLICATE, method="ttsc", confidence=99)
    assert by_path.withdrawal_time == by_pathlib.withdrawal_time == clearance.analyze(
        duplicate, method="ttsc", confidence=99).withdrawal_time


def test_no_withdrawal_time_is_none_with_its_kind(duplicate):
    r = clearance.analyze(duplicate, method="scpm")
    assert r.withdrawal_time is None
    assert r.kind == "unsafe to the end"
    assert r.text == ">120"
    assert r.value == 120


def test_total_analysis_tables(duplicate):
    r = clearance.analyze(duplicate)
    assert r.withdrawal_time is None
    texts, times = r.text, r.table
    assert column(texts, "TTSC") == ["164.689", "164.689", "146.119", "146.119"]
    assert column(texts, "SCPM") == [">120"] * 4
    # No withdrawal time: None, which a DataFrame holds as NaN.
    assert all(v is None or math.isnan(v) for v in column(times, "SCPM"))
    assert column(times, "TSC")[2] == pytest.approx(146.119, abs=5e-4)
    assert column(r.kind, "SCLR") == ["withdrawal time"] * 4
    assert r.animals_used == {"sclr": 8, "tsc": 8, "scpm": 8, "ttsc": 8}
    if pandas is not None:
        assert list(texts.index) == ["lognormal+mono", "lognormal", "normal", "normal+mono"]


def test_method_tables(duplicate):
    ttsc = clearance.analyze(duplicate, method="ttsc", confidence=99)
    at_mrl = [s for c, s in zip(column(ttsc.table, "concentration"), column(ttsc.table, "smoothed_limit"))
              if c == duplicate.mrl]
    assert at_mrl == [pytest.approx(278.762, abs=5e-4)]
    assert column(ttsc.safe_times, "animal") == list(range(1, 9))

    sclr = clearance.analyze(duplicate, method="sclr")
    fits = sclr.fits
    assert column(fits, "animal") == list(range(1, 9))
    assert all(s > 0 for s in column(fits, "slope"))
    assert len(column(sclr.table, "time")) == 41
    if pandas is not None:
        assert isinstance(fits, pandas.DataFrame)


def test_from_frame_is_the_study_the_file_holds(duplicate):
    frame = duplicate.to_frame()
    built = clearance.Dataset.from_frame(frame, mrl=duplicate.mrl, loq=duplicate.loq, cv=duplicate.cv, name="built")
    as_dict = {k: column(frame, k) for k in ("animal", "time", "concentration")}
    from_dict = clearance.Dataset.from_frame(as_dict, mrl=duplicate.mrl, loq=duplicate.loq)
    assert built.name == "built" and built.animals == 8 and built.replicates == 2
    for ds in (built, from_dict):
        for method in ("ttsc", "tsc", "scpm", "sclr"):
            assert clearance.analyze(ds, method=method).text == clearance.analyze(duplicate, method=method).text


def test_from_frame_with_other_column_names():
    frame = {"cow": [1, 1, 2, 2, 3, 3], "h": [12, 24] * 3, "ug_kg": [40, 8, 35, 7, 50, 9]}
    ds = clearance.Dataset.from_frame(frame, mrl=10, loq=1, cv=0.1, animal="cow", time="h", concentration="ug_kg")
    assert ds.animals == 3
    assert column(ds.to_frame(), "concentration") == [40, 8, 35, 7, 50, 9]


@pytest.mark.parametrize(
    "frame, message",
    [
        ({"animal": [1], "time": [24]}, 'no column "concentration"'),
        ({"animal": [1, 2], "time": [24], "concentration": [3]}, "differ in length"),
        ({"animal": [1.5], "time": [24], "concentration": [3]}, "row 1: the animal is not a whole number"),
        ({"animal": [1], "time": ["soon"], "concentration": [3]}, "row 1: a time or concentration is not a number"),
        ({"animal": [1, 1], "time": [24, 48], "concentration": [3, -1]},
         "animal 1, sample at time 48: concentration"),
    ],
    ids=["missing_column", "ragged", "fractional_animal", "text_time", "negative_concentration"],
)
def test_from_frame_refusals_say_where(frame, message):
    with pytest.raises(clearance.Error, match=message):
        clearance.Dataset.from_frame(frame, mrl=10, loq=1)


def test_reader_refusals_carry_the_readers_reason(tmp_path):
    with pytest.raises(clearance.DatasetError, match="cannot open"):
        clearance.read_zev(tmp_path / "missing.zev")
    with pytest.raises(clearance.DatasetError, match="line "):
        clearance.read_zev_bytes(DUPLICATE.read_bytes()[:200])


def test_a_refused_run_raises_the_programs_message():
    empty = clearance.Dataset.from_frame({"animal": [], "time": [], "concentration": []}, mrl=10, loq=1)
    with pytest.raises(clearance.Refused, match="select a data file!!!") as refused:
        clearance.analyze(empty, method="ttsc")
    assert refused.value.messages == ["select a data file!!!"]


@pytest.mark.parametrize(
    "options, message",
    [
        ({"method": "fast"}, "method must be one of"),
        ({"confidence": 90}, "confidence must be 95 or 99"),
        ({"tank": 0}, "animals_per_tank must be at least 1"),
        ({"tmax": -1}, "tmax must be 0 or a positive number"),
        ({"fits": "best"}, "fits must be ml or classic"),
        ({"factor": "rough"}, "factor must be specified or exact"),
    ],
    ids=["method", "confidence", "tank", "tmax", "fits", "factor"],
)
def test_options_out_of_range(duplicate, options, message):
    with pytest.raises(clearance.Error, match=message):
        clearance.analyze(duplicate, **options)


def test_factor_gives_the_published_factors():
    assert float(clearance.factor(10)) == pytest.approx(2.911, abs=1e-3)
    assert clearance.factor(10, 99).k == pytest.approx(5.074, abs=1e-3)
    f = clearance.factor(20, confidence=99, tank=1)
    assert f.df == 19 and f.k == pytest.approx(f.t_quantile / math.sqrt(20))
    with pytest.raises(clearance.Error, match="at least 2"):
        clearance.factor(1)
    # The exact quantile differs from the specified one in its last digits, not in the third decimal.
    exact = clearance.factor(10, 99, factor="exact")
    assert exact.k == pytest.approx(5.074, abs=1e-3) and exact.t_quantile != clearance.factor(10, 99).t_quantile
    with pytest.raises(clearance.Error, match="factor must be specified or exact"):
        clearance.factor(10, factor="precise")


def test_threads_share_a_study_and_get_the_same_answers(duplicate):
    # analyze lets go of the GIL, so these runs overlap; each must still see only its own options.
    options = [{"method": "sclr", "confidence": 99}, {"method": "ttsc", "confidence": 95},
               {"method": "ttsc", "confidence": 99}, {"method": "scpm", "monotonic": False}]
    expected = [clearance.analyze(duplicate, **o).text for o in options]
    with ThreadPoolExecutor(max_workers=4) as pool:
        texts = list(pool.map(lambda i: clearance.analyze(duplicate, **options[i % 4]).text, range(32)))
    assert texts == expected * 8


def test_version_is_the_librarys():
    assert clearance.__version__.count(".") == 2


def test_type_stubs_name_every_public_function():
    stub = (pathlib.Path(clearance.__file__).parent / "clearance.pyi").read_text()
    for name in ("read_zev", "read_zev_bytes", "analyze", "factor", "class Dataset", "class Result", "class Refused"):
        assert name in stub


def load_simulation():
    import importlib.util
    found = importlib.util.spec_from_file_location("simulation", EXAMPLES / "simulation.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def test_simulation_truth_is_the_population_quantile():
    simulation = load_simulation()
    # With one elimination rate for all animals the time to the MRL is log-normal through c0 alone:
    # its 95 % quantile is (ln c0_median + 1.6449 sd - ln MRL) / k.
    model = simulation.Model(k_log_sd=0.0)
    expected = (math.log(model.c0_median) + 1.6449 * model.c0_log_sd - math.log(model.mrl)) / model.k_median
    assert model.true_withdrawal_time(0.95) == pytest.approx(expected, rel=0.01)


def test_simulation_runs_every_method_and_reports_coverage(capsys):
    simulation = load_simulation()
    results, seconds = simulation.simulate(12, confidence=95, seed=3, threads=3)
    assert len(results) == 12 and seconds > 0
    assert all(set(r) == set(simulation.METHODS) for r in results)
    # The same seed gives the same studies, whatever the number of threads.
    assert simulation.simulate(12, confidence=95, seed=3, threads=1)[0] == results
    simulation.main(["--studies", "6", "--threads", "2"])
    out = capsys.readouterr().out
    for method in ("TTSC", "TSC", "SCPM", "SCLR"):
        assert any(line.startswith(method + " ") for line in out.splitlines())
    assert "studies per second" in out
