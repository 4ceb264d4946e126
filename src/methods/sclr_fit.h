#pragma once

#include <string>

#include "methods/censored_solver.h"
#include "model/dataset.h"
#include "model/method_options.h"
#include "model/outcome.h"
#include "model/sclr_record.h"
#include "model/ui.h"

namespace clearance {

struct SclrResult {
    Outcome outcome;
    SclrRecord record;
};

// The input checks in their order; the message of the first that fails, "" when all pass.
std::string sclr_input_refusal(const Dataset& ds);

// SCLR: checks the inputs, fits every animal unless the fits of `previous` are current (they are
// kept from run to run until the data or the LOQ change), recounts the excluded animals and runs
// the tolerance stage. The record is `previous` brought up to date.
SclrResult run_sclr(const Dataset& ds, const MethodOptions& o, const SclrRecord& previous, Ui& ui);

// Fits animal a with central-difference step h: writes sclr_c0(a), sclr_slope(a), sclr_ln_s(a)
// and sets r.fit_failed = 1 when the attempt met a numeric fault (the fit values are then
// those reached before the fault, and only finite ones are written).
void fit_sclr_animal(const Dataset& ds, SclrRecord& r, Ui& ui, int a, double h, int attempt);

// Least-squares line of ln(y) on x through the quantified replicates (and the first censored one
// after the last of them), as the fit's starting point: ln c = a0 + b0 x, sd exp(ln_s0).
struct SclrStart {
    double a0 = 0;
    double b0 = 0;
    double ln_s0 = 0;
    bool fault = false;  // no line: all points at one time, a zero residual sum, too few points
};
SclrStart sclr_initial_estimates(const Dataset& ds, int a);

// Every replicate of animal a in sample and replicate order, with the dataset's LOQ.
CensoredObservations sclr_observations(const Dataset& ds, int a);

// Replicates of animal a strictly above the LOQ; fewer than three exclude the animal.
int sclr_points_above_loq(const Dataset& ds, int a);

// What the fitted rate of an animal that was fitted without a fault means for it: a rate below
// 0.001 (any rising curve included) or above 100 excludes the animal, each with its own message.
enum class SclrSlopeVerdict { accepted, slope_zero, too_steep };
SclrSlopeVerdict sclr_slope_verdict(double slope);

}  // namespace clearance
