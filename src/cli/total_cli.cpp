/*
 * Connects the total analysis to the command line by filling a MethodCli with callbacks that run
 * it and write its result as JSON, aligned text and CSV. The output callbacks only read the
 * session. They walk the same grid of five rows and four columns, in which row 5 holds plain
 * numbers and the other rows may hold a status code in place of a value. Text and CSV stay empty
 * while total_done is not 1, whereas the record JSON is built in any state and carries total_done
 * for its reader to check.
 */
#include <sstream>

#include "cli/method_cli.h"
#include "methods/total_analysis.h"
#include "model/total_record.h"
#include "text/number_format.h"
#include "shell/analysis_commands.h"

namespace clearance::cli {

// The grid is addressed from 1 but the returned vectors from 0, so grid row 3, column 2 becomes
// element [2][1].
std::vector<std::vector<std::string>> total_csv_cells(const Session& s) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 1; row <= 5; ++row) {
        std::vector<std::string> fields;
        for (int col = 1; col <= 4; ++col) {
            const double v = s.total.at(row, col);
            // Codes share the cell with real values, so they must be recognised before formatting,
            // or a code would be printed as if it were a result. Row 5 ignores the outcome of this
            // test.
            const bool is_code = v <= total_code_none || v == total_code_beyond_tmax || v == total_code_infinite ||
                                 v == total_code_scpm_unsafe;
            fields.push_back(row == 5 ? csv_number(v)
                             : !is_code ? csv_shown(v, 3)
                                        : total_cell_text(v, s.scpm.scpm_last_unsafe_time));
        }
        rows.push_back(fields);
    }
    return rows;
}

MethodCli total_cli() {
    MethodCli m;
    m.run = [](Session& s, Ui& ui) { total_analysis_command(s, ui); };
    m.record_json = [](const Session& s) {
        nlohmann::json rows = nlohmann::json::array();
        nlohmann::json texts = nlohmann::json::array();
        for (int row = 1; row <= 5; ++row) {
            nlohmann::json r = nlohmann::json::array();
            nlohmann::json t = nlohmann::json::array();
            for (int col = 1; col <= 4; ++col) {
                double v = s.total.at(row, col);
                r.push_back(v);
                t.push_back(row == 5 ? plain_number(v) : total_cell_text(v, s.scpm.scpm_last_unsafe_time));
            }
            rows.push_back(r);
            texts.push_back(t);
        }
        return nlohmann::json{{"total_wt", rows},
                              {"cell_texts", texts},
                              {"scpm_last_unsafe_time", s.scpm.scpm_last_unsafe_time},
                              {"total_done", s.shell.total_done}};
    };
    m.text = [](const Session& s) {
        if (s.shell.total_done != 1) return std::string();
        std::ostringstream out;
        auto cell = [&](const std::string& text) {
            out << text;
            // Pads to 16 characters: "method" gets 10 spaces, and a text of 16 or more gets none.
            for (std::size_t i = text.size(); i < 16; ++i) out << ' ';
        };
        cell("method");
        for (int col = 1; col <= 4; ++col) cell(total_column_names[col]);
        out << "\n";
        for (int row = 1; row <= 5; ++row) {
            cell(total_row_labels[row]);
            for (int col = 1; col <= 4; ++col) {
                double v = s.total.at(row, col);
                cell(row == 5 ? plain_number(v) : total_cell_text(v, s.scpm.scpm_last_unsafe_time));
            }
            out << "\n";
        }
        return out.str();
    };
    m.csv = [](const Session& s) {
        if (s.shell.total_done != 1) return std::string();
        std::vector<std::string> head = {"variant"};
        for (int col = 1; col <= 4; ++col) head.push_back(total_column_names[col]);
        std::string out = csv_row(head);
        const auto cells = total_csv_cells(s);
        for (int row = 1; row <= 5; ++row) {
            std::vector<std::string> fields = {total_row_labels[row]};
            fields.insert(fields.end(), cells[row - 1].begin(), cells[row - 1].end());
            out += csv_row(fields);
        }
        return out;
    };
    m.fit_json = [](const Session& s) {
        return nlohmann::json{{"sclr", sclr_fit_json(s)}, {"scpm", scpm_fit_json(s)}};
    };
    return m;
}

}  // namespace clearance::cli
