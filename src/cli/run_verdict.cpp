#include "cli/run_verdict.h"

namespace clearance::cli {

RunVerdict judge_run(const std::string& method, const Session& s) {
    RunVerdict v;
    const Outcome& o = s.outcome;
    if (method == "total") {
        // The table is the result; the outcome left is that of a refusal or of its last single run.
        v.computed = s.shell.total_done == 1;
        v.refused = !v.computed;
    } else {
        v.computed = o.ran();
        v.refused = !v.computed || o.kind == OutcomeKind::not_applicable;
    }
    if (v.refused) v.reason = o.message.empty() ? "the method gave no withdrawal time" : o.message;
    return v;
}

std::string refusal_line(const RunVerdict& v) {
    if (!v.refused) return "";
    return (v.computed ? "status: " : "message: ") + v.reason + "\n";
}

}  // namespace clearance::cli
