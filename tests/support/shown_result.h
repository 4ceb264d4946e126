#pragma once

#include <string>

#include "model/outcome.h"
#include "model/session.h"
#include "text/number_reader.h"

namespace clearance {

// Tests that draw or print a result without running a method set the two result boxes' texts;
// this gives the Session the outcome those texts belong to, as a run would have left it.
inline void sync_result_from_texts(Session& s) {
    const std::string& m = s.shell.method_text;
    const std::string& wt = s.shell.wt_text;
    Outcome o;
    o.method = m == "TTSC" ? Method::ttsc : m == "TSC" ? Method::tsc : m == "SCPM" ? Method::scpm
             : m == "SCLR" ? Method::sclr : Method::none;
    s.shell.wt_text_blanked = !wt.empty() && wt.find_first_not_of(' ') == std::string::npos;
    if (o.method != Method::none) {
        if (wt.empty()) o.kind = OutcomeKind::not_applicable;  // ran, with nothing in the box
        else if (wt == "n.a.") o.kind = OutcomeKind::no_safe_time;
        else if (wt == " > TMAX") o.kind = OutcomeKind::beyond_tmax, o.value = s.settings.wt_result;
        else if (wt == "WT infinit") o.kind = OutcomeKind::rising_curve;
        else if (wt[0] == '>') o.kind = OutcomeKind::unsafe_to_end, o.value = text_value(wt.substr(1));
        else if (s.shell.wt_text_blanked) o.kind = OutcomeKind::withdrawal_time, o.value = s.settings.wt_result;
        else o.kind = OutcomeKind::withdrawal_time, o.value = text_value(wt);
    }
    s.outcome = o;
}

}  // namespace clearance
