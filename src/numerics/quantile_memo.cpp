/*
 * Answers quantile requests from a small table of earlier results and runs a search only on a
 * miss. A scope object points a thread-local pointer at its own table, and the free functions read
 * that pointer, so callers on one thread share results without locks. Scopes must end in the
 * reverse order of their creation, as each restores the pointer it found.
 */
#include "numerics/quantile_memo.h"

#include <bit>
#include <cstring>

#include "numerics/exact_noncentral_t.h"
#include "numerics/noncentral_t.h"
#include "numerics/quantile_search.h"

namespace clearance {
namespace {

// The bits of a double, as std::bit_cast gives them; a copy where the library has no bit_cast
// (the WebAssembly build's), which is the same bits.
std::uint64_t bits_of(double v) {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<std::uint64_t>(v);
#else
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
#endif
}

thread_local QuantileMemo* active_memo = nullptr;

}  // namespace

double QuantileMemo::quantile(int df, double delta, double z) {
    const auto delta_bits = bits_of(delta);
    const auto z_bits = bits_of(z);
    // A linear scan, bounded by capacity. Comparing bits also lets a NaN argument match itself,
    // which == on doubles would not.
    for (const Entry& e : entries_)
        if (e.df == df && e.delta_bits == delta_bits && e.z_bits == z_bits) return e.q;
    const double q = exact_ ? exact_noncentral_t_quantile(df, delta, z) : fast_noncentral_t_quantile(df, delta, z);
    // Nothing is evicted: once full, the first 512 entries keep serving and later arguments are
    // searched for on each call.
    if (entries_.size() < capacity) entries_.push_back({df, delta_bits, z_bits, q});
    return q;
}

ToleranceFactor QuantileMemo::factor(int n, double z, double effective_n) {
    return tolerance_factor_parts_with(n, z, effective_n,
                                       [this](int df, double delta, double zz) { return quantile(df, delta, zz); });
}

// outer_ takes the old pointer before the body replaces it, so an inner scope hides the outer one
// until it ends.
QuantileMemoScope::QuantileMemoScope(bool exact) : memo_(exact), outer_(active_memo) { active_memo = &memo_; }

QuantileMemoScope::~QuantileMemoScope() { active_memo = outer_; }

// The open scope decides the kind: under an exact one this returns exact quantiles.
double memoised_noncentral_t_quantile(int df, double delta, double z) {
    return active_memo ? active_memo->quantile(df, delta, z) : fast_noncentral_t_quantile(df, delta, z);
}

ToleranceFactor memoised_tolerance_factor_parts(int n, double z, double effective_n, bool exact) {
    if (active_memo && active_memo->exact() == exact)
        return tolerance_factor_parts_with(n, z, effective_n,
                                           [](int df, double delta, double zz) { return active_memo->quantile(df, delta, zz); });
    return tolerance_factor_parts(n, z, effective_n, exact);
}

}  // namespace clearance

namespace clearance {

ToleranceFactor memoised_tolerance_factor_parts(int n, double z, double effective_n) {
    return tolerance_factor_parts_with(n, z, effective_n, memoised_noncentral_t_quantile);
}

}  // namespace clearance
