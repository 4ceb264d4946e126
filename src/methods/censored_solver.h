#pragma once

#include <array>
#include <functional>

namespace clearance {

// Normal models on the log scale fitted to concentrations of which some lie below the LOQ.
enum class CensoredModel {
    time_point_model,  // theta = (mean, log sd) of the log concentrations at one time point
    depletion_model,   // theta = (c0, k, ln_s): ln c = ln c0 - k x, sd exp(ln_s)
};

struct CensoredObservations {
    static constexpr int capacity = 200;
    int n = 0;
    std::array<double, capacity + 1> x{};  // time, 1-based; unused by the time-point model
    std::array<double, capacity + 1> y{};  // concentration > 0, 1-based
    double loq = 0;
};

// Parameter vector, 1-based: theta[1..p], p = 2 or 3.
using Theta = std::array<double, 4>;

enum class FitOutcome { converged, halving_exhausted, iteration_limit };

struct CensoredFit {
    Theta theta{};
    int fit_failed = 0;  // 1 when a depletion-model evaluation faulted
    FitOutcome outcome = FitOutcome::converged;
    int iterations = 0;
};

// Called once at the start of every iteration with its number (1..100).
using FitProgress = std::function<void(int iteration)>;

// Damped Gauss-Newton fit of the deviance from theta0, with central differences of step h.
CensoredFit fit_censored(CensoredModel model, const CensoredObservations& obs, const Theta& theta0, double h,
                         const FitProgress& progress = {});

}  // namespace clearance
