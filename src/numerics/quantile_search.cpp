#include "numerics/quantile_search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/log_gamma.h"
#include "numerics/noncentral_t.h"
#include "numerics/normal.h"

namespace clearance {
namespace {

// Beyond this the distribution function is the normal approximation, cheap enough on its own.
constexpr int exact_series_limit = 100;

// Walks longer than this are left to the full search: they only occur for noncentralities far
// beyond what a study produces, where replaying them would save little.
constexpr int longest_replayed_walk = 1000;

// Estimates of the crossing are refined at most this often in the walk.
constexpr int walk_rounds = 24;

// The bisections evaluate a point that lies closer than this many squared widths of the known
// bracket to the estimate: interpolating the probit of the cdf linearly between the bracket's ends
// is off by less than about a twentieth of the squared width for nearly all of these distributions.
constexpr double interpolation_error_factor = 0.05;

// The quadratic through three points corrects the line by some amount; it is taken to be off by
// less than this part of its correction.
constexpr double quadratic_error_factor = 1.0;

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

// A first guess of t_q: T = (Z + delta) / V with V = sqrt(chi²/df) taken as normal with its exact
// mean. Poor for few degrees of freedom, where the walk corrects it; NaN where it has no root.
double rough_quantile(int df, double delta, double z) {
    const double nu = df;
    const double m = std::exp(log_gamma((nu + 1) / 2) - log_gamma(nu / 2)) * std::sqrt(2 / nu);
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
    std::array<double, 10> lo{};
    std::array<double, 10> hi{};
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
    double secant(double ta, double pa, double tb, double pb) const {
        const double ya = probit(pa);
        const double yb = probit(pb);
        if (!(ya != yb)) return std::nan("");
        return ta + (yp_ - ya) * (tb - ta) / (yb - ya);
    }

    struct Node {
        int j;
        double t;
        double value;
    };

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
        const auto value_at = [&](int j) -> const Node* {
            for (int i = 0; i < n_nodes_; ++i)
                if (nodes_[i].j == j) return &nodes_[i];
            if (n_nodes_ == static_cast<int>(nodes_.size())) return nullptr;
            const double t = lattice(t0, dir, j);
            nodes_[n_nodes_] = {j, t, cdf(t)};
            return &nodes_[n_nodes_++];
        };

        int j = index_of(estimate);
        int k = -1;
        for (int round = 0; round < walk_rounds; ++round) {
            const Node* before = value_at(j - 1);
            const Node* at = value_at(j);
            if (!before || !at) return false;
            if (j == 1 && before->value == p_) return false;  // the walk stops at once
            if (!beyond(before->value) && beyond(at->value)) {
                k = j;
                break;
            }
            const double x = secant(before->t, before->value, at->t, at->value);
            if (beyond(before->value)) {
                if (j == 1) {
                    // z + delta already lies past the crossing: the walk goes the other way.
                    if (turned) return false;
                    turned = true;
                    const Node start = nodes_[0].j == 0 ? nodes_[0] : *before;
                    dir = -dir;
                    nodes_[0] = start;
                    n_nodes_ = 1;
                    j = index_of(x);
                    continue;
                }
                j = std::clamp(index_of(x), 1, j - 1);
            } else {
                if (j >= longest_replayed_walk) return false;
                j = std::clamp(index_of(x), j + 1, longest_replayed_walk);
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
                    for (const int idx : {i, i + 1}) {
                        const Node* n = value_at(idx);
                        if (!n || beyond(n->value)) return false;
                    }
                }
                t = next;
            }
        }

        const Node* last_before = value_at(k - 1);
        const Node* first_past = value_at(k);
        if (!last_before || !first_past) return false;
        // Bisection keeps a point whose cdf is at most p as its lower end, so a bracket end that
        // meets p exactly is left to the full search.
        if (first_past->value == p_) return false;
        if (dir > 0) {
            lo_ = last_before->t, lo_value_ = last_before->value;
            hi_ = first_past->t, hi_value_ = first_past->value;
        } else {
            lo_ = first_past->t, lo_value_ = first_past->value;
            hi_ = last_before->t, hi_value_ = last_before->value;
        }
        // The evaluated walk point nearest to the bracket outside it shapes the first estimate.
        third_t_ = std::nan("");
        int best = 0;
        for (int i = 0; i < n_nodes_; ++i) {
            const int j = nodes_[i].j;
            if (j == k || j == k - 1) continue;
            const int distance = j < k ? k - 1 - j : j - k;
            if (std::isnan(third_t_) || distance < best) {
                best = distance;
                third_t_ = nodes_[i].t;
                third_value_ = nodes_[i].value;
            }
        }
        return lo_value_ <= p_ && p_ < hi_value_;
    }

