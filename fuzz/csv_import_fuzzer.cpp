// Residue tables: the importer must refuse or accept any bytes without a fault. What it accepts
// is within the dataset's limits, is what its .zev bytes read back as, and exported and imported
// again gives the same file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "dataset/csv_export.h"
#include "dataset/csv_import.h"
#include "dataset/zev_file.h"

namespace {

std::string problem_of(const std::string& text) {
    using namespace clearance;
    const CsvImport in = import_csv(text);
    if (!in.ok) {
        if (in.reason.empty()) return "a refusal without a reason";
        if (in.dataset || !in.zev_bytes.empty()) return "a refusal that still produced a dataset";
        return "";
    }
    const Dataset& ds = *in.dataset;
    if (ds.ntot < 3 || ds.ntot > 50) return "ntot outside 3..50";
    if (static_cast<int>(in.animal_labels.size()) != ds.ntot) return "labels and animals disagree";
    for (int a = 1; a <= ds.ntot; ++a) {
        if (ds.n_samples(a) < 3 || ds.n_samples(a) > 50) return "n_samples outside 3..50";
        for (int s = 1; s <= ds.n_samples(a); ++s) {
            if (ds.n_repl(a, s) < 1 || ds.n_repl(a, s) > ds.repl) return "n_repl outside 1..repl";
            if (s > 1 && ds.sample_time(a, s, 1) < ds.sample_time(a, s - 1, 1)) return "times out of order";
            for (int r = 1; r <= ds.n_repl(a, s); ++r)
                if (!(ds.sample_conc(a, s, r) > 0) || !(ds.sample_time(a, s, r) > 0)) return "a value not above 0";
        }
    }
    auto back = std::make_unique<Dataset>();
    if (!parse_dataset(in.zev_bytes, *back).ok) return "the .zev bytes do not read back";
    const CsvImport again = import_csv(format_csv(ds));
    if (!again.ok) return "the exported table is refused: " + again.reason;
    if (again.zev_bytes != in.zev_bytes) return "export and import change the file";
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = problem_of(std::string(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
