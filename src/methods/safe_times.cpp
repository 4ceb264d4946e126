#include "methods/safe_times.h"

#include <cmath>

namespace clearance {

SafeTimeIndex::SafeTimeIndex(const Dataset& ds, const PreprocessedSeries& series)
    : animals_(ds.ntot > 0 ? ds.ntot + 1 : 1) {
    for (int a = 1; a <= ds.ntot; ++a) {
        Animal& s = animals_[a];
        const int m = ds.n_samples(a);
        s.time.assign(m + 2, 0.0);
        s.log_time.assign(m + 2, 0.0);
        s.y.assign(m + 2, 0.0);
        s.suffix_max.assign(m + 2, 0.0);
        bool searchable = true;
        for (int i = 1; i <= m; ++i) {
            s.time[i] = ds.time_of_sample(a, i);
            s.y[i] = series.pre_log_conc(i, a);
            if (s.time[i] > 0) s.log_time[i] = std::log(s.time[i]);
            if (s.first_positive_time == 0 && s.time[i] > 0) s.first_positive_time = i;
            if (std::isnan(s.y[i])) searchable = false;
            if (i > 1 && !(s.time[i - 1] < s.time[i])) searchable = false;
        }
        if (searchable && m >= 1) {
            s.suffix_max[m] = s.y[m];
            for (int i = m - 1; i >= 1; --i) s.suffix_max[i] = s.y[i] > s.suffix_max[i + 1] ? s.y[i] : s.suffix_max[i + 1];
        }
        s.searchable = searchable;
    }
}

int SafeTimeIndex::rescan(const Animal& s, double log_c) const {
    const int m = static_cast<int>(s.time.size()) - 2;
    double last_exceedance = 0;
    for (int i = m; i >= 1; --i) {
        if (log_c < s.y[i]) {
            last_exceedance = s.time[i];
            break;
        }
    }
    for (int i = 1; i <= m; ++i)
        if (s.y[i] <= log_c && s.time[i] > last_exceedance) return i;
    return 0;
}

int SafeTimeIndex::safe_sample(int a, double log_c) {
    Animal& s = animals_[a];
    const int m = static_cast<int>(s.time.size()) - 2;
    if (!s.searchable || std::isnan(log_c)) return rescan(s, log_c);
    // No exceedance: the last exceedance counts as time 0, and every sample is at or below c.
    if (m < 1 || !(log_c < s.suffix_max[1])) return s.first_positive_time;
    // The last sample above c is the last position whose suffix maximum is above c. A run asks
    // for ascending concentrations, so it is sought from the answer before, which moves only one
    // way: all test concentrations of an animal cost one pass over its samples.
    // suffix_max[1] is above c here, so the walk down ends at 1 at the latest.
    int last = s.cursor >= 1 ? s.cursor : 1;
    if (log_c < s.suffix_max[last]) {
        while (last < m && log_c < s.suffix_max[last + 1]) ++last;
    } else {
        do --last;
        while (!(log_c < s.suffix_max[last]));
    }
    s.cursor = last;
    return last < m ? last + 1 : 0;
}

double SafeTimeIndex::safe_time(int a, double log_c) {
    const int i = safe_sample(a, log_c);
    return i > 0 ? animals_[a].time[i] : 0;
}

void fill_safe_times(SafeTimeIndex& index, TtscRecord& rec, double c, bool record_at_mrl) {
    const double log_c = std::log(c);
    for (int a = 1; a <= index.animals(); ++a) {
        const int i = index.safe_sample(a, log_c);
        const double safe = i > 0 ? index.time(a, i) : 0;
        rec.ttsc_time(a) = safe;
        if (record_at_mrl) rec.safe_time_at_mrl(a) = safe;
        rec.ttsc_log_time(a) = safe > 0 ? index.log_time(a, i) : 0;
    }
}

}  // namespace clearance
