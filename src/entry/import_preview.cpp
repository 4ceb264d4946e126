#include "entry/import_preview.h"

#include <cmath>

#include "text/number_format.h"
#include "text/number_reader.h"

namespace clearance {
namespace {

bool blank(const std::string& t) { return t.find_first_not_of(" \t") == std::string::npos; }

// A typed limit as the general parameters dialog reads it: the leading number, a comma taken as the
// decimal point. A text too large for a number gives no usable value, which the checks refuse.
std::optional<double> typed_number(const std::string& text) {
    if (blank(text)) return std::nullopt;
    const ParsedNumber p = parse_number_checked(text);
    return p.finite ? p.value : 0;
}

std::optional<std::string> typed_text(const std::string& text) {
    if (blank(text)) return std::nullopt;
    return text;
}

CsvHeaderFields given_fields(const ImportBoxes& b) {
    CsvHeaderFields f;
    f.exp_no = typed_text(b.exp_no);
    f.exp_date = typed_text(b.date);
    f.species = typed_text(b.species);
    f.mrl = typed_number(b.mrl);
    f.loq = typed_number(b.loq);
    f.cv_method = typed_number(b.cv);
    return f;
}

std::string separator_name(char c) {
    switch (c) {
        case ',': return "comma";
        case ';': return "semicolon";
        case '\t': return "tab";
    }
    return "none";
}

const char* replicate_mode(int repl) { return repl == 1 ? "single" : repl == 2 ? "duplicate" : "triplicate"; }

}  // namespace

ImportPreview preview_import(const std::string& text, const ImportBoxes& boxes) {
    ImportPreview p;
    p.import = import_csv(text, given_fields(boxes));
    const CsvImport& in = p.import;
    if (!in.ok) {
        p.summary = in.reason;
        return p;
    }
    const Dataset& ds = *in.dataset;
    p.replicate_columns = ds.repl;
    p.summary = "layout " + csv_layout_name(in.layout) + ", " + separator_name(in.separator) + " separated; " +
                std::to_string(ds.ntot) + " animals, up to " + std::to_string(ds.n_milkings) + " milkings, " +
                replicate_mode(ds.repl) + "; " + std::to_string(in.censored_replaced) +
                (in.censored_replaced == 1 ? " censored cell" : " censored cells") + " set to half the LOQ";
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s) {
            PreviewRow row;
            row.animal = in.animal_labels[a - 1];
            row.animal_no = a;
            row.sample = s;
            row.time = plain_number(ds.time_of_sample(a, s));
            for (int r = 1; r <= ds.n_repl(a, s); ++r)
                row.replicates.push_back(
                    {plain_number(ds.sample_conc(a, s, r)), ds.censored(a, s, r) == 1, in.was_replaced(a, s, r)});
            p.rows.push_back(std::move(row));
        }
    return p;
}

ImportBoxes boxes_from_table(const CsvHeaderFields& f) {
    ImportBoxes b;
    b.exp_no = f.exp_no.value_or("");
    b.date = f.exp_date.value_or("");
    b.species = f.species.value_or("");
    if (f.mrl) b.mrl = plain_number(*f.mrl);
    if (f.loq) b.loq = plain_number(*f.loq);
    if (f.cv_method) b.cv = plain_number(*f.cv_method);
    return b;
}

std::string import_save_problem(const ImportPreview& preview, const ImportBoxes& boxes) {
    const CsvHeaderFields f = given_fields(boxes);
    if (f.mrl && !(*f.mrl > 0)) return "MRL must be >0!!!";
    if (f.loq && !(*f.loq > 0)) return "LOQ must be >0!!!";
    if (f.cv_method && *f.cv_method == 0)
        return "CVMethod must be >0 or -1(in case of duplicate of triplicate samples)!!!";
    if (!preview.import.ok) return preview.import.reason;
    return "";
}

}  // namespace clearance
