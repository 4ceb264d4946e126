#include "numerics/quantile_search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/log_gamma.h"
#include "numerics/noncentral_t.h"
#include "numerics/noncentral_t_cdf_many.h"
#include "numerics/noncentral_t_constants.h"
#include "numerics/normal.h"

namespace clearance {
namespace {

// Beyond noncentral_t_constants::exact_series_limit the distribution function is the normal
// approximation, cheap enough on its own.
using noncentral_t_constants::exact_series_limit;

// Walks longer than this are left to the full search: they only occur for noncentralities far
// beyond what a study produces, where replaying them would save little.
constexpr int longest_replayed_walk = 1000;

// Estimates of the crossing are refined at most this often in the walk, and in the bisection.
constexpr int walk_rounds = 24;
constexpr int bisection_rounds = 4;

// Probit by Acklam's rational approximation (relative error about 1e-9). It only steers which
// points are evaluated, so its accuracy bears on speed, never on a result.
double probit(double p) {
    constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                            1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                            6.680131188771972e+01,  -1.328068155288572e+01};
    constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                            -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                            3.754408661907416e+00};
    constexpr double low = 0.02425;
    // The cdf is not clipped to [0, 1]; values outside are taken as the nearest sound ones.
    p = std::clamp(p, 1e-300, 1 - 0x1p-53);
    if (p < low || p > 1 - low) {
        const double q = std::sqrt(-2 * std::log(p < low ? p : 1 - p));
        const double y = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
                         ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
        return p < low ? y : -y;
    }
    const double q = p - 0.5;
    const double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

// The mean of V = sqrt(chi²/df), formed once per df.
double chi_mean(int df) {
    static const std::array<double, exact_series_limit + 1> means = [] {
        std::array<double, exact_series_limit + 1> m{};
        for (int d = 1; d <= exact_series_limit; ++d) {
            const double nu = d;
            m[d] = std::exp(log_gamma((nu + 1) / 2) - log_gamma(nu / 2)) * std::sqrt(2 / nu);
        }
        return m;
    }();
    return means[df];
}

// A first guess of t_q. T = (Z + delta) / V with V = sqrt(chi²/df): for up to 4 df the quantile
// lies far in the tail, where P(T > t) is E|Z + delta|^df (df/2)^(df/2) / Γ(df/2 + 1) / t^df as
// chi² is near 0; beyond, V taken as normal with its exact mean. NaN where neither has a root.
double rough_quantile(int df, double delta, double z, double p) {
    const double nu = df;
    if (df <= 4) {
        // E(Z + delta)^df, the absolute moment for df = 1.
        const double d2 = delta * delta;
        const double moment = df == 1   ? delta * (1 - 2 * normal_cdf(delta, upper_tail_area)) +
                                              2 * 0.3989422804014327 * std::exp(-0.5 * d2)
                              : df == 2 ? d2 + 1
                              : df == 3 ? delta * (d2 + 3)
                                        : d2 * d2 + 6 * d2 + 3;
        constexpr double scale[] = {0, 0.7978845608028654, 1, 1.381976597885342, 2};
        const double x = std::pow(scale[df] * moment / (1 - p), 1 / nu);
        if (std::isfinite(x) && x > 0) return x;
    }
    const double m = chi_mean(df);
    const double s2 = 1 - m * m;
    const double a = m * m - z * z * s2;
    const double disc = m * m * delta * delta - a * (delta * delta - z * z);
    if (!(a > 0) || !(disc >= 0)) return std::nan("");
    return (m * delta + std::sqrt(disc)) / a;
}

// Where the evaluated cdf may step down as t rises: the switch of Owen's T to its reflection at
// |t| = sqrt(df) (odd df), where the terms lose their tail at 3.29 or change formula at 1.28
// (the noncentrality scaled by sqrt(b) and by a·sqrt(b)). Away from these points it rises for
// every argument the methods use, far beyond what the comparisons with p can notice.
struct BreakIntervals {
    // Scratch written before it is read: left uninitialised, as this runs for every quantile.
    std::array<double, 10> lo;
    std::array<double, 10> hi;
    int n = 0;

