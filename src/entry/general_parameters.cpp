/*
 * Holds the texts of the header dialog and copies them into the session's dataset as they are
 * typed, then lets "next" check the whole and choose the following dialog. Counts are
 * range-checked as doubles before they become ints. The milking count stays plain text until
 * "next", which stops at the first refusal, with what it stored up to then still in the dataset.
 */
#include "entry/general_parameters.h"

#include "entry/entry_messages.h"

#include <cmath>

#include "model/dataset_limits.h"
#include "text/number_reader.h"
#include "text/number_format.h"
#include "model/dataset_checks.h"

namespace clearance {
namespace {

// The whole-number part of the number a box starts with, read with a point as decimal separator.
// Kept as a double so that an absurd text ("1e30") is compared with the limits before it could
// overflow an int.
double whole_part(const std::string& text) { return std::trunc(text_value(text)); }

// A limit typed too large for a double cannot be used; it reads as no value, and "next" says why.
double typed_limit(const std::string& text) {
    ParsedNumber p = parse_number_checked(text);
    return p.finite ? p.value : 0;
}

bool too_large(const std::string& text) { return !scan_leading_number(text).finite; }

}  // namespace

// Going through the type_ methods empties the dataset's header fields together with the boxes. The
// MRL, LOQ and CV values in the dataset are not touched here.
GeneralParametersPresenter::GeneralParametersPresenter(Session& s, Ui& ui) : s_(s), ui_(ui) {
    type_exp_no("");
    type_date("");
    type_species("");
    type_ntot("");
    boxes_.max_data.clear();
}

void GeneralParametersPresenter::refuse(const std::string& text) {
    ui_.message(text, program_message, MessageIcon::question);
}

void GeneralParametersPresenter::type_exp_no(const std::string& text) {
    boxes_.exp_no = text;
    s_.dataset.exp_no = text;
}

void GeneralParametersPresenter::type_date(const std::string& text) {
    boxes_.date = text;
    s_.dataset.exp_date = text;
}

void GeneralParametersPresenter::type_species(const std::string& text) {
    boxes_.species = text;
    s_.dataset.species = text;
}

void GeneralParametersPresenter::type_ntot(const std::string& text) {
    boxes_.ntot = text;
    max_data_visible_ = false;
    if (too_large(text)) {
        s_.dataset.ntot = 0;
        refuse(invalid_number_message);
        // The spaces run through this same rule and read as 0, which is in range, so the nested
        // call ends at once and shows the milking-count box again.
        type_ntot("      ");
        return;
    }
    const double n = whole_part(text);
    // Counts below the entry minimum pass here, because a number arrives digit by digit: typing 12
    // first gives 1. The minimum is enforced by next().
    if (n < 0 || n > DatasetLimits::max_animals) {
        s_.dataset.ntot = 0;
        refuse("maximal 50/minimal 3 animals permitted!!!");
        type_ntot("      ");
        return;
    }
    s_.dataset.ntot = static_cast<int>(n);
    max_data_visible_ = true;
}

void GeneralParametersPresenter::type_max_data(const std::string& text) { boxes_.max_data = text; }

void GeneralParametersPresenter::type_mrl(const std::string& text) {
    boxes_.mrl = text;
    s_.dataset.mrl = typed_limit(text);
}

void GeneralParametersPresenter::type_loq(const std::string& text) {
    boxes_.loq = text;
    s_.dataset.loq = typed_limit(text);
}

void GeneralParametersPresenter::type_cv(const std::string& text) {
    boxes_.cv = text;
    s_.dataset.cv_method = typed_limit(text);
}

void GeneralParametersPresenter::set_replicate(ReplicateBox box, bool checked) {
    const int which = static_cast<int>(box);
    checked_[which] = checked;
    // Unchecking touches no other box, so none may be left checked; next() then keeps the
    // replicate mode the dataset already has.
    if (!checked) return;
    for (int other = 1; other <= 3; ++other)
        if (other != which) checked_[other] = false;
    if (box == ReplicateBox::single) {
        cv_visible_ = true;
    } else {
        cv_visible_ = false;
        // The value -1 marks duplicate or triplicate mode, where no CV is asked for, and it passes
        // the zero check in next().
        s_.dataset.cv_method = -1;
    }
}

GeneralNextResult GeneralParametersPresenter::next() {
    // The step starts as stay, so each early return leaves the dialog open.
    GeneralNextResult r;
    Dataset& ds = s_.dataset;
    if (ds.ntot < DatasetLimits::min_animals_for_entry) {
        refuse("minimal 3 number of animals permitted!!!");
        return r;
    }
    r.header_shown = true;
    if (header_hook_) header_hook_();

    // A refused count is not stored: a count beyond the storage would send every later loop over
    // the samples past the end of the arrays.
    if (too_large(boxes_.max_data)) {
        refuse(invalid_number_message);
        return r;
    }
    const double n = whole_part(boxes_.max_data);
    if (n < DatasetLimits::min_samples_for_entry) {
        refuse("number milking/animal <2 value is detected!!!");
        return r;
    }
    if (n > DatasetLimits::max_samples) {
        refuse("number milking/animal >50 value is detected!!!");
        return r;
    }
    ds.n_milkings = static_cast<int>(n);
    // Each animal starts with the full milking count. This happens before the limits are checked,
    // so a refusal below leaves these counts stored, and the following "next" writes them again.
    for (int a = 1; a <= ds.ntot; ++a) ds.n_samples(a) = ds.n_milkings;

    // An oversized limit was stored as 0 while typing, so this has to come before the >0 checks;
    // otherwise "1e400" as MRL would be answered with "MRL must be >0!!!".
    for (const std::string* limit : {&boxes_.mrl, &boxes_.loq, &boxes_.cv}) {
        if (too_large(*limit)) {
            refuse(invalid_number_message);
            return r;
        }
    }
    if (!has_mrl(ds)) {
        refuse("MRL must be >0!!!");
        return r;
    }
    if (!has_loq(ds)) {
        refuse("LOQ must be >0!!!");
        return r;
    }
    for (int k = 1; k <= 3; ++k)
        if (checked_[k]) ds.repl = k;
    // Only an exact 0 is refused, so the -1 of the replicate modes gets through.
    if (ds.cv_method == 0) {
        refuse("CVMethod must be >0 or -1(in case of duplicate of triplicate samples)!!!");
        return r;
    }

    // Typed hours need the milking-times dialog first, whatever the replicate mode; with milking
    // numbers the mode alone picks the input dialog.
    if (time_unit_ == TimeUnit::hours) r.step = EntryStep::open_milking_times;
    else r.step = ds.repl == 1 ? EntryStep::open_single_input : EntryStep::open_multiple_input;
    return r;
}

}  // namespace clearance
