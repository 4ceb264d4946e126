#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/session.h"
#include "shell/ui.h"

namespace clearance::cli {

// What `clearance analyze` needs of one method: the command as the Analysis menu runs it, the
// method's record as JSON (spec field names, arrays 0-based) and its main table as text.
struct MethodCli {
    std::function<void(Session&, Ui&)> run;
    std::function<nlohmann::json(const Session&)> record_json;
    std::function<std::string(const Session&)> text;
};

MethodCli ttsc_cli();
MethodCli tsc_cli();
MethodCli scpm_cli();
MethodCli sclr_cli();
MethodCli total_cli();

}  // namespace clearance::cli
