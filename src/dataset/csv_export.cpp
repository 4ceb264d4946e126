/*
 * Writes a dataset as a CSV table in memory and hands the finished text to replace_file. Numbers
 * go through one formatter that keeps their exact value, and header texts are flattened to one
 * line so that each stays within its comment line.
 */
#include "dataset/csv_export.h"

#include <charconv>
#include <cmath>

#include "text/decimal_chars.h"

namespace clearance {
namespace {

// Shortest text that reads back to exactly this double.
std::string exact_number(double v) {
    char buf[64];
    return std::string(buf, shortest_to_chars(buf, v));
}

// Header texts are single lines; a line break would end the "# key: value" line early.
std::string one_line(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace

std::string format_csv(const Dataset& ds) {
    std::string out;
    out += "# exp_no: " + one_line(ds.exp_no) + "\n";
    out += "# date: " + one_line(ds.exp_date) + "\n";
    out += "# species: " + one_line(ds.species) + "\n";
    out += "# mrl: " + exact_number(ds.mrl) + "\n";
    out += "# loq: " + exact_number(ds.loq) + "\n";
    out += "# cv: " + exact_number(ds.cv_method) + "\n";
    out += "# repl: " + std::to_string(ds.repl) + "\n";
    out += "animal,time,replicate,concentration\n";
    // Indices start at 1, and the animal's index serves as its label. The time is repeated on
    // every replicate row, so a sample with 3 replicates gives three rows that differ in replicate
    // number and concentration.
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s)
            for (int r = 1; r <= ds.n_repl(a, s); ++r)
                out += std::to_string(a) + "," + exact_number(ds.sample_time(a, s, r)) + "," + std::to_string(r) +
                       "," + exact_number(ds.sample_conc(a, s, r)) + "\n";
    return out;
}

ReplaceResult export_csv(const Dataset& ds, const std::string& path) { return replace_file(path, format_csv(ds)); }

}  // namespace clearance
