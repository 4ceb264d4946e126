#pragma once

// What a withdrawal-time run comes to. Shared by the library's users and the program itself, so a
// result means the same on both sides of the library face.

#include <string>

namespace clearance {

// The methods. `total` is the Total Analysis: all four methods under the four pre-processing
// variants (it is `none` in the records of a single run, where no method ran).
enum class Method { none, total = none, ttsc, tsc, scpm, sclr };

// Display texts ("n.a.", " > TMAX", WT infinit, ">96") are made from this by the program and never
// read back.
enum class OutcomeKind {
    none,             // no run, or a run cleared by a later command
    withdrawal_time,  // value: the withdrawal time
    no_safe_time,     // TTSC/TSC: some animal never gets down to the MRL ("n.a.")
    beyond_tmax,      // SCLR: the crossing lies at the end of the time frame; value: the time reached
    rising_curve,     // SCLR: the tolerance limit stops falling (WT infinit)
    unsafe_to_end,    // SCPM: no consistent safe time; value: the last unsafe time
    not_applicable,   // SCLR: too few good fits or an undefined tolerance variance; message: why
    refused,          // a check of the method refused the run; message: its message box text
};

// Times (value) are in the time unit of the dataset's sampling times: hours after the last
// treatment, or milking numbers for a study entered by milking.
struct Outcome {
    Method method = Method::none;
    OutcomeKind kind = OutcomeKind::none;
    double value = 0;
    std::string message;

    bool refused() const { return kind == OutcomeKind::refused; }
    // The run went through its checks and left a result (of any kind) for the views.
    bool ran() const { return kind != OutcomeKind::none && kind != OutcomeKind::refused; }
    // The outcome names a time that the plots mark with the withdrawal-time line.
    bool marks_a_time() const { return kind == OutcomeKind::withdrawal_time || kind == OutcomeKind::beyond_tmax; }
    // A withdrawal time was found (beyond_tmax is a bound, not a withdrawal time).
    bool has_withdrawal_time() const { return kind == OutcomeKind::withdrawal_time; }
};

}  // namespace clearance
