// The R package's bridge to the Clearance library (include/clearance/clearance.h). The R functions
// in R/clearance.R shape what these return into data frames and conditions.
#include <clearance/clearance.h>

#include <Rcpp.h>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using DatasetPtr = Rcpp::XPtr<std::shared_ptr<const clearance::Dataset>>;

// Turns the result of a read into the list that R holds. A failed read becomes an R error before
// the summary dereferences r.dataset; a good one yields an external pointer plus the summary
// fields. The .zev reader and the table builder both end here, so their datasets look the same to
// R.
SEXP wrap_dataset(const clearance::DatasetRead& r) {
    if (!r) Rcpp::stop(r.error);
    // The external pointer owns a heap-allocated shared_ptr, not the dataset itself. Passing true
    // registers a finalizer, so when R collects the pointer the shared_ptr is deleted and its
    // share of the dataset released.
    DatasetPtr ptr(new std::shared_ptr<const clearance::Dataset>(r.dataset), true);
    const clearance::DatasetSummary s = clearance::summary(*r.dataset);
    Rcpp::List out = Rcpp::List::create(
        Rcpp::Named("pointer") = ptr, Rcpp::Named("name") = s.name, Rcpp::Named("experiment") = s.experiment,
        Rcpp::Named("date") = s.date, Rcpp::Named("species") = s.species, Rcpp::Named("animals") = s.animals,
        Rcpp::Named("replicates") = s.replicates, Rcpp::Named("mrl") = s.mrl, Rcpp::Named("loq") = s.loq,
        Rcpp::Named("cv") = s.cv);
    out.attr("class") = "clearance_dataset";
    return out;
}

// Finds the dataset again through the list's "pointer" element, as stored by wrap_dataset. The
// reference borrows from the shared_ptr inside the external pointer, so it must not outlive ds.
const clearance::Dataset& dataset_of(const Rcpp::List& ds) {
    DatasetPtr ptr(Rcpp::as<SEXP>(ds["pointer"]));
    // An external pointer saved and reloaded with an R session comes back with a null address. The
    // address is tested first, since the shared_ptr can be looked at only if it exists.
    if (ptr.get() == nullptr || !*ptr) Rcpp::stop("the dataset is no longer in memory (read it again)");
    return **ptr;
}

SEXP number_or_na(double v) { return Rcpp::wrap(std::isfinite(v) ? v : NA_REAL); }

// Picks the columns by m.method, because each method's rows have their own fields. The vectors
// grow side by side, one push each per row, so they end equally long, as a data frame needs.
// Method none gives a frame without columns.
Rcpp::DataFrame method_table(const clearance::MethodResult& m) {
    using Rcpp::Named;
    switch (m.method) {
    case clearance::Method::ttsc:
    case clearance::Method::tsc: {
        Rcpp::NumericVector c, l, s;
        for (const auto& row : m.ttsc_list) {
            c.push_back(row.concentration);
            l.push_back(row.limit);
            s.push_back(row.smoothed_limit);
        }
        return Rcpp::DataFrame::create(Named("concentration") = c, Named("limit") = l, Named("smoothed_limit") = s);
    }
    case clearance::Method::scpm: {
        Rcpp::NumericVector t, mean, sd, lim;
        Rcpp::IntegerVector n;
        for (const auto& p : m.scpm_points) {
            t.push_back(p.time);
            n.push_back(p.values);
            mean.push_back(p.ln_mean);
            // Infinities and NaN both become NA, so a time point without a finite spread or limit
            // keeps its row and R sees the number as missing.
            sd.push_back(std::isfinite(p.ln_sd) ? p.ln_sd : NA_REAL);
            lim.push_back(std::isfinite(p.ln_limit) ? p.ln_limit : NA_REAL);
        }
        return Rcpp::DataFrame::create(Named("time") = t, Named("values") = n, Named("ln_mean") = mean,
                                       Named("ln_sd") = sd, Named("ln_limit") = lim);
    }
    case clearance::Method::sclr: {
        Rcpp::NumericVector t, f, l, mg;
        for (const auto& row : m.sclr_table) {
            t.push_back(row.time);
            f.push_back(row.fitted);
            l.push_back(row.limit);
            mg.push_back(row.margin);
        }
        return Rcpp::DataFrame::create(Named("time") = t, Named("fitted") = f, Named("limit") = l,
                                       Named("margin") = mg);
    }
    case clearance::Method::none: break;
    }
    return Rcpp::DataFrame::create();
}

