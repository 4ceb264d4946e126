#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "clearance/clearance.h"
#include "cli/method_cli.h"
#include "model/recording_ui.h"
#include "model/session.h"

namespace clearance::cli {

// The tables of a method by the name the command line takes ("ttsc", ..., "total"); the method
// itself is method_of_key of the library.
MethodCli method_cli_for(const std::string& name);

// What a run said: its message boxes, and every text of the status line in order.
struct RunRecord {
    std::vector<RecordingUi::Event> messages;
    std::vector<std::string> status;
};

// Runs the method (or the Total Analysis) on the Session's dataset and settings through the
// Analysis menu's command, which stores the result in the Session, so the tables print as the
// windows show them. Single files and batches run through here.
RunRecord run_method_command(Session& s, Method method);

// The document `analyze --json` prints for one file.
nlohmann::json analysis_document(const Session& s, const RunRecord& r, const MethodCli& method);

// What `analyze` prints as text for a run that got past its checks: the messages, the method and
// its withdrawal time (or the Total Analysis heading), the status line where the run left one,
// and the method's table.
std::string analysis_text(const Session& s, const RunRecord& r, const MethodCli& method, Method m);

}  // namespace clearance::cli
