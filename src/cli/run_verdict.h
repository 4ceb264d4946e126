#pragma once

#include <string>

#include "model/session.h"

namespace clearance::cli {

// What a method run left for the exit code. A run is refused when a check of the method stopped
// it before it computed anything (its message box says why) or when it found no withdrawal time
// it could state (not applicable: its status line says why, as SCLR does with too few good fits
// or an undefined tolerance variance); no safe time, beyond Tmax, a rising curve and SCPM's last
// unsafe time are results.
struct RunVerdict {
    bool refused = false;
    bool computed = false;  // the method got past its checks, so its texts and tables are filled in
    std::string reason;     // the refusal's message or why the method was not applicable
};

// method is one of ttsc, tsc, scpm, sclr, total, run on s and stored in it.
RunVerdict judge_run(const std::string& method, const Session& s);

// The line for standard error that says why a refused run has no withdrawal time: "message: " and
// the message box of a check, or "status: " and the status line of a method not applicable.
std::string refusal_line(const RunVerdict& v);

}  // namespace clearance::cli
