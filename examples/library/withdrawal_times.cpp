// Prints the withdrawal times of a .zev study at 95 % and 99 %, and its Total Analysis, through the
// Clearance library: no windows, no program state.
//   withdrawal_times study.zev
#include <clearance/clearance.h>

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: withdrawal_times study.zev\n";
        return 2;
    }
    const clearance::DatasetRead study = clearance::read_zev(argv[1]);
    if (!study) {
        std::cerr << study.error << "\n";
        return 3;
    }
    std::cout << "clearance " << clearance::version() << "\n";
    for (const clearance::Confidence c : {clearance::Confidence::p95, clearance::Confidence::p99}) {
        const clearance::AnalysisResult r =
            clearance::analyze(*study.dataset, {.method = clearance::Method::ttsc, .confidence = c});
        std::cout << "TTSC " << static_cast<int>(c) << "%: " << r.text << "\n";
    }
    const clearance::AnalysisResult total = clearance::analyze(*study.dataset);
    if (!total.total) {
        std::cerr << total.outcome.message << "\n";
        return 1;
    }
    for (const clearance::Variant v : clearance::all_variants) {
        for (const clearance::Method m : clearance::total_methods)
            std::cout << clearance::total_cell_text(*total.total, v, m) << "\t";
        std::cout << "\n";
    }
}
