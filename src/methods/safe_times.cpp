#include "methods/safe_times.h"

#include <cmath>
#include <limits>

namespace clearance {

SafeTimeIndex::SafeTimeIndex(const Dataset& ds, const PreprocessedSeries& series)
    : animals_(ds.ntot > 0 ? ds.ntot + 1 : 1) {
    for (int a = 1; a <= ds.ntot; ++a) {
        Animal& s = animals_[a];
        const int m = ds.n_samples(a);
        s.m = m;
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
    const int m = s.m;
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

// The search for a searchable series and a concentration that is a number. It also keeps the
// answer with the range of log concentrations it holds for: the answer changes only where c
// passes one of the suffix maxima, so most steps of a run find it still standing.
int SafeTimeIndex::searched_sample(Animal& s, double log_c) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const int m = s.m;
    const double* suffix_max = s.suffix_max.data();
    int answer = 0;
    // No exceedance: the last exceedance counts as time 0, and every sample is at or below c.
    if (m < 1 || !(log_c < suffix_max[1])) {
        answer = s.first_positive_time;
        s.valid_from = m < 1 ? -inf : suffix_max[1];
        s.valid_below = inf;
    } else {
        // The last sample above c is the last position whose suffix maximum is above c. A run
        // asks for ascending concentrations, so it is sought from the answer before, which moves
        // only one way: all test concentrations of an animal cost one pass over its samples.
        // suffix_max[1] is above c here, so the walk down ends at 1 at the latest.
        int last = s.cursor >= 1 ? s.cursor : 1;
        if (log_c < suffix_max[last]) {
            while (last < m && log_c < suffix_max[last + 1]) ++last;
        } else {
            do --last;
            while (!(log_c < suffix_max[last]));
        }
        s.cursor = last;
        answer = last < m ? last + 1 : 0;
        s.valid_from = last < m ? suffix_max[last + 1] : -inf;
        s.valid_below = suffix_max[last];
    }
    s.answer = answer;
    s.answer_time = answer > 0 ? s.time[answer] : 0;
    s.answer_log_time = s.answer_time > 0 ? s.log_time[answer] : 0;
    return answer;
}

int SafeTimeIndex::safe_sample(int a, double log_c) {
    Animal& s = animals_[a];
    if (!s.searchable || std::isnan(log_c)) return rescan(s, log_c);
    return searched_sample(s, log_c);
}

double SafeTimeIndex::safe_time(int a, double log_c) {
    const int i = safe_sample(a, log_c);
    return i > 0 ? animals_[a].time[i] : 0;
}

void SafeTimeIndex::fill(TtscRecord& rec, double c, bool record_at_mrl) {
    const double log_c = std::log(c);
    const bool searchable_c = !std::isnan(log_c);
    for (int a = 1; a < static_cast<int>(animals_.size()); ++a) {
        Animal& s = animals_[a];
        double safe = 0;
        double log_safe = 0;
        if (s.searchable && searchable_c) {
            // The range test is false for NaN, and the search then sets the answer anew.
            if (!(s.valid_from <= log_c && log_c < s.valid_below)) searched_sample(s, log_c);
            safe = s.answer_time;
            log_safe = s.answer_log_time;
        } else {
            const int i = rescan(s, log_c);
            safe = i > 0 ? s.time[i] : 0;
            log_safe = safe > 0 ? s.log_time[i] : 0;
        }
        rec.ttsc_time(a) = safe;
        if (record_at_mrl) rec.safe_time_at_mrl(a) = safe;
        rec.ttsc_log_time(a) = log_safe;
    }
}

void fill_safe_times(SafeTimeIndex& index, TtscRecord& rec, double c, bool record_at_mrl) {
    index.fill(rec, c, record_at_mrl);
}

}  // namespace clearance
