/*
 * Turns a run's outcome into the texts and numbers that the windows and reports show. The text
 * functions work from an outcome or a cell value alone, while the last three read the session,
 * where blanked or empty box text can override what the outcome says.
 */
#include "model/outcome_text.h"

#include "model/total_record.h"
#include "text/number_format.h"

namespace clearance {
namespace {

const std::string rising_text = "WT infinit";

}  // namespace

std::string method_name(Method m) {
    switch (m) {
    case Method::ttsc: return "TTSC";
    case Method::tsc: return "TSC";
    case Method::scpm: return "SCPM";
    case Method::sclr: return "SCLR";
    case Method::none: break;
    }
    return "";
}

std::string withdrawal_time_text(const Outcome& o) {
    switch (o.kind) {
    // SCPM's time is printed as it stands, the other methods' to three decimals;
    // shown_withdrawal_time makes the same split.
    case OutcomeKind::withdrawal_time: return o.method == Method::scpm ? plain_number(o.value) : format_3(o.value);
    case OutcomeKind::no_safe_time: return "n.a.";
    case OutcomeKind::beyond_tmax: return " > TMAX";
    case OutcomeKind::rising_curve: return rising_text;
    case OutcomeKind::unsafe_to_end: return ">" + plain_number(o.value);
    case OutcomeKind::not_applicable:
    case OutcomeKind::refused:
    case OutcomeKind::none: break;
    }
    return "";
}

// Built through withdrawal_time_text, so the sizing follows any change of wording or format.
std::vector<std::string> widest_withdrawal_time_texts() {
    return {withdrawal_time_text({Method::sclr, OutcomeKind::rising_curve, 0, ""}),
            withdrawal_time_text({Method::sclr, OutcomeKind::beyond_tmax, 0, ""}),
            withdrawal_time_text({Method::ttsc, OutcomeKind::withdrawal_time, 99999.999, ""})};
}

std::string total_cell_text(double value, double scpm_last_unsafe_time) {
    // The codes are matched exactly and before the sign test, so none of them can be printed as a
    // time.
    if (value == total_code_beyond_tmax) return ">TMAX";
    if (value == total_code_infinite) return rising_text;
    if (value == total_code_scpm_unsafe) return ">" + plain_number(scpm_last_unsafe_time);
    if (value == total_code_none) return "*******";
    if (value > 0) return format_3(value);
    return "";
}

Method shown_method(const Session& s) { return s.outcome.ran() ? s.outcome.method : Method::none; }

bool wt_text_marks_a_time(const Session& s) {
    // Tested before the empty text, since a blanked box counts whatever the outcome's kind.
    if (s.shell.wt_text_blanked) return true;
    if (s.shell.wt_text.empty()) return false;
    return s.outcome.kind == OutcomeKind::withdrawal_time || s.outcome.kind == OutcomeKind::unsafe_to_end;
}

double shown_withdrawal_time(const Session& s) {
    // Narrower than wt_text_marks_a_time: a blanked box or an unsafe_to_end outcome marks a time
    // there but gives 0 here.
    if (s.shell.wt_text_blanked || s.outcome.kind != OutcomeKind::withdrawal_time) return 0;
    return s.outcome.method == Method::scpm ? s.outcome.value : hash_rounded_value(s.outcome.value, 3);
}

}  // namespace clearance
