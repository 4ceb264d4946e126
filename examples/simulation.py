#!/usr/bin/env python3
"""How often does each method's withdrawal time cover the true one?

Draws N synthetic residue-depletion studies from a depletion model whose truth is known, runs TTSC,
TSC, SCPM and SCLR on each through the Clearance Python module, and prints for every method the
share of the studies with a withdrawal time whose time is at or beyond the true withdrawal time
(the coverage the 95 % or 99 % choice promises), how many studies gave no withdrawal time (an
animal that never reaches the MRL, an SCLR limit that does not come down within Tmax), and the studies computed
per second on all cores (the module lets go of the GIL, so a thread pool keeps every core busy).

The model: animal i has a starting concentration c0_i and an elimination rate k_i, both log-normal
across the population; replicate measurements at the milking times scatter log-normally around
c0_i * exp(-k_i t). The true withdrawal time is the time by which the given share (95 % or 99 %) of
the population's animals have come down to the MRL: the quantile of (ln c0 - ln MRL) / k over the
population, found here from a large sample of animals. Measurement scatter is no part of the truth.

    PYTHONPATH=build/python python3 examples/simulation.py --studies 500 --confidence 95
"""
import argparse
import math
import os
import pathlib
import random
import statistics
import sys
import time
from concurrent.futures import ThreadPoolExecutor

try:
    import clearance
except ImportError:  # run from the source tree after `make python`
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "build" / "python"))
    import clearance

METHODS = ("ttsc", "tsc", "scpm", "sclr")


class Model:
    """A depletion model and the design of the studies drawn from it. Times in hours, concentrations
    in µg/kg."""

    def __init__(self, animals=12, replicates=2, times=tuple(range(12, 241, 12)), c0_median=400.0,
                 c0_log_sd=0.35, k_median=0.035, k_log_sd=0.25, scatter_log_sd=0.15, mrl=10.0, loq=2.0):
        self.animals = animals
        self.replicates = replicates
        self.times = times
        self.c0_median = c0_median
        self.c0_log_sd = c0_log_sd
        self.k_median = k_median
        self.k_log_sd = k_log_sd
        self.scatter_log_sd = scatter_log_sd
        self.mrl = mrl
        self.loq = loq

    def animal(self, rng):
        return (self.c0_median * math.exp(rng.gauss(0, self.c0_log_sd)),
                self.k_median * math.exp(rng.gauss(0, self.k_log_sd)))

    def true_withdrawal_time(self, share, animals=200_000, seed=2024):
        """The time by which `share` of the population is at or below the MRL."""
        rng = random.Random(seed)
        times = sorted(max(0.0, math.log(c0 / self.mrl) / k) for c0, k in (self.animal(rng) for _ in range(animals)))
        return times[min(len(times) - 1, math.ceil(share * len(times)) - 1)]

    def study(self, rng):
        """One study as a long table: a row for each replicate."""
        frame = {"animal": [], "time": [], "concentration": []}
        for a in range(1, self.animals + 1):
            c0, k = self.animal(rng)
            for t in self.times:
                for _ in range(self.replicates):
                    frame["animal"].append(a)
                    frame["time"].append(t)
                    frame["concentration"].append(c0 * math.exp(-k * t + rng.gauss(0, self.scatter_log_sd)))
        return frame


def analyse(model, frame, confidence):
    """Each method's withdrawal time for one study; None where the method found none or refused."""
    study = clearance.Dataset.from_frame(frame, mrl=model.mrl, loq=model.loq)
    times = {}
    for method in METHODS:
        try:
            times[method] = clearance.analyze(study, method=method, confidence=confidence).withdrawal_time
        except clearance.Refused:
            times[method] = None
    return times


def simulate(studies, confidence=95, seed=1, threads=None, model=None):
    """Withdrawal times of `studies` studies (a list of dicts, one per study) and the seconds taken."""
    model = model or Model()
    # Each study has its own generator, so the results do not depend on the number of threads.
    def one(i):
        return analyse(model, model.study(random.Random(seed * 1_000_003 + i)), confidence)

    start = time.perf_counter()
    with ThreadPoolExecutor(max_workers=threads or os.cpu_count()) as pool:
        results = list(pool.map(one, range(studies)))
    return results, time.perf_counter() - start


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--studies", type=int, default=200)
    parser.add_argument("--confidence", type=int, choices=(95, 99), default=95)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--threads", type=int, default=None, help="default: all cores")
    args = parser.parse_args(argv)

    model = Model()
    truth = model.true_withdrawal_time(args.confidence / 100)
    results, seconds = simulate(args.studies, args.confidence, args.seed, args.threads, model)

    print(f"{args.studies} studies of {model.animals} animals, {len(model.times)} milkings, "
          f"{model.replicates} replicates; confidence {args.confidence} %")
    print(f"true withdrawal time: {truth:.1f} h ({args.confidence} % of the animals at or below the MRL)")
    print(f"{'method':8}{'covered':>10}{'no time':>10}{'median':>10}")
    for method in METHODS:
        times = [r[method] for r in results if r[method] is not None]
        covered = sum(t >= truth for t in times) / len(times) if times else math.nan
        median = f"{statistics.median(times):.1f}" if times else "-"
        print(f"{method.upper():8}{covered:>10.1%}{len(results) - len(times):>10}{median:>10}")
    print(f"{args.studies / seconds:.1f} studies per second ({args.threads or os.cpu_count()} threads, "
          f"{len(METHODS)} methods a study)")


if __name__ == "__main__":
    main()
