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

// The table read with the boxes' values; the preview of what the dataset will hold.
ImportPreview preview_import(const std::string& text, const ImportBoxes& boxes);

// The box texts that the table's header lines suggest, for boxes the user has not typed into.
ImportBoxes boxes_from_table(const CsvHeaderFields& fields);

// "Save Dataset": the general parameters dialog's checks of the typed MRL, LOQ and CV with its
// messages, then the table's own problem. "" when the dataset can be saved.
std::string import_save_problem(const ImportPreview& preview, const ImportBoxes& boxes);

}  // namespace clearance
