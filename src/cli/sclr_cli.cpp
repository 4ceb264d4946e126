#include "cli/method_cli.h"

namespace clearance::cli {

MethodCli sclr_cli() {
    MethodCli m;
    m.run = [](Session&, Ui& ui) { ui.message("this method is not built yet", program_message, MessageIcon::question); };
    m.record_json = [](const Session&) { return nlohmann::json::object(); };
    m.text = [](const Session&) { return std::string(); };
    return m;
}

}  // namespace clearance::cli