    void add(double t) {
        const double w = 0.01 + 0.001 * std::fabs(t);
        lo[n] = t - w;
        hi[n] = t + w;
        ++n;
    }
    bool meets(double u, double v) const {
        const double a = std::min(u, v);
        const double b = std::max(u, v);
        for (int i = 0; i < n; ++i)
            if (lo[i] <= b && a <= hi[i]) return true;
        return false;
    }
};

BreakIntervals break_intervals(int df, double delta) {
    BreakIntervals br;
    const double nu = df;
    if (df % 2 == 1) {
        br.add(std::sqrt(nu));
        br.add(-std::sqrt(nu));
    }
    const double d = std::fabs(delta);
    for (const double c : {3.29, 1.28}) {
        if (!(d > c)) continue;
        const double x = std::sqrt(nu * (d * d / (c * c) - 1));
        const double y = c * std::sqrt(nu / (d * d - c * c));
        br.add(x);
        br.add(-x);
        br.add(y);
        br.add(-y);
    }
    return br;
}

// What the full search learned, or would have learned, at a point: the comparison it made there.
enum class Side { below_strict, at_most, above, at_least };

bool holds(Side s, double value, double p) {
    switch (s) {
        case Side::below_strict: return value < p;
        case Side::at_most: return value <= p;
        case Side::above: return value > p;
        case Side::at_least: return value >= p;
    }
    return false;
}

struct Decided {
    double t;
    Side side;
    bool evaluated;
};

// A point whose cdf has been evaluated, with the probit of the value for the interpolations.
struct Known {
    double t;
    double value;
    double y;
};

class Replay {
public:
    Replay(int df, double delta, double p) : df_(df), delta_(delta), p_(p), yp_(probit(p)) {}

    // The quantile, or NaN when the full search has to answer.
    double run(double z, double estimate) {
        const double t0 = z + delta_;
        breaks_ = break_intervals(df_, delta_);
        if (!walk(t0, estimate)) return std::nan("");
        return bisect();
    }

private:
    double cdf(double t) { return noncentral_t_cdf(t, df_, delta_); }

    // The j-th point of the walk from t0, summed step by step as the walk sums it.
    static double lattice(double t0, double dir, int j) {
        double t = t0;
        for (int i = 0; i < j; ++i) t = t + dir;
        return t;
    }

    // The crossing of p on the line through two points in probit scale; NaN when it has none.
    double secant(double ta, double ya, double tb, double yb) const {
        if (!(ya != yb)) return std::nan("");
        return ta + (yp_ - ya) * (tb - ta) / (yb - ya);
    }

    // The same for a crossing that may lie far outside the two points: there the probit is closer
    // to a line in ln t, the tails of these distributions falling off as a power of t.
    double far_secant(double ta, double ya, double tb, double yb) const {
        if (!(ta > 0 && tb > 0)) return secant(ta, ya, tb, yb);
        return std::exp(secant(std::log(ta), ya, std::log(tb), yb));
    }

    // t at the probit of p by the polynomial through up to four points (Neville's scheme).
    double inverse_interpolation(const Known* k, int n) const {
        double c[4];
        for (int i = 0; i < n; ++i) c[i] = k[i].t;
        for (int level = 1; level < n; ++level)
            for (int i = 0; i + level < n; ++i) {
                const double dy = k[i + level].y - k[i].y;
                if (!(dy != 0)) return std::nan("");
                c[i] = ((yp_ - k[i].y) * c[i + 1] - (yp_ - k[i + level].y) * c[i]) / dy;
            }
        return c[0];
    }

    struct Node {
        int j;
        double t;
        double value;
        double y;
    };

    const Node* node(int j) const {
        for (int i = 0; i < n_nodes_; ++i)
            if (nodes_[i].j == j) return &nodes_[i];
        return nullptr;
    }

    // Evaluates the walk points among want[0..n) not yet known, together; false when the store is
    // full.
    bool evaluate_nodes(double t0, double dir, const int* want, int n) {
        double ts[noncentral_t_cdf_many_max];
        int js[noncentral_t_cdf_many_max];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            if (want[i] < 0 || node(want[i])) continue;
            js[m] = want[i];
            ts[m] = lattice(t0, dir, want[i]);
            ++m;
        }
        if (n_nodes_ + m > static_cast<int>(nodes_.size())) return false;
        double vs[noncentral_t_cdf_many_max];
        noncentral_t_cdf_many(ts, m, df_, delta_, vs);
        for (int i = 0; i < m; ++i) nodes_[n_nodes_++] = {js[i], ts[i], vs[i], probit(vs[i])};
        return true;
    }

