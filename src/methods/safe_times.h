#pragma once

#include <vector>

#include "model/dataset.h"
#include "model/preprocessed_series.h"
#include "model/ttsc_record.h"

namespace clearance {

// The times to safe concentration of every animal at any concentration, from one pass over each
// animal's pre-processed series. A TTSC run asks for them at every test concentration; scanning
// every sample for each of them costs (animals x milkings)^1.5, the index a search per animal.
//
// At log concentration L an animal's last exceedance is the last sample with L < y(i), and its
// safe time the first sample with y(i) <= L after that time. With times strictly increasing that
// is the sample after the last exceedance, found on the suffix maxima of y from the one found for
// the concentration before; a series whose times are not strictly increasing, or that holds a NaN, is scanned as before.
class SafeTimeIndex {
public:
    SafeTimeIndex(const Dataset& ds, const PreprocessedSeries& series);

    int animals() const { return static_cast<int>(animals_.size()) - 1; }

    // Position (1-based) of animal a's safe sample at log concentration log_c, 0 when none. Any
    // order of concentrations gives the same answers; ascending ones are the cheapest.
    int safe_sample(int a, double log_c);
    // Its time, 0 when there is none.
    double safe_time(int a, double log_c);

    // ln of the time of sample i of animal a, computed once with std::log as the rescan does.
    double log_time(int a, int i) const { return animals_[a].log_time[i]; }
    double time(int a, int i) const { return animals_[a].time[i]; }

    // fill_safe_times for this index.
    void fill(TtscRecord& rec, double c, bool record_at_mrl);

private:
    struct Animal {
        int m = 0;                     // samples
        std::vector<double> time;      // 1-based
        std::vector<double> log_time;  // ln time where time > 0, else 0
        std::vector<double> y;         // pre-processed logs
        std::vector<double> suffix_max;
        int first_positive_time = 0;   // first sample with time > 0
        int cursor = 0;                // the last exceedance found last
        // The last answer, and the log concentrations [valid_from, valid_below) it holds for.
        int answer = 0;
        double answer_time = 0;
        double answer_log_time = 0;
        double valid_from = 1;
        double valid_below = 0;
        bool searchable = false;       // times strictly increasing and no NaN among the logs
    };
    int rescan(const Animal& s, double log_c) const;
    static int searched_sample(Animal& s, double log_c);
    std::vector<Animal> animals_;
};

// What safe_times(ds, series, rec, c, record_at_mrl, false, ui) writes, for the animals of the
// index: ttsc_time, ttsc_log_time and, when record_at_mrl, safe_time_at_mrl.
void fill_safe_times(SafeTimeIndex& index, TtscRecord& rec, double c, bool record_at_mrl);

}  // namespace clearance
