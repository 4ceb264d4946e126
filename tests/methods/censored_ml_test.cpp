// The maximum-likelihood censored fits against an independent answer: the animals of
// tests/data/reference/censored_animals.csv fitted by survival::survreg in R and polished with
// optim (scripts/reference/censored_ml_reference.R, output in censored_ml_reference.csv); and the
// properties every maximum has, whoever computed it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "methods/censored_ml.h"
#include "methods/sclr_fit.h"
#include "shell/analysis_commands.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

const std::string reference_dir = std::string(CLEARANCE_TEST_DATA) + "/reference/";

std::vector<std::vector<std::string>> read_rows(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "missing " << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string f;
        while (std::getline(ss, f, ',')) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

struct ReferenceAnimal {
    std::string name;
    CensoredObservations obs;
    bool has_maximum = true;
};

// In file order, which is sample and replicate order.
std::vector<ReferenceAnimal> reference_animals() {
    std::vector<ReferenceAnimal> out;
    for (const auto& r : read_rows(reference_dir + "censored_animals.csv")) {
        if (out.empty() || out.back().name != r[0]) {
            out.push_back({r[0], {}, r[4] == "max"});
            out.back().obs.loq = std::stod(r[3]);
        }
        CensoredObservations& o = out.back().obs;
        o.n += 1;
        o.x[o.n] = std::stod(r[1]);
        o.y[o.n] = std::stod(r[2]);
    }
    return out;
}

struct ReferenceFit {
    double ln_c0, k, sigma, deviance;
};

std::map<std::string, ReferenceFit> reference_fits() {
    std::map<std::string, ReferenceFit> out;
    for (const auto& r : read_rows(reference_dir + "censored_ml_reference.csv"))
        out[r[0]] = {std::stod(r[1]), std::stod(r[2]), std::stod(r[3]), std::stod(r[4])};
    return out;
}

// The least-squares line of the quantified values, as a start a caller might pass.
Theta plain_start(const CensoredObservations& o) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int j = 1; j <= o.n; ++j) {
        if (o.y[j] < o.loq) continue;
        const double ly = std::log(o.y[j]);
        n += 1;
        sx += o.x[j];
        sy += ly;
        sxx += o.x[j] * o.x[j];
        sxy += o.x[j] * ly;
    }
    const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double a = (sy - b * sx) / n;
    return {0, std::exp(a), -b, std::log(0.3)};
}

double relative(double got, double want) { return std::abs(got - want) / std::max(std::abs(want), 1.0); }

TEST(CensoredMaximumLikelihood, ReachesTheIndependentMaximumOfEveryReferenceAnimal) {
    const auto animals = reference_animals();
    const auto fits = reference_fits();
    ASSERT_GE(animals.size(), 30u);
    double worst_ln_c0 = 0, worst_k = 0, worst_sigma = 0, worst_deviance = 0;
    for (const ReferenceAnimal& a : animals) {
        SCOPED_TRACE(a.name);
        const MlFit fit = fit_censored_ml(CensoredModel::depletion_model, a.obs, plain_start(a.obs));
        if (!a.has_maximum) {
            EXPECT_EQ(fit.status, MlStatus::no_maximum);
            EXPECT_EQ(fit.why, NoMaximum::one_time);
            continue;
        }
        ASSERT_EQ(fits.count(a.name), 1u);
        const ReferenceFit& want = fits.at(a.name);
        ASSERT_TRUE(fit.converged());
        EXPECT_LT(fit.gradient_norm, 1e-9);
        // Relative to the value, or absolute where it is below 1 (a deviance near 0).
        const double d_ln_c0 = relative(std::log(fit.theta[1]), want.ln_c0);
        const double d_k = std::abs(fit.theta[2] - want.k) / std::abs(want.k);
        const double d_sigma = std::abs(std::exp(fit.theta[3]) - want.sigma) / want.sigma;
        const double d_dev = relative(fit.deviance, want.deviance);
        EXPECT_LT(d_ln_c0, 1e-6);
        EXPECT_LT(d_k, 1e-6);
        EXPECT_LT(d_sigma, 1e-6);
        EXPECT_LT(d_dev, 1e-9);
        // Our maximum is never below the reference one: the likelihood there is at least as high.
        EXPECT_LE(fit.deviance, want.deviance + 1e-9 * std::max(1.0, std::abs(want.deviance)));
        worst_ln_c0 = std::max(worst_ln_c0, d_ln_c0);
        worst_k = std::max(worst_k, d_k);
        worst_sigma = std::max(worst_sigma, d_sigma);
        worst_deviance = std::max(worst_deviance, d_dev);
    }
    std::printf("largest relative differences: ln c0 %.2e, k %.2e, sigma %.2e, deviance %.2e\n", worst_ln_c0,
                worst_k, worst_sigma, worst_deviance);
}

