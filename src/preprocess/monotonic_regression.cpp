#include "preprocess/monotonic_regression.h"

#include <vector>

namespace clearance {

void pool_adjacent_violators(double* y, int m) {
    if (m < 2) return;
    // Block sizes, kept at the block's last position (0 marks a position merged into a later
    // block). Every position weighs 1, so a block's weight is its size.
    std::vector<double> size(m + 1, 1.0);

    // Each merge is the first violation found scanning from position 1. The blocks before the
    // merged one were already in order and are unchanged by it, so the next scan can start at the
    // block just before the merged one and find the same first violation: the same merges in the
    // same order, without rescanning the ordered head of the list each time.
    int start = 1;
    for (;;) {
        int i = start;
        int merged_at = 0;
        while (i < m) {
            if (size[i] == 0) {
                ++i;
                continue;
            }
            int j = i + 1;
            while (size[j] == 0) ++j;  // position m always ends a live block
            if (y[i] < y[j]) {
                y[j] = (size[j] * y[j] + size[i] * y[i]) / (size[j] + size[i]);
                size[j] += size[i];
                size[i] = 0;
                const int n = static_cast<int>(size[j]);
                for (int k = 1; k < n; ++k) y[j - k] = y[j];
                merged_at = j;
                break;
            }
            i = j;
        }
        if (merged_at == 0) return;
        // The last position of the block before the merged one is where that block lives.
        const int before = merged_at - static_cast<int>(size[merged_at]);
        start = before < 1 ? 1 : before;
    }
}

void monotonic_regression(PreprocessedSeries& series, int ntot, std::span<const int> n_samples) {
    using L = DatasetLimits;
    double y[L::sample_slots + 1];
    for (int a = 1; a <= ntot; ++a) {
        const int m = n_samples[a];
        for (int i = 1; i <= m; ++i) y[i] = series.mono_work(i, a);
        pool_adjacent_violators(y, m);
        for (int i = 1; i <= m; ++i) {
            series.mono_work(i, a) = y[i];
            series.mono_log_conc(i, a) = y[i];
        }
    }
}

}  // namespace clearance
