// Prints the Total Analysis of a .zev file through the library, without windows or a Session.
#include <iostream>

#include "api/analysis.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const clearance::DatasetFile file = clearance::read_dataset_file(argv[1]);
    if (!file.dataset) return std::cerr << file.reason << "\n", 3;
    const auto r = clearance::analyze(*file.dataset, clearance::AnalysisOptions{});
    for (int row = 1; row <= 4; ++row, std::cout << "\n")
        for (int col = 1; col <= 4; ++col)
            std::cout << clearance::total_cell_text(r->total.at(row, col), r->scpm.record.scpm_last_unsafe_time) << "\t";
}
