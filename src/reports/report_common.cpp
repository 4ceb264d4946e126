/*
 * Supplies pieces the reports share: rule lines, the confidence label and a dataset check that
 * tells the user of its refusal itself, so a caller need only return.
 */
#include "reports/report_common.h"
#include "model/shared_messages.h"

namespace clearance {

std::string rule_line(char mark, int length) { return "    " + std::string(static_cast<std::size_t>(length), mark); }

bool refuse_without_dataset(const Session& s, Ui& ui) {
    if (s.dataset.ntot >= 2) return false;
    ui.message(select_data_file_message, program_message, MessageIcon::question);
    return true;
}

std::string confidence_text(int conf_option) { return conf_option == 1 ? "95%" : "99%"; }

}  // namespace clearance
