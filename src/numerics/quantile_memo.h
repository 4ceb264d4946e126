#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numerics/noncentral_t.h"

namespace clearance {

// noncentral_t_quantile remembered by its arguments (degrees of freedom, noncentrality, z). The
// quantile is a pure function, so a remembered value is the value itself: a run that asks for the
// same factor many times (every SCPM time point with the same number of values, every tolerance
// of the same group) pays for one search. Arguments are matched by their bits, so two values
// that only compare equal (0 and -0) are not taken for each other.
class QuantileMemo {
public:
    // exact: the memo holds exact_noncentral_t_quantile's values instead.
    explicit QuantileMemo(bool exact = false) : exact_(exact) {}
    double quantile(int df, double delta, double z);
    bool exact() const { return exact_; }
    // tolerance_factor_parts with the quantile from this memo.
    ToleranceFactor factor(int n, double z, double effective_n);
    std::size_t size() const { return entries_.size(); }

    // Beyond this many distinct arguments the memo stops growing and computes the rest directly:
    // a scan over a time grid meets a new noncentrality at every point.
    static constexpr std::size_t capacity = 512;

private:
    struct Entry {
        int df;
        std::uint64_t delta_bits;
        std::uint64_t z_bits;
        double q;
    };
    std::vector<Entry> entries_;
    bool exact_ = false;
};

// While a scope lives, memoised_noncentral_t_quantile on this thread remembers its values in the
// scope's memo; outside any scope it is noncentral_t_quantile itself. A method run opens one, so
// the functions it calls share the memo without passing it along.
class QuantileMemoScope {
public:
    explicit QuantileMemoScope(bool exact = false);
    ~QuantileMemoScope();
    QuantileMemoScope(const QuantileMemoScope&) = delete;
    QuantileMemoScope& operator=(const QuantileMemoScope&) = delete;

    const QuantileMemo& memo() const { return memo_; }

private:
    QuantileMemo memo_;
    QuantileMemo* outer_;
};

double memoised_noncentral_t_quantile(int df, double delta, double z);
// tolerance_factor_parts with the quantile from memoised_noncentral_t_quantile.
ToleranceFactor memoised_tolerance_factor_parts(int n, double z, double effective_n);
// The same with the exact or the specified quantile as asked: the open scope's memo serves when
// it holds that kind, otherwise the quantile is computed.
ToleranceFactor memoised_tolerance_factor_parts(int n, double z, double effective_n, bool exact);

}  // namespace clearance
