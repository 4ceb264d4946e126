// The SCLR fits against the exact censored maximum-likelihood fit of each animal, found here by
// Nelder-Mead on a likelihood written out independently of the program's deviance.
//
// The program's iteration is the method and is not meant to reach the optimum exactly: its
// working residual is exp(sqrt(d)), it stops on a relative deviance change of 1e-4 and it damps by
// halving only. What is checked is that it lands near the optimum, with stated margins, and never
// ends above its starting deviance by more than its own tolerance.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "methods/sclr_fit.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::SampleSpec;

// Minus twice the censored log-likelihood, with the exact normal distribution; theta = (ln c0, k, ln s).
double exact_deviance(const CensoredObservations& obs, const std::array<double, 3>& theta) {
    const double sigma = std::exp(theta[2]);
    double d = 0;
    for (int j = 1; j <= obs.n; ++j) {
        const double mu = theta[0] - theta[1] * obs.x[j];
        if (obs.y[j] < obs.loq) {
            const double p = 0.5 * std::erfc(-(std::log(obs.loq) - mu) / (sigma * std::sqrt(2.0)));
            d -= 2 * std::log(std::max(p, 1e-300));
        } else {
            const double z = (std::log(obs.y[j]) - mu) / sigma;
            d += std::log(2 * 3.14159265358979323846) + 2 * theta[2] + z * z;
        }
    }
    return d;
}

// Plain Nelder-Mead with restarts, to a tight tolerance.
std::array<double, 3> nelder_mead(const CensoredObservations& obs, std::array<double, 3> start) {
    using P = std::array<double, 3>;
    const auto f = [&](const P& p) { return exact_deviance(obs, p); };
    for (int restart = 0; restart < 6; ++restart) {
        std::array<P, 4> v;
        v[0] = start;
        const P scale = {0.3, 0.2 * std::max(std::abs(start[1]), 1e-3), 0.3};
        for (int i = 0; i < 3; ++i) {
            v[i + 1] = start;
            v[i + 1][i] += scale[i];
        }
        std::array<double, 4> fv;
        for (int i = 0; i < 4; ++i) fv[i] = f(v[i]);
        for (int iter = 0; iter < 5000; ++iter) {
            std::array<int, 4> idx = {0, 1, 2, 3};
            std::sort(idx.begin(), idx.end(), [&](int a, int b) { return fv[a] < fv[b]; });
            const int best = idx[0], worst = idx[3], second = idx[2];
            if (std::abs(fv[worst] - fv[best]) < 1e-13 * (1 + std::abs(fv[best]))) break;
            P centre{};
            for (int i : {idx[0], idx[1], idx[2]})
                for (int k = 0; k < 3; ++k) centre[k] += v[i][k] / 3;
            const auto along = [&](double t) {
                P p;
                for (int k = 0; k < 3; ++k) p[k] = centre[k] + t * (v[worst][k] - centre[k]);
                return p;
            };
            const P reflected = along(-1);
            const double fr = f(reflected);
            if (fr < fv[best]) {
                const P expanded = along(-2);
                const double fe = f(expanded);
                if (fe < fr) v[worst] = expanded, fv[worst] = fe;
                else v[worst] = reflected, fv[worst] = fr;
            } else if (fr < fv[second]) {
                v[worst] = reflected, fv[worst] = fr;
            } else {
                const P contracted = fr < fv[worst] ? along(-0.5) : along(0.5);
                const double fc = f(contracted);
                if (fc < std::min(fr, fv[worst])) {
                    v[worst] = contracted, fv[worst] = fc;
                } else {
                    for (int i : {idx[1], idx[2], idx[3]}) {
                        for (int k = 0; k < 3; ++k) v[i][k] = v[best][k] + 0.5 * (v[i][k] - v[best][k]);
                        fv[i] = f(v[i]);
                    }
                }
            }
        }
        const int best = static_cast<int>(std::min_element(fv.begin(), fv.end()) - fv.begin());
        start = v[best];
    }
    return start;
}

