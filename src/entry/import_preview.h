#pragma once

#include <string>
#include <vector>

#include "dataset/csv_import.h"

namespace clearance {

// The header boxes of the import dialog. An empty box gives no value, so the table's own
// "# key: value" line counts; a typed box replaces it.
struct ImportBoxes {
    std::string exp_no;   // "Exp No:"
    std::string date;     // "Date:"
    std::string species;  // "Species:"
    std::string mrl;      // "MRL:"
    std::string loq;      // "LOQ:"
    std::string cv;       // "CVmeth:"
};

// One line of the preview grid: a sample of an animal with its replicates.
struct PreviewCell {
    std::string text;        // the value as the dataset holds it
    bool below_loq = false;  // censored: below the LOQ, so it enters the mean as the LOQ
    bool replaced = false;   // the table held a censored mark here, stored as half the LOQ
    bool empty = false;      // the table's cell is empty: what it means is asked on saving
};
struct PreviewRow {
    std::string animal;  // the table's name of the animal
    int animal_no = 0;   // its number in the dataset
    int sample = 0;
    std::string time;
    std::vector<PreviewCell> replicates;
};

struct ImportPreview {
    CsvImport import;
    std::string summary;  // what was understood, or the reason the table is refused
    std::vector<PreviewRow> rows;
    int replicate_columns = 0;
};

// The table read with the boxes' values; the preview of what the dataset will hold. Empty cells are
// shown where they are, marked, until the question on saving says what they mean.
ImportPreview preview_import(const std::string& text, const ImportBoxes& boxes);

// The table read again once the question about its empty cells is answered: yes below the LOQ,
// no not taken.
ImportPreview preview_with_empty_cells(const std::string& text, const ImportBoxes& boxes, EmptyCells empty);

// The question asked on saving a table with empty cells; Yes reads them as below the LOQ.
std::string empty_cells_question(const CsvImport& in);

// A header value the table's "# key:" line gives and a typed box gives otherwise.
struct HeaderConflict {
    std::string caption;  // "MRL", "LOQ", "CVmeth"
    std::string file_text;
    std::string typed_text;
};
// The conflicts between the table's MRL, LOQ and CV lines and the boxes the user typed into
// (typed holds those boxes, the others blank).
std::vector<HeaderConflict> header_conflicts(const CsvHeaderFields& file, const ImportBoxes& typed);
// "the file gives MRL 40, the box holds 50: keep the file's value?" with what Yes and No do.
std::string header_conflict_question(const HeaderConflict& c);

// The box texts that the table's header lines suggest, for boxes the user has not typed into.
ImportBoxes boxes_from_table(const CsvHeaderFields& fields);

// "Save Dataset": the general parameters dialog's checks of the typed MRL, LOQ and CV with its
// messages, then the table's own problem. "" when the dataset can be saved.
std::string import_save_problem(const ImportPreview& preview, const ImportBoxes& boxes);

}  // namespace clearance
