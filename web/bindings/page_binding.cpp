// What the page needs beyond the command's verbs: the plots as the recordings of their Canvas
// calls (the page turns them into SVG as the file canvas draws them), and the study report as its
// text pages and its pictures' recordings (the page lays them out into a PDF).

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/analysis_run.h"
#include "cli/method_cli.h"
#include "cli/plot_drawing.h"
#include "cli/session_setup.h"
#include "reports/document_titles.h"
#include "reports/text_sink.h"
#include "shell/study_report_commands.h"
#include "views/recording_canvas.h"

namespace {

using namespace clearance;
using nlohmann::json;

// The settings of the page, as the command's options carry them; NaN for a number left as the
// file has it.
struct PageSettings {
    int confidence = 95;
    double tank = NAN, tmax = NAN, mrl = NAN, loq = NAN;
    bool monotonic = true;
    bool lognormal = true;
    std::string fits = "ml";
    std::string factor = "specified";
};

cli::SessionOptions session_options(const std::string& file, const PageSettings& p) {
    cli::SessionOptions o;
    o.file = file;
    o.confidence = p.confidence;
    const auto given = [](double v) { return std::isnan(v) ? std::optional<double>() : std::optional<double>(v); };
    o.tank = given(p.tank);
    o.tmax = given(p.tmax);
    o.mrl = given(p.mrl);
    o.loq = given(p.loq);
    o.no_monotonic = !p.monotonic;
    o.normal = !p.lognormal;
    o.fits = p.fits;
    o.factor = p.factor;
    return o;
}

const char* kind_name(RecordingCanvas::Kind k) {
    switch (k) {
    case RecordingCanvas::Kind::point: return "point";
    case RecordingCanvas::Kind::line: return "line";
    case RecordingCanvas::Kind::box: return "box";
    case RecordingCanvas::Kind::circle: return "circle";
    case RecordingCanvas::Kind::text: return "text";
    }
    return "";
}

// Coordinates outside the range of JSON numbers (infinities, NaN) go as null, which the page skips
// as the file canvas skips them.
json number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

json recording_json(const RecordingCanvas& r, double width, double height, int background) {
    json ops = json::array();
    for (const RecordingCanvas::Op& op : r.ops()) {
        json o = {{"k", kind_name(op.kind)}, {"c", op.colour}};
        o["x1"] = number(op.x1);
        o["y1"] = number(op.y1);
        switch (op.kind) {
        case RecordingCanvas::Kind::line:
        case RecordingCanvas::Kind::box:
            o["x2"] = number(op.x2);
            o["y2"] = number(op.y2);
            if (op.kind == RecordingCanvas::Kind::box) o["filled"] = op.filled;
            break;
        case RecordingCanvas::Kind::circle: o["r"] = number(op.radius); break;
        case RecordingCanvas::Kind::text:
            o["text"] = op.text;
            o["pt"] = op.font_points;
            o["bold"] = op.font_bold;
            break;
        case RecordingCanvas::Kind::point: break;
        }
        if (op.style == Canvas::LineStyle::dotted) o["dotted"] = true;
        ops.push_back(std::move(o));
    }
    return {{"width", width}, {"height", height}, {"background", background}, {"ops", ops}};
}

std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

json messages_of(const RecordingUi& ui) {
    json m = json::array();
    for (const auto& msg : ui.messages()) m.push_back(msg.text);
    return m;
}

// The width and height of a text in the sans-serif face of the page, in twips, as the file canvas
// measures its texts: the plots thin their labels and wrap their captions by them, so the page
// draws the picture `clearance plot` writes. Where there is no browser canvas (under Node) nothing
// is measured, and the plots keep their designed places.
EM_JS(double, page_text_extent, (const char* text, double size, int bold, int height), {
    if (typeof OffscreenCanvas === "undefined") return 0;
    if (!Module.measuring) Module.measuring = new OffscreenCanvas(1, 1).getContext("2d");
    const c = Module.measuring;
    c.font = (bold ? "bold " : "") + size + "px sans-serif";
    const m = c.measureText(height ? "Xg" : UTF8ToString(text));
    return height ? m.fontBoundingBoxAscent + m.fontBoundingBoxDescent : m.width;
});

class MeasuringCanvas : public RecordingCanvas {
public:
    double text_width(const std::string& utf8) const override {
        return page_text_extent(utf8.c_str(), size(), font_bold(), 0);
    }
    double text_height() const override { return page_text_extent("", size(), font_bold(), 1); }

private:
    // One point is 20 twips.
    double size() const { return (font_points() > 0 ? font_points() : 8.25) * 20; }
};

// One plot after a run of method ("none" for the data only), as `clearance plot` draws it.
std::string plot_recording(const std::string& file, const PageSettings& settings, const std::string& method,
                           const std::string& kind, const std::string& animal) {
    auto session = std::make_unique<Session>();
    RecordingUi ui;
    std::ostringstream ignored;
    if (cli::prepare_session(*session, ui, session_options(file, settings)) != 0)
        return dump({{"ok", false}, {"messages", json::array({"the file could not be read"})}});
    if (method != "none") cli::method_cli_for(method).run(*session, ui);
    cli::Drawing d;
    const bool drawn = cli::prepare_plot_kind(*session, ui, kind, animal.empty() ? std::nullopt : std::optional(animal), d);
    json out = {{"ok", drawn}, {"title", d.title}};
    if (drawn) {
        MeasuringCanvas canvas;
        d.draw(canvas);
        out["picture"] = recording_json(canvas, d.width, d.height, d.background);
    }
    out["messages"] = messages_of(ui);
    return dump(out);
}

// The study report: its pages as text in order, where its pictures go, and the pictures.
std::string study_report(const std::string& file, const PageSettings& settings, double now) {
    auto session = std::make_unique<Session>();
    RecordingUi ui;
    if (cli::prepare_session(*session, ui, session_options(file, settings)) != 0)
        return dump({{"ok", false}, {"messages", json::array({"the file could not be read"})}});
    const StudyReport report = run_study(*session, file, static_cast<std::time_t>(now));
    json pages = json::array();
    for (const PrintDocument& page : study_report_pages(report)) pages.push_back(render_text(page));
    json pictures = json::array();
    for (const auto& [caption, picture] : report.pictures) {
        MeasuringCanvas canvas;
        picture.draw(canvas);
        json p = recording_json(canvas, picture.width, picture.height, picture.background);
        p["caption"] = caption;
        pictures.push_back(std::move(p));
    }
    // The PDF has identity, table and results first, then the plots, then the details behind them.
    return dump({{"ok", true},
                 {"title", study_report_title},
                 {"fileName", report.input.file_name},
                 {"program", report.input.program},
                 {"pages", pages},
                 {"picturesAfterPage", 3},
                 {"pictures", pictures},
                 {"messages", messages_of(ui)}});
}

// The milliseconds one analysis of the file takes, as the command's batch spends them on each file
// (read it, apply the settings, run, write the text), averaged over runs: the figure the page is
// measured by against the native command.
double time_analysis(const std::string& file, const PageSettings& settings, const std::string& method, int runs) {
    const double start = emscripten_get_now();
    std::size_t printed = 0;
    for (int i = 0; i < runs; ++i) {
        auto session = std::make_unique<Session>();
        RecordingUi ui;
        if (cli::prepare_session(*session, ui, session_options(file, settings)) != 0) return -1;
        const Method m = method_of_key(method);
        const cli::RunRecord r = cli::run_method_command(*session, m);
        printed += cli::analysis_text(*session, r, cli::method_cli_for(method), m).size();
    }
    return printed > 0 ? (emscripten_get_now() - start) / runs : -1;
}

}  // namespace

EMSCRIPTEN_BINDINGS(clearance_page) {
    using namespace emscripten;
    value_object<PageSettings>("PageSettings")
        .field("confidence", &PageSettings::confidence)
        .field("tank", &PageSettings::tank)
        .field("tmax", &PageSettings::tmax)
        .field("mrl", &PageSettings::mrl)
        .field("loq", &PageSettings::loq)
        .field("monotonic", &PageSettings::monotonic)
        .field("lognormal", &PageSettings::lognormal)
        .field("fits", &PageSettings::fits)
        .field("factor", &PageSettings::factor);
    function("plotRecording", &plot_recording);
    function("studyReport", &study_report);
    function("timeAnalysis", &time_analysis);
}