// Deterministic draws that do not depend on the standard library's distributions.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : engine_(seed) {}
    double uniform() { return (static_cast<double>(engine_() >> 11) + 0.5) * 0x1.0p-53; }
    double normal() {
        const double u = uniform(), v = uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265358979323846 * v);
    }

private:
    std::mt19937_64 engine_;
};

// Studies like those assessed: ten animals each, milkings every 12 h for five days, residues that
// fall below the LOQ in the second half of the series.
std::unique_ptr<Session> simulated_study(Draws& draw, int replicates) {
    const double loq = 5 + 10 * draw.uniform();
    DatasetBuilder b;
    b.loq(loq).mrl(2 * loq).cv_method(replicates == 1 ? 0.1 : -1);
    for (int a = 0; a < 10; ++a) {
        const double ln_c0 = std::log(800) + 0.4 * draw.normal();
        const double k = 0.05 * std::exp(0.2 * draw.normal());
        const double sigma = 0.1 + 0.15 * draw.uniform();
        std::vector<SampleSpec> samples;
        for (int m = 1; m <= 10; ++m) {
            const double t = 12.0 * m;
            SampleSpec sample{t, {}};
            for (int r = 0; r < replicates; ++r) sample.concs.push_back(std::exp(ln_c0 - k * t + sigma * draw.normal()));
            samples.push_back(sample);
        }
        b.animal(samples);
    }
    return b.session();
}

TEST(SclrCrossCheck, RatesLieNearTheExactCensoredMaximumLikelihood) {
    Draws draw(20240611);
    std::vector<double> relative_errors;
    int uncensored = 0;
    for (int study = 0; study < 8; ++study) {
        auto s = simulated_study(draw, study % 2 == 0 ? 1 : 2);
        RecordingUi ui;
        ui.set_keep_progress_history(false);
        sclr_command(*s, ui);
        for (int a = 1; a <= s->dataset.ntot; ++a) {
            if (s->sclr.sclr_slope(a) == 0) continue;
            SCOPED_TRACE(::testing::Message() << "study " << study << " animal " << a);
            const CensoredObservations obs = sclr_observations(s->dataset, a);
            const SclrStart start = sclr_initial_estimates(s->dataset, a);
            ASSERT_FALSE(start.fault);
            const Theta theta0{0, std::exp(start.a0), -start.b0, start.ln_s0};
            const Theta fitted{0, s->sclr.sclr_c0(a), s->sclr.sclr_slope(a), s->sclr.sclr_ln_s(a)};

            const double d0 = deviance(CensoredModel::depletion_model, obs, theta0).value;
            const double d_fit = deviance(CensoredModel::depletion_model, obs, fitted).value;
            EXPECT_LE(d_fit, d0 + 1e-4 * std::abs(d0));

            const auto ml = nelder_mead(obs, {std::log(fitted[1]), fitted[2], fitted[3]});
            EXPECT_LE(exact_deviance(obs, ml), exact_deviance(obs, {std::log(fitted[1]), fitted[2], fitted[3]}) + 1e-9);

            bool any_censored = false;
            for (int j = 1; j <= obs.n; ++j) any_censored = any_censored || obs.y[j] < obs.loq;
            const double error = std::abs(fitted[2] - ml[1]) / ml[1];
            if (!any_censored) {
                // Least squares is the maximum-likelihood line when nothing is censored.
                EXPECT_LT(error, 1e-6);
                ++uncensored;
                continue;
            }
            EXPECT_LT(error, 0.20) << "fitted k " << fitted[2] << ", optimum " << ml[1];
            relative_errors.push_back(error);
        }
    }
    ASSERT_GE(relative_errors.size(), 40u) << "the studies must censor most animals";
    std::sort(relative_errors.begin(), relative_errors.end());
    const double median = relative_errors[relative_errors.size() / 2];
    // Measured on these studies: median 1.9 %, worst 13 %.
    EXPECT_LT(median, 0.03);
    RecordProperty("median_rate_error", std::to_string(median));
    RecordProperty("worst_rate_error", std::to_string(relative_errors.back()));
    RecordProperty("uncensored_animals", std::to_string(uncensored));
}

}  // namespace
}  // namespace clearance
