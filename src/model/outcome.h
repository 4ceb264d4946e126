#pragma once

#include <string>

namespace clearance {

enum class Method { none, ttsc, tsc, scpm, sclr };

// What a method run came to. Display texts ("n.a.", " > TMAX", WT infinit, ">96") are made from
// this by withdrawal_time_text and never read back.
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
};

// The withdrawal time a run leaves for the plots and the Total Analysis: the time of a
// withdrawal_time or beyond_tmax outcome, 0 for a run that found none.
inline double outcome_time(const Outcome& o) { return o.marks_a_time() ? o.value : 0; }

}  // namespace clearance