    bool walk(double t0, double estimate) {
        double dir = !(estimate < t0) ? 1.0 : -1.0;  // NaN walks up, as most quantiles lie above z + delta
        bool turned = false;
        const auto beyond = [&](double v) { return dir > 0 ? v >= p_ : v <= p_; };
        const auto index_of = [&](double x) {
            if (!std::isfinite(x)) return 1;
            const double j = std::ceil(dir * (x - t0));
            return static_cast<int>(std::clamp(j, 1.0, static_cast<double>(longest_replayed_walk)));
        };
        n_nodes_ = 0;

        int j = index_of(estimate);
        int k = -1;
        for (int round = 0; round < walk_rounds && k < 0; ++round) {
            // The predicted stop, the point before it, and one more on either side for the shape.
            const int want[4] = {j - 2, j - 1, j, j + 1};
            if (!evaluate_nodes(t0, dir, want, 4)) return false;
            const Node* start = node(0);
            if (start && start->value == p_) return false;  // the walk stops at once

            int lowest = -1, highest = -1;
            for (int i = 0; i < n_nodes_; ++i) {
                const int at = nodes_[i].j;
                if (lowest < 0 || at < lowest) lowest = at;
                if (at > highest) highest = at;
                const Node* before = node(at - 1);
                if (at >= 1 && before && !beyond(before->value) && beyond(nodes_[i].value) && (k < 0 || at < k)) k = at;
            }
            if (k >= 0) break;

            const Node* lo = node(lowest);
            if (beyond(lo->value)) {
                // Every point seen lies past the crossing: it comes earlier.
                if (lowest == 0) {
                    // z + delta already lies past the crossing: the walk goes the other way.
                    if (turned) return false;
                    turned = true;
                    const Node first = *lo;
                    dir = -dir;
                    nodes_[0] = first;
                    n_nodes_ = 1;
                    j = 2;
                    continue;
                }
                const Node* next = node(lowest + 1);
                const double x = next ? far_secant(lo->t, lo->y, next->t, next->y) : std::nan("");
                j = std::clamp(index_of(x), 1, lowest);
            } else {
                const Node* hi = node(highest);
                const Node* prev = node(highest - 1);
                if (highest >= longest_replayed_walk) return false;
                const double x = prev ? far_secant(prev->t, prev->y, hi->t, hi->y) : std::nan("");
                j = std::clamp(index_of(x), highest + 1, longest_replayed_walk);
            }
        }
        if (k < 0) return false;

        // Every point the walk passed must lie before the crossing: among those evaluated none may
        // be past it, or the cdf does not rise and the walk would have stopped there.
        for (int i = 0; i < n_nodes_; ++i)
            if (nodes_[i].j < k && beyond(nodes_[i].value)) return false;

        // Around a place where the cdf can step down, the passed points next to it are evaluated.
        if (breaks_.n > 0 && k >= 2) {
            double t = t0;
            for (int i = 0; i + 1 <= k - 1; ++i) {
                const double next = t + dir;
                if (breaks_.meets(t, next)) {
                    const int want[2] = {i, i + 1};
                    if (!evaluate_nodes(t0, dir, want, 2)) return false;
                    if (beyond(node(i)->value) || beyond(node(i + 1)->value)) return false;
                }
                t = next;
            }
        }

        const Node* last_before = node(k - 1);
        const Node* first_past = node(k);
        // Bisection keeps a point whose cdf is at most p as its lower end, so a bracket end that
        // meets p exactly is left to the full search.
        if (first_past->value == p_) return false;
        const Node* lo = dir > 0 ? last_before : first_past;
        const Node* hi = dir > 0 ? first_past : last_before;
        lo_ = lo->t;
        hi_ = hi->t;
        if (!(lo->value <= p_ && p_ < hi->value)) return false;

        // The bracket's ends and the evaluated walk points next to them shape the first estimate.
        n_known_ = 0;
        for (const int at : {k - 2, k - 1, k, k + 1})
            if (const Node* nd = node(at)) known_[n_known_++] = {nd->t, nd->value, nd->y};
        std::sort(known_.begin(), known_.begin() + n_known_, [](const Known& x, const Known& y) { return x.t < y.t; });
        return true;
    }

