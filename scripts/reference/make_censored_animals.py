#!/usr/bin/env python3
"""Writes the animals whose censored maximum-likelihood fits are checked against an independent
fit (censored_ml_reference.R): one row per replicate, animal,time,conc,loq,expect.

expect is "max" where the censored likelihood has a finite maximum and "none" where it has none
(every quantified value at one time). Seeded, so the file comes out the same every time:
    scripts/reference/make_censored_animals.py > tests/data/reference/censored_animals.csv
"""
import math
import random

rows = []


def animal(name, loq, series, expect="max"):
    for t, values in series:
        for c in values:
            rows.append((name, t, c, loq, expect))


# Hard cases met in studies. The classic solver leaves this one out: a Gauss-Newton step made
# c0 negative. Values exactly at the LOQ count as quantified.
animal("at_loq_then_censored", 140,
       [(12, [3390]), (24, [1980]), (36, [967]), (48, [307]), (60, [287]), (72, [140]), (84, [61]), (96, [33])])
animal("at_loq_early", 5, [(12, [80]), (24, [5]), (36, [22]), (48, [5]), (60, [4.1]), (72, [2]), (84, [1.2])])
animal("three_above_rest_censored", 10,
       [(6, [410]), (12, [120]), (24, [31]), (36, [7]), (48, [4]), (60, [3]), (72, [2]), (84, [1]), (96, [0.5])])
animal("censored_in_between", 1, [(10, [80]), (20, [0.5]), (30, [9]), (40, [4]), (50, [0.3])])
animal("duplicates_one_censored", 2, [(10, [100, 90]), (20, [30, 2]), (30, [4, 1]), (40, [2.5, 0.7])])
animal("triplicate_heavy", 0.5,
       [(12, [45, 52, 38]), (24, [9.1, 7.7, 12]), (36, [2.1, 1.4, 0.4]), (48, [0.6, 0.3, 0.2]),
        (60, [0.3, 0.2, 0.1])])
animal("late_rise_censored", 3, [(12, [60]), (24, [21]), (36, [6]), (48, [2.9]), (60, [3.5]), (72, [1])])
animal("one_time_quantified", 10, [(12, [50, 40, 30]), (24, [5, 4, 3]), (36, [2, 1, 1])], expect="none")

# Depletion studies as they come: single to triplicate, 6 to 12 milkings, between one and
# most of the values of the tail below the LOQ.
rng = random.Random(20261221)
for i in range(1, 31):
    repl = 1 + (i % 3)
    milkings = rng.randint(6, 12)
    step = rng.choice([8, 12, 24])
    ln_c0 = math.log(rng.uniform(50, 20000))
    k = rng.uniform(0.02, 0.12) * (12 / step) ** 0.5
    sigma = rng.uniform(0.08, 0.6)
    times = [step * (m + 1) for m in range(milkings)]
    ln_last = ln_c0 - k * times[-1]
    # An LOQ somewhere in the last third of the curve, so that a few to many values are censored.
    frac = rng.uniform(0.55, 0.9)
    ln_loq = ln_c0 - k * times[int(frac * (milkings - 1))]
    loq = float(f"{math.exp(ln_loq):.3g}")
    series = []
    for t in times:
        vals = [float(f"{math.exp(ln_c0 - k * t + rng.gauss(0, sigma)):.4g}") for _ in range(repl)]
        series.append((t, vals))
    above = sum(1 for _, v in series for c in v if c > loq)
    censored = sum(1 for _, v in series for c in v if c < loq)
    if above < 3 or censored == 0:
        # Keep the case meaningful: move the LOQ to just above the fourth-largest value's
        # neighbour so that there are at least three values above it and some below.
        allv = sorted((c for _, v in series for c in v), reverse=True)
        loq = float(f"{allv[min(len(allv) - 2, 3 + repl)] * 1.001:.4g}")
    animal(f"generated_{i:02d}", loq, series)

print("animal,time,conc,loq,expect")
for name, t, c, loq, expect in rows:
    print(f"{name},{t:g},{c:.10g},{loq:.10g},{expect}")