    double bisect() {
        double lo = lo_, hi = hi_;
        bool lo_known = true, hi_known = true;

        // The nearest evaluated points on either side of the crossing, and one more for a
        // quadratic through three.
        double tb = lo, vb = lo_value_, ta = hi, va = hi_value_;
        double tc = third_t_, vc = third_value_;
        double margin = 0;
        double estimate = refine(tb, vb, ta, va, tc, vc, margin);

        std::array<Decided, 10> mids{};
        for (int i = 0; i < 10; ++i) {
            const double mid = (lo + hi) / 2;
            bool below;
            bool evaluated = false;
            if (std::fabs(mid - estimate) <= margin) {
                const double v = cdf(mid);
                evaluated = true;
                below = v <= p_;
                if (below) {
                    tc = tb, vc = vb;
                    tb = mid, vb = v;
                } else {
                    tc = ta, vc = va;
                    ta = mid, va = v;
                }
                estimate = refine(tb, vb, ta, va, tc, vc, margin);
            } else {
                below = mid < estimate;
            }
            mids[i] = {mid, below ? Side::at_most : Side::above, evaluated};
            if (below) {
                lo = mid;
                lo_known = evaluated;
            } else {
                hi = mid;
                hi_known = evaluated;
            }
        }

        // The final cell's ends decide every comparison on their side while the cdf rises.
        if (!lo_known && !(cdf(lo) <= p_)) return std::nan("");
        if (!hi_known && !(cdf(hi) > p_)) return std::nan("");
        if (!lo_known || !hi_known) {
            for (Decided& m : mids)
                if (m.t == lo || m.t == hi) m.evaluated = true;
        }

        // Next to a place where the cdf can step down, both neighbouring points must be evaluated.
        if (breaks_.meets(lo_, hi_)) {
            std::array<Decided, 12> pts{};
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

    // The crossing by inverse quadratic interpolation of t over the probit when a third point is
    // at hand and the result stays inside the bracket, else on the line through the bracket ends.
    double refine(double tb, double vb, double ta, double va, double tc, double vc, double& margin) const {
        const double line = secant(tb, vb, ta, va);
        margin = interpolation_error_factor * (ta - tb) * (ta - tb);
        if (std::isfinite(tc)) {
            const double yb = probit(vb), ya = probit(va), yc = probit(vc);
            if (yb != ya && ya != yc && yb != yc) {
                const double q = tb * (yp_ - ya) * (yp_ - yc) / ((yb - ya) * (yb - yc)) +
                                 ta * (yp_ - yb) * (yp_ - yc) / ((ya - yb) * (ya - yc)) +
                                 tc * (yp_ - yb) * (yp_ - ya) / ((yc - yb) * (yc - ya));
                if (q > tb && q < ta) {
                    margin = std::min(margin, quadratic_error_factor * std::fabs(q - line) + 1e-12 * std::fabs(q));
                    return q;
                }
            }
        }
        if (line > tb && line < ta) return line;
        return (tb + ta) / 2;
    }

    int df_;
    double delta_;
    double p_;
    double yp_;
    BreakIntervals breaks_;
    std::array<Node, 40> nodes_{};
    int n_nodes_ = 0;
    double lo_ = 0, hi_ = 0, lo_value_ = 0, hi_value_ = 0;
    double third_t_ = 0, third_value_ = 0;
};

}  // namespace

double fast_noncentral_t_quantile(int df, double delta, double z) {
    if (df < 1 || df > exact_series_limit || !std::isfinite(delta) || !std::isfinite(z) || delta < 0)
        return noncentral_t_quantile(df, delta, z);
    const double p = normal_cdf(z, lower_tail_area);
    Replay replay(df, delta, p);
    const double q = replay.run(z, rough_quantile(df, delta, z));
    return std::isnan(q) ? noncentral_t_quantile(df, delta, z) : q;
}

}  // namespace clearance