// Excluded animals have a row too: sclr_result pushes a fit for each animal from 1 to ntot, and
// the last column tells which of them were left out.
Rcpp::DataFrame sclr_fits(const clearance::MethodResult& m) {
    Rcpp::IntegerVector a;
    Rcpp::NumericVector c0, slope, ln_s;
    Rcpp::CharacterVector excluded;
    for (const auto& f : m.sclr_fits) {
        a.push_back(f.animal);
        c0.push_back(f.c0);
        slope.push_back(f.slope);
        ln_s.push_back(f.ln_s);
        // exclusion_key gives an empty string for an animal that was kept. It becomes NA here, so
        // is.na(excluded) in R selects the animals that were used.
        excluded.push_back(f.excluded.empty() ? NA_STRING : Rcpp::String(f.excluded));
    }
    // stringsAsFactors is an option of the data frame, not a column; it keeps the exclusion
    // reasons as plain text instead of factor codes.
    return Rcpp::DataFrame::create(Rcpp::Named("animal") = a, Rcpp::Named("c0") = c0, Rcpp::Named("slope") = slope,
                                   Rcpp::Named("ln_s") = ln_s, Rcpp::Named("excluded") = excluded,
                                   Rcpp::Named("stringsAsFactors") = false);
}

Rcpp::DataFrame safe_times(const clearance::MethodResult& m) {
    Rcpp::IntegerVector a;
    Rcpp::NumericVector t;
    for (const auto& s : m.safe_times) {
        a.push_back(s.animal);
        t.push_back(s.time);
    }
    return Rcpp::DataFrame::create(Rcpp::Named("animal") = a, Rcpp::Named("time") = t);
}

// The Total Analysis as three tables of variants x methods: withdrawal times, texts, kinds.
Rcpp::List total_tables(const clearance::TotalAnalysis& t) {
    Rcpp::List times, texts, kinds;
    Rcpp::IntegerVector used;
    Rcpp::CharacterVector names;
    // The outer loop makes one vector per method and the inner loop one entry per variant, so
    // position i means the same variant in each vector. In R, times[[2]][3] is the third of
    // all_variants under the second of total_methods.
    for (clearance::Method m : clearance::total_methods) {
        Rcpp::NumericVector wt;
        Rcpp::CharacterVector tx, kd;
        for (clearance::Variant v : clearance::all_variants) {
            const clearance::Outcome& o = t.at(v, m);
            // Without a withdrawal time the cell is NA, so o.value is not taken for a time; the
            // text and kind pushed next still describe that cell.
            wt.push_back(o.has_withdrawal_time() ? o.value : NA_REAL);
            tx.push_back(clearance::total_cell_text(t, v, m));
            kd.push_back(clearance::outcome_kind_name(o.kind));
        }
        times.push_back(wt);
        texts.push_back(tx);
        kinds.push_back(kd);
        // The number of animals is held per method, not per variant, so this is a flat vector with
        // one entry per column.
        used.push_back(t.used(m));
        names.push_back(clearance::method_key(m));
    }
    // The names are set after the loop, when they match the pushed methods one for one; all four
    // objects share the same order.
    times.attr("names") = names;
    texts.attr("names") = names;
    kinds.attr("names") = names;
    used.attr("names") = names;
    return Rcpp::List::create(Rcpp::Named("times") = times, Rcpp::Named("texts") = texts,
                              Rcpp::Named("kinds") = kinds, Rcpp::Named("used") = used);
}

}  // namespace

// [[Rcpp::export(.clearance_read_zev)]]
SEXP clearance_read_zev(std::string path) { return wrap_dataset(clearance::read_zev(path)); }

// [[Rcpp::export(.clearance_from_table)]]
SEXP clearance_from_table(Rcpp::NumericVector animal, Rcpp::NumericVector time, Rcpp::NumericVector concentration,
                          double mrl, double loq, double cv, std::string experiment, std::string date,
                          std::string species, std::string name) {
    // The loop below runs to animal.size() and uses the same index on the other two columns, so
    // equal lengths must be settled first.
    if (animal.size() != time.size() || time.size() != concentration.size())
        Rcpp::stop("the animal, time and concentration columns differ in length");
    clearance::DatasetInput in{.experiment = experiment, .date = date, .species = species, .mrl = mrl, .loq = loq,
                               .cv = cv, .measurements = {}, .name = name};
    for (R_xlen_t i = 0; i < animal.size(); ++i) {
        const double a = animal[i];
        // R numbers arrive as doubles, so the value is checked before the cast to int. NA fails
        // isfinite, 2.5 differs from its floor of 2, and the 1e9 bound keeps the cast within a
        // 32-bit int. Zero and negative whole numbers pass. The message counts rows from 1, as R
        // does.
        if (!std::isfinite(a) || a != std::floor(a) || std::fabs(a) > 1e9)
            Rcpp::stop("row " + std::to_string(i + 1) + ": the animal is not a whole number");
        in.measurements.push_back({static_cast<int>(a), time[i], concentration[i]});
    }
    // Times and concentrations were handed on unchecked; if make_dataset refuses them,
    // wrap_dataset raises its reason as an R error.
    return wrap_dataset(clearance::make_dataset(in));
}