    // The estimate of the crossing from the known points: the polynomial through the points
    // nearest to it where that stays between the nearest known points on either side, else the
    // line through those two.
    double estimate() const {
        int below = -1, above = -1;  // in known_, sorted by t
        for (int i = 0; i < n_known_; ++i) {
            if (known_[i].value <= p_) below = i;
            else if (above < 0) above = i;
        }
        if (below < 0 || above < 0) return std::nan("");
        const double tb = known_[below].t, ta = known_[above].t;
        int first = std::max(0, below - 1);
        int last = std::min(n_known_ - 1, above + 1);
        while (last - first + 1 > 4) {
            if (std::fabs(known_[first].t - tb) > std::fabs(known_[last].t - ta)) ++first;
            else --last;
        }
        const double q = inverse_interpolation(&known_[first], last - first + 1);
        if (q > tb && q < ta) return q;
        const double line = secant(tb, known_[below].y, ta, known_[above].y);
        if (line > tb && line < ta) return line;
        return (tb + ta) / 2;
    }

    const Known* known_at(double t) const {
        for (int i = 0; i < n_known_; ++i)
            if (known_[i].t == t) return &known_[i];
        return nullptr;
    }

    void add_known(double t, double value) {
        if (n_known_ == static_cast<int>(known_.size()) || known_at(t)) return;
        Known k{t, value, probit(value)};
        int i = n_known_++;
        for (; i > 0 && known_[i - 1].t > t; --i) known_[i] = known_[i - 1];
        known_[i] = k;
    }

    double bisect() {
        std::array<Decided, 10> mids;
        double lo = 0, hi = 0;
        bool confirmed = false;
        for (int round = 0; round < bisection_rounds && !confirmed; ++round) {
            const double x = estimate();
            if (!std::isfinite(x)) return std::nan("");
            // The path the ten bisections take if the crossing is at x.
            lo = lo_;
            hi = hi_;
            for (int i = 0; i < 10; ++i) {
                const double mid = (lo + hi) / 2;
                const bool below = mid < x;
                mids[i] = {mid, below ? Side::at_most : Side::above, false};
                if (below) lo = mid;
                else hi = mid;
            }
            // Its final cell's ends decide every comparison on their side while the cdf rises.
            double ts[2];
            int n = 0;
            if (!known_at(lo)) ts[n++] = lo;
            if (!known_at(hi)) ts[n++] = hi;
            double vs[2];
            noncentral_t_cdf_many(ts, n, df_, delta_, vs);
            for (int i = 0; i < n; ++i) add_known(ts[i], vs[i]);
            const Known* l = known_at(lo);
            const Known* h = known_at(hi);
            if (!l || !h) return std::nan("");
            confirmed = l->value <= p_ && p_ < h->value;
        }
        if (!confirmed) return std::nan("");
        for (Decided& m : mids)
            if (known_at(m.t)) m.evaluated = true;

        // Next to a place where the cdf can step down, both neighbouring points must be evaluated.
        if (breaks_.meets(lo_, hi_)) {
            std::array<Decided, 12> pts;
            pts[0] = {lo_, Side::at_most, true};
            pts[1] = {hi_, Side::above, true};
            std::copy(mids.begin(), mids.end(), pts.begin() + 2);
            std::sort(pts.begin(), pts.end(), [](const Decided& x, const Decided& y) { return x.t < y.t; });
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                if (!breaks_.meets(pts[i].t, pts[i + 1].t)) continue;
                for (Decided* d : {&pts[i], &pts[i + 1]}) {
                    if (d->evaluated) continue;
                    if (!holds(d->side, cdf(d->t), p_)) return std::nan("");
                    d->evaluated = true;
                }
            }
        }
        return (lo + hi) / 2;
    }

    int df_;
    double delta_;
    double p_;
    double yp_;
    BreakIntervals breaks_;
    std::array<Node, 48> nodes_;  // scratch, written before it is read
    int n_nodes_ = 0;
    double lo_ = 0, hi_ = 0;
    std::array<Known, 12> known_;
    int n_known_ = 0;
};

}  // namespace

double fast_noncentral_t_quantile(int df, double delta, double z) {
    if (df < 1 || df > exact_series_limit || !std::isfinite(delta) || !std::isfinite(z) || delta < 0)
        return noncentral_t_quantile(df, delta, z);
    const double p = normal_cdf(z, lower_tail_area);
    Replay replay(df, delta, p);
    const double q = replay.run(z, rough_quantile(df, delta, z, p));
    return std::isnan(q) ? noncentral_t_quantile(df, delta, z) : q;
}

}  // namespace clearance
