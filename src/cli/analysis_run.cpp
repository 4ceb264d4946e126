#include "cli/analysis_run.h"

#include <map>

#include "shell/analysis_commands.h"

namespace clearance::cli {

Method method_of(const std::string& name) {
    static const std::map<std::string, Method> methods = {
        {"ttsc", Method::ttsc}, {"tsc", Method::tsc}, {"scpm", Method::scpm}, {"sclr", Method::sclr}, {"total", Method::none}};
    return methods.at(name);
}

MethodCli method_cli_for(const std::string& name) {
    static const std::map<std::string, MethodCli (*)()> methods = {
        {"ttsc", ttsc_cli}, {"tsc", tsc_cli}, {"scpm", scpm_cli}, {"sclr", sclr_cli}, {"total", total_cli}};
    return methods.at(name)();
}

std::unique_ptr<AnalysisResult> run_analysis(Session& s, Method method) {
    AnalysisOptions ao;
    ao.method = method;
    ao.options = method_options(s);
    ao.fits = ao.options.fits;
    ao.factor = ao.options.factor;
    std::unique_ptr<AnalysisResult> r = analyze(s.dataset, ao);
    switch (method) {
    case Method::ttsc: store_ttsc_result(s, r->ttsc, ao.options); break;
    case Method::tsc: store_ttsc_result(s, r->tsc, ao.options); break;
    case Method::scpm: store_scpm_result(s, r->scpm, ao.options); break;
    case Method::sclr: store_sclr_result(s, r->sclr); break;
    case Method::none: {
        s.shell.clear_result_texts();
        s.outcome = r->outcome;
        if (r->outcome.refused()) break;
        // The Total Analysis ends with the check boxes of its last variant, normal+mono.
        MethodOptions last = ao.options;
        last.monotonic = true;
        last.lognormal = false;
        s.controls.monotonic_checked = last.monotonic;
        s.controls.lognormal_checked = last.lognormal;
        store_sclr_result(s, r->sclr);
        store_ttsc_result(s, r->tsc, last);
        store_scpm_result(s, r->scpm, last);
        store_ttsc_result(s, r->ttsc, last);
        s.total = r->total;
        s.shell.total_done = 1;
        break;
    }
    }
    return r;
}

nlohmann::json analysis_document(const Session& s, const AnalysisResult& r, const MethodCli& method) {
    nlohmann::json messages = nlohmann::json::array();
    for (const auto& m : r.messages) messages.push_back({{"text", m.text}, {"title", m.title}});
    nlohmann::json j;
    j["fits"] = std::string(fits_text(s.settings.fits));
    j["factor"] = std::string(factor_text(s.settings.factor));
    j["method_text"] = s.shell.method_text;
    j["wt_text"] = s.shell.wt_text;
    j["wt_result"] = s.settings.wt_result;
    j["n_excluded"] = s.sclr.n_excluded;
    j["messages"] = messages;
    j["status"] = r.status;
    j["record"] = method.record_json(s);
    if (method.fit_json) j["fit_records"] = method.fit_json(s);
    return j;
}

namespace {

// The two choices that decide how a result was computed, on lines of their own.
std::string choices_text(const Session& s) {
    return "censored fits: " + std::string(fits_text(s.settings.fits)) + "\n" + "tolerance factor: " +
           std::string(factor_text(s.settings.factor)) + "\n";
}

}  // namespace

std::string analysis_text(const Session& s, const AnalysisResult& r, const MethodCli& method, Method m) {
    std::string out;
    for (const auto& msg : r.messages) out += "message: " + msg.text + "\n";
    // The Total Analysis leaves the texts of its last single run; its result is the table.
    if (m == Method::none) {
        out += std::string("Total Analysis (") + (s.settings.conf_option == 2 ? "99%" : "95%") + ")\n";
        out += choices_text(s);
    } else {
        out += "method: " + s.shell.method_text + "\n";
        out += "withdrawal time: " + s.shell.wt_text + "\n";
        // The main window's status line as the run left it, where a method says why it has no
        // withdrawal time.
        if (!r.status.empty() && !r.status.back().empty()) out += "status: " + r.status.back() + "\n";
        out += choices_text(s);
    }
    return out + method.text(s);
}

}  // namespace clearance::cli