// [[Rcpp::export(.clearance_measurements)]]
Rcpp::DataFrame clearance_measurements(Rcpp::List ds) {
    Rcpp::IntegerVector a;
    Rcpp::NumericVector t, c;
    for (const auto& m : clearance::measurements(dataset_of(ds))) {
        a.push_back(m.animal);
        t.push_back(m.time);
        c.push_back(m.concentration);
    }
    return Rcpp::DataFrame::create(Rcpp::Named("animal") = a, Rcpp::Named("time") = t,
                                   Rcpp::Named("concentration") = c);
}

// [[Rcpp::export(.clearance_analyze)]]
Rcpp::List clearance_analyze(Rcpp::List ds, std::string method, int confidence, int tank, double tmax,
                             bool monotonic, bool lognormal, std::string fits, std::string factor) {
    clearance::AnalysisResult r;
    // Optional because the key is parsed inside the try but the method is needed after it.
    // Rcpp::stop throws, so code past the catch can rely on m holding a value.
    std::optional<clearance::Method> m;
    try {
        m = clearance::method_of_key(method);
        r = clearance::analyze(dataset_of(ds), {.method = *m,
                                                .confidence = clearance::confidence_of_percent(confidence),
                                                .animals_per_tank = tank,
                                                .tmax = tmax,
                                                .monotonic = monotonic,
                                                .lognormal = lognormal,
                                                .fits = clearance::fits_of_key(fits),
                                                .factor = clearance::factor_of_key(factor)});
    } catch (const std::invalid_argument& e) {
        // Bad arguments arrive as invalid_argument, for instance a tank of 0 or a negative tmax
        // from method_options_of, and their text becomes the R error. The error that dataset_of
        // raises is of another type and passes this handler by.
        Rcpp::stop(e.what());
    }
    Rcpp::CharacterVector messages;
    for (const auto& msg : r.messages) messages.push_back(msg.text);
    Rcpp::List out = Rcpp::List::create(
        Rcpp::Named("method") = method, Rcpp::Named("refused") = r.outcome.refused(),
        Rcpp::Named("refusal") = r.outcome.message,
        Rcpp::Named("withdrawal_time") = r.withdrawal_time ? *r.withdrawal_time : NA_REAL,
        Rcpp::Named("kind") = clearance::outcome_kind_name(r.outcome.kind), Rcpp::Named("value") = r.outcome.value,
        Rcpp::Named("text") = r.text, Rcpp::Named("messages") = messages, Rcpp::Named("status") = r.status);
    // A completed Total Analysis adds its tables, and a single method that was not refused adds
    // its own. A refused run adds neither, so R code must look at "refused" before reaching for
    // "table" or "total".
    if (r.total) {
        out["total"] = total_tables(*r.total);
    } else if (*m != clearance::Method::total && !r.outcome.refused()) {
        // of() throws for the Total Analysis, and this call is outside the try, so the branch
        // condition has to rule that case out first.
        const clearance::MethodResult& mr = r.of(*m);
        out["table"] = method_table(mr);
        out["animals_used"] = mr.animals_used;
        if (*m == clearance::Method::sclr) out["fits"] = sclr_fits(mr);
        if (*m == clearance::Method::ttsc || *m == clearance::Method::tsc) out["safe_times"] = safe_times(mr);
    }
    return out;
}

// [[Rcpp::export(.clearance_factor)]]
Rcpp::List clearance_factor(int n, int confidence, int tank, std::string factor) {
    try {
        // The percent and the factor key are converted inside the try, so an invalid_argument from
        // either, or from the calculation, ends as an R error.
        const clearance::FactorParts f =
            clearance::tolerance_factor(n, clearance::confidence_of_percent(confidence), tank,
                                        clearance::factor_of_key(factor));
        return Rcpp::List::create(Rcpp::Named("k") = f.k, Rcpp::Named("t_quantile") = f.t_quantile,
                                  Rcpp::Named("delta") = f.delta, Rcpp::Named("df") = f.df);
    } catch (const std::invalid_argument& e) {
        Rcpp::stop(e.what());
    }
}

// [[Rcpp::export(.clearance_version)]]
std::string clearance_version_string() { return clearance::version(); }
