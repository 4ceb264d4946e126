// Residue tables: the importer must refuse or accept any bytes without a fault, whatever empty
// cells are said to mean. A refusal names its line when it has one. What it accepts is within the
// dataset's limits, has one sample per time (rising times, so no two rows of one time), holds an
// empty cell only where the user said it is below the LOQ, is what its .zev bytes read back as,
// and exported and imported again gives the same file. A table without empty cells reads the same
// whatever they are said to mean.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "dataset/csv_export.h"
#include "dataset/csv_import.h"
#include "dataset/zev_file.h"

namespace {

std::string problem_of(const std::string& text, clearance::EmptyCells empty) {
    using namespace clearance;
    const CsvImport in = import_csv(text, {}, empty);
    if (!in.ok) {
        if (in.reason.empty()) return "a refusal without a reason";
        if (in.dataset || !in.zev_bytes.empty()) return "a refusal that still produced a dataset";
        if (in.line > 0 && in.reason.rfind("line " + std::to_string(in.line), 0) != 0)
            return "a refusal that does not start with its line";
        return "";
    }
    if (empty == EmptyCells::refuse && in.empty_cells != 0) return "empty cells accepted without a choice";
    const Dataset& ds = *in.dataset;
    if (ds.ntot < 3 || ds.ntot > 50) return "ntot outside 3..50";
    if (static_cast<int>(in.animal_labels.size()) != ds.ntot) return "labels and animals disagree";
    for (int a = 1; a <= ds.ntot; ++a) {
        if (ds.n_samples(a) < 3 || ds.n_samples(a) > 50) return "n_samples outside 3..50";
        for (int s = 1; s <= ds.n_samples(a); ++s) {
            if (ds.n_repl(a, s) < 1 || ds.n_repl(a, s) > ds.repl) return "n_repl outside 1..repl";
            if (s > 1 && !(ds.sample_time(a, s, 1) > ds.sample_time(a, s - 1, 1)))
                return "two samples of an animal at one time, or times out of order";
            for (int r = 1; r <= ds.n_repl(a, s); ++r) {
                if (!(ds.sample_conc(a, s, r) > 0) || !(ds.sample_time(a, s, r) > 0)) return "a value not above 0";
                if (in.was_empty(a, s, r) && empty != EmptyCells::censored) return "an empty cell kept unasked";
            }
        }
    }
    auto back = std::make_unique<Dataset>();
    if (!parse_dataset(in.zev_bytes, *back).ok) return "the .zev bytes do not read back";
    const CsvImport again = import_csv(format_csv(ds));
    if (!again.ok) return "the exported table is refused: " + again.reason;
    if (again.zev_bytes != in.zev_bytes) return "export and import change the file";
    if (empty == EmptyCells::refuse)
        for (const EmptyCells other : {EmptyCells::censored, EmptyCells::not_taken}) {
            const CsvImport same = import_csv(text, {}, other);
            if (!same.ok || same.zev_bytes != in.zev_bytes) return "a table without empty cells reads otherwise";
        }
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const clearance::EmptyCells empty :
         {clearance::EmptyCells::refuse, clearance::EmptyCells::censored, clearance::EmptyCells::not_taken}) {
        const std::string problem = problem_of(text, empty);
        if (!problem.empty()) {
            std::fprintf(stderr, "invariant broken: %s\n", problem.c_str());
            std::abort();
        }
    }
    return 0;
}