// At a maximum the gradient vanishes and every point close by has a lower likelihood, in the
// parametrisation the users read (ln c0, k, ln sigma) as in any other.
TEST(CensoredMaximumLikelihood, GradientVanishesAndNoNearbyPointIsHigher) {
    std::mt19937 rng(7);
    std::normal_distribution<double> normal;
    for (const ReferenceAnimal& a : reference_animals()) {
        if (!a.has_maximum) continue;
        SCOPED_TRACE(a.name);
        const MlFit fit = fit_censored_ml(CensoredModel::depletion_model, a.obs, plain_start(a.obs));
        ASSERT_TRUE(fit.converged());
        const double p[3] = {std::log(fit.theta[1]), fit.theta[2], fit.theta[3]};
        const auto ll = [&](const double* q) {
            return censored_log_likelihood(CensoredModel::depletion_model, a.obs, Theta{0, std::exp(q[0]), q[1], q[2]});
        };
        const double at = ll(p);
        EXPECT_NEAR(at, -fit.deviance / 2, 1e-12 * std::max(1.0, std::abs(at)));
        // Steps of the size of each parameter's natural scale: a rate per time unit of the data.
        double tmax = 0;
        for (int j = 1; j <= a.obs.n; ++j) tmax = std::max(tmax, a.obs.x[j]);
        const double scale[3] = {1, 1 / tmax, 1};
        for (int i = 0; i < 3; ++i) {
            const double h = 1e-5 * scale[i];
            double up[3] = {p[0], p[1], p[2]}, down[3] = {p[0], p[1], p[2]};
            up[i] += h;
            down[i] -= h;
            const double g = (ll(up) - ll(down)) / (2 * h) * scale[i];
            EXPECT_LT(std::abs(g), 1e-6) << "parameter " << i;
        }
        for (int trial = 0; trial < 40; ++trial) {
            const double r = trial < 20 ? 1e-3 : 1e-2;
            double q[3];
            for (int i = 0; i < 3; ++i) q[i] = p[i] + r * scale[i] * normal(rng);
            EXPECT_LE(ll(q), at + 1e-12 * std::max(1.0, std::abs(at)));
        }
    }
}

// The maximum does not depend on where the search starts: the likelihood is concave in the
// solver's parametrisation, so far-off, flat or invalid starts all end at the same answer.
TEST(CensoredMaximumLikelihood, AnyStartReachesTheSameMaximum) {
    const auto animals = reference_animals();
    const double nan = std::nan("");
    for (const ReferenceAnimal& a : animals) {
        if (!a.has_maximum) continue;
        SCOPED_TRACE(a.name);
        const MlFit base = fit_censored_ml(CensoredModel::depletion_model, a.obs, plain_start(a.obs));
        for (const Theta& start : {Theta{0, 1, 0, 0}, Theta{0, 1e6, 0.5, 2}, Theta{0, -3, 0.1, 0},
                                   Theta{0, 100, 0.05, nan}, Theta{0, 10, -0.2, -6}}) {
            const MlFit fit = fit_censored_ml(CensoredModel::depletion_model, a.obs, start);
            ASSERT_TRUE(fit.converged()) << start[1] << " " << start[2] << " " << start[3];
            EXPECT_LT(relative(std::log(fit.theta[1]), std::log(base.theta[1])), 1e-8);
            EXPECT_LT(std::abs(fit.theta[2] - base.theta[2]) / std::abs(base.theta[2]), 1e-7);
            EXPECT_LT(relative(fit.theta[3], base.theta[3]), 1e-8);
        }
    }
}

