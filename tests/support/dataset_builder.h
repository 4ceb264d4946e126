#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/dataset.h"
#include "dataset/dataset_ops.h"
#include "model/session.h"

namespace clearance::testing {

// One sample of an animal: its time and the concentrations of its replicates.
struct SampleSpec {
    double time = 0;
    std::vector<double> concs;
};

// Builds a Dataset in code as the file reader would leave it: primary fields, n_milkings, the
// extremes, and the derived fields from compute_derived_fields.
//
//   auto s = DatasetBuilder().loq(1).mrl(10).animal({{12, {300}}, {24, {100}}}).session();
//   Dataset ds;
//   DatasetBuilder().loq(1).mrl(10).times({12, 24, 36}).concs({300, 100, 5}).concs({200, 40, 8}).build_into(ds);
//
// Every replicate of a sample gets the sample's time. repl is raised to the largest replicate
// count given unless set explicitly. A Dataset is some hundred kilobytes, so build_into or
// session() is preferable to returning it by value. Header-only, so benchmarks and the GUI tests can
// use it without linking the test support library.
class DatasetBuilder {
public:
    DatasetBuilder& loq(double v) { loq_ = v; return *this; }
    DatasetBuilder& mrl(double v) { mrl_ = v; return *this; }
    DatasetBuilder& repl(int v) { repl_ = v; return *this; }
    DatasetBuilder& cv_method(double v) { cv_method_ = v; return *this; }
    DatasetBuilder& header(std::string exp_no, std::string exp_date, std::string species) {
        exp_no_ = std::move(exp_no);
        exp_date_ = std::move(exp_date);
        species_ = std::move(species);
        return *this;
    }
    DatasetBuilder& name(std::string data_name) { name_ = std::move(data_name); return *this; }

    // An animal with its samples in milking order.
    DatasetBuilder& animal(std::vector<SampleSpec> samples) {
        animals_.push_back(std::move(samples));
        return *this;
    }
    // A common schedule for the single-replicate animals added by concs().
    DatasetBuilder& times(std::vector<double> t) { times_ = std::move(t); return *this; }
    // An animal with one replicate per sample at the schedule of times(); a shorter list leaves the
    // animal with fewer samples (the later milkings not taken).
    DatasetBuilder& concs(const std::vector<double>& c) {
        if (c.size() > times_.size()) throw std::invalid_argument("concs: more values than times()");
        std::vector<SampleSpec> samples;
        for (std::size_t i = 0; i < c.size(); ++i) samples.push_back({times_[i], {c[i]}});
        return animal(std::move(samples));
    }

    void build_into(Dataset& ds) const {
        using L = DatasetLimits;
        if (animals_.size() > static_cast<std::size_t>(L::max_animals))
            throw std::invalid_argument("more animals than a dataset holds");
        ds = Dataset{};
        clear_samples(ds);
        ds.exp_no = exp_no_;
        ds.exp_date = exp_date_;
        ds.species = species_;
        ds.mrl = mrl_;
        ds.loq = loq_;
        ds.cv_method = cv_method_;
        ds.data_name = name_;
        ds.data_path = name_;
        ds.ntot = static_cast<int>(animals_.size());
        int largest_repl = 1;
        int n_milkings = 0;
        double max_time = 0;
        double max_log = -2;
        for (int a = 1; a <= ds.ntot; ++a) {
            const auto& samples = animals_[a - 1];
            if (samples.empty() || samples.size() > static_cast<std::size_t>(L::max_samples))
                throw std::invalid_argument("an animal needs 1..50 samples");
            ds.n_samples(a) = static_cast<int>(samples.size());
            n_milkings = std::max(n_milkings, ds.n_samples(a));
            for (int s = 1; s <= ds.n_samples(a); ++s) {
                const SampleSpec& sample = samples[s - 1];
                if (sample.concs.empty() || sample.concs.size() > static_cast<std::size_t>(L::max_replicates))
                    throw std::invalid_argument("a sample needs 1..3 replicates");
                ds.n_repl(a, s) = static_cast<int>(sample.concs.size());
                largest_repl = std::max(largest_repl, ds.n_repl(a, s));
                for (int r = 1; r <= ds.n_repl(a, s); ++r) {
                    ds.sample_time(a, s, r) = sample.time;
                    ds.sample_conc(a, s, r) = sample.concs[r - 1];
                    max_time = std::max(max_time, sample.time);
                    if (sample.concs[r - 1] > 0) max_log = std::max(max_log, std::log10(sample.concs[r - 1]));
                }
            }
        }
        ds.repl = repl_ > 0 ? repl_ : largest_repl;
        ds.n_milkings = n_milkings;
        ds.max_time = static_cast<int>(std::floor(max_time));
        ds.max_log_conc = static_cast<int>(std::floor(max_log));
        compute_derived_fields(ds);
    }

    std::unique_ptr<Dataset> build() const {
        auto ds = std::make_unique<Dataset>();
        build_into(*ds);
        return ds;
    }

    // A fresh Session holding the dataset (start-up values everywhere else).
    std::unique_ptr<Session> session() const {
        auto s = std::make_unique<Session>();
        build_into(s->dataset);
        return s;
    }

private:
    double loq_ = 1;
    double mrl_ = 1;
    int repl_ = 0;  // 0: the largest replicate count given
    double cv_method_ = 0.1;
    std::string exp_no_ = "test";
    std::string exp_date_ = "today";
    std::string species_ = "cow";
    std::string name_ = "built.zev";
    std::vector<double> times_;
    std::vector<std::vector<SampleSpec>> animals_;
};

}  // namespace clearance::testing