// A time point of SCPM: a normal sample on the log scale, some values censored at the LOQ. The
// maximum meets the two likelihood equations, checked here against their closed forms.
TEST(CensoredMaximumLikelihood, TimePointMeetsItsLikelihoodEquations) {
    CensoredObservations o;
    o.loq = 1;
    for (double v : {0.9, 0.95, 1.4, 2.2, 3.1, 1.1, 0.99, 5.0}) {
        o.n += 1;
        o.y[o.n] = v;
    }
    const MlFit fit = fit_censored_ml(CensoredModel::time_point_model, o, Theta{0, 0.3, std::log(0.5), 0});
    ASSERT_TRUE(fit.converged());
    const double mu = fit.theta[1], s = std::exp(fit.theta[2]);
    // d lnL/d mu = sum_q z/s - sum_c mills(zc)/s = 0; d lnL/d ln s = sum_q (z^2 - 1) - sum_c mills zc = 0.
    double g_mu = 0, g_s = 0;
    for (int j = 1; j <= o.n; ++j) {
        if (o.y[j] < o.loq) {
            const double zc = (std::log(o.loq) - mu) / s;
            const double mills = std::exp(-0.5 * zc * zc) / std::sqrt(2 * M_PI) / (0.5 * std::erfc(-zc / std::sqrt(2.0)));
            g_mu -= mills;
            g_s -= mills * zc;
        } else {
            const double z = (std::log(o.y[j]) - mu) / s;
            g_mu += z;
            g_s += z * z - 1;
        }
    }
    EXPECT_NEAR(g_mu, 0, 1e-9);
    EXPECT_NEAR(g_s, 0, 1e-9);
}

// Every quantified value equal, with others censored below: the spread shrinks to nothing and
// the likelihood grows without bound; the fit says so instead of returning a point.
TEST(CensoredMaximumLikelihood, SaysWhenTheLikelihoodHasNoMaximum) {
    CensoredObservations o;
    o.loq = 2;
    for (double v : {2.0, 2.0, 2.0, 1.0}) {
        o.n += 1;
        o.y[o.n] = v;
    }
    const MlFit fit = fit_censored_ml(CensoredModel::time_point_model, o, Theta{0, std::log(2.0), 0, 0});
    EXPECT_EQ(fit.status, MlStatus::no_maximum);
    EXPECT_EQ(fit.why, NoMaximum::unbounded);
}

// The animal the classic solver leaves out (a Gauss-Newton step made c0 negative) is fitted by
// SCLR's default to the reference maximum; with classic it keeps its old exclusion.
TEST(CensoredMaximumLikelihood, SclrFitsTheAnimalTheClassicSolverExcludes) {
    const ReferenceFit want = reference_fits().at("at_loq_then_censored");
    const auto make = [] {
        return testing::DatasetBuilder()
            .loq(140)
            .mrl(150)
            .cv_method(0.1)
            .times({12, 24, 36, 48, 60, 72, 84, 96})
            .concs({3390, 1980, 967, 307, 287, 140, 61, 33})
            .animal({{12, {2900}}, {24, {1500}}, {36, {800}}, {48, {400}}, {60, {190}}, {72, {150}}})
            .animal({{12, {4100}}, {24, {2100}}, {36, {1000}}, {48, {520}}, {60, {260}}, {72, {145}}})
            .session();
    };
    auto s = make();
    testing::ScriptedUi ui;
    sclr_command(*s, ui);
    EXPECT_EQ(s->sclr.sclr_exclusion(1), SclrExclusion::none);
    EXPECT_LT(relative(std::log(s->sclr.sclr_c0(1)), want.ln_c0), 1e-6);
    EXPECT_LT(std::abs(s->sclr.sclr_slope(1) - want.k) / want.k, 1e-6);
    EXPECT_LT(std::abs(std::exp(s->sclr.sclr_ln_s(1)) - want.sigma) / want.sigma, 1e-6);
    const FitRecord& rec = s->sclr.sclr_fit_record(1);
    EXPECT_EQ(rec.fitted, 1);
    EXPECT_EQ(rec.converged, 1);
    EXPECT_LT(relative(rec.deviance, want.deviance), 1e-9);
    EXPECT_LT(rec.gradient_norm, 1e-9);
    EXPECT_GT(rec.iterations, 0);

    auto c = make();
    c->settings.fits = Fits::classic;
    testing::ScriptedUi classic_ui;
    sclr_command(*c, classic_ui);
    EXPECT_EQ(c->sclr.sclr_exclusion(1), SclrExclusion::fit_failed);
    EXPECT_TRUE(std::isnan(c->sclr.sclr_fit_record(1).gradient_norm));
}

}  // namespace
}  // namespace clearance
