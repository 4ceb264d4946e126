#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/data_units.h"
#include "model/dataset.h"

namespace clearance {

// Header fields of a residue table: the "# key: value" lines above its header row, or values given
// beside the table (command-line options, the import dialog's boxes). Keys: exp_no, date, species,
// mrl, loq, cv, repl; case-insensitive, a blank or a hyphen may stand for the underscore.
struct CsvHeaderFields {
    std::optional<std::string> exp_no;
    std::optional<std::string> exp_date;
    std::optional<std::string> species;
    std::optional<double> mrl;
    std::optional<double> loq;
    std::optional<double> cv_method;
    std::optional<int> repl;
};

enum class CsvLayout {
    unknown,
    long_rows,     // one row per replicate: animal, time, concentration, optionally replicate
    wide_columns,  // time first, then one column per animal and replicate
};

// What an empty cell means. An empty cell is neither a measurement nor a "<LOQ" mark, so it is
// refused until the user says: below the LOQ (half the LOQ, as the entry dialogs store a blank
// after their question) or not taken (left out, as "*").
enum class EmptyCells { refuse, censored, not_taken };

// "long (one row per replicate)" or "wide (one column per animal)".
std::string csv_layout_name(CsvLayout layout);

// A table turned into a dataset, or the first problem found. On success the dataset is the one
// that opening the saved .zev file gives: it is rendered with the file writer and read back, so
// its derived fields and n_milkings are the reader's own.
struct CsvImport {
    bool ok = false;
    std::string reason;  // "line 7, column 3: ..." on failure
    int line = 0;        // 1-based line of the problem; 0 when it is not on a line (a missing MRL)
    int column = 0;      // 1-based column, 0 when the problem is the line as a whole

    CsvLayout layout = CsvLayout::unknown;
    char separator = 0;              // ',', ';' or '\t' once the header row was read
    CsvHeaderFields file_fields;     // what the "# key: value" lines held, also after a failure
    int censored_replaced = 0;       // censored marks such as "<LOQ" or "ND", stored as half the LOQ
    // Empty concentration cells, also after a refusal: how many, and the first one's place.
    int empty_cells = 0;
    int first_empty_line = 0;
    int first_empty_column = 0;
    // Units the header row named in parentheses or brackets: {"time", "h"}, {"concentration", "µg/kg"}.
    std::vector<std::pair<std::string, std::string>> units;
    std::vector<std::string> animal_labels;  // the file's name of animal a at index a - 1
    // The same as the study's units, for the reports: hours or milkings, and the concentration's.
    DataUnits data_units;

    std::shared_ptr<const Dataset> dataset;  // set on success
    std::string zev_bytes;                   // the .zev file contents of that dataset
    // replaced[a][s][r] (1-based, slot 0 unused): 1 when the replicate was a censored mark in the
    // table, 2 when it was an empty cell read as below the LOQ.
    std::vector<std::vector<std::vector<char>>> replaced;

    bool was_replaced(int a, int s, int r) const;  // a censored mark
    bool was_empty(int a, int s, int r) const;     // an empty cell (EmptyCells::censored)
};

// Reads a residue table (CSV from a file, or a block pasted from a spreadsheet). Separator comma,
// semicolon or tab, taken from the header row; a decimal point or comma; quoted fields; UTF-8 with
// or without a byte order mark, UTF-16 LE or BE with one (a spreadsheet's "Unicode text"); CR LF,
// LF or CR line ends. Text that is not UTF-8 is read as Windows-1252. A header cell may carry its
// unit in parentheses ("Time (h)"). Values in `given` replace the file's header lines.
// Nothing the table does not hold is made up. Every problem is refused with its line and column:
// a row with fewer or more cells than the header row, an animal or animal column without any
// value, two rows of one time (wide) or one replicate given twice (long), a header line repeated
// with another value, a control character in a cell, a table that ends inside a quoted field or
// after a separator, and empty cells unless `empty` says what they mean. A table that imports has
// 3 to 50 animals, each with 3 to 50 samples of 1 to 3 replicates at rising times above 0, and
// concentrations above 0.
CsvImport import_csv(std::string_view text, const CsvHeaderFields& given = {},
                     EmptyCells empty = EmptyCells::refuse);

// "2 censored cells set to half the LOQ", then what became of the empty cells ("3 empty cells read
// as below the LOQ" or "left out as not taken") and the units the header row named ("units: time
// h, concentration µg/kg"), joined by "; ". For the summaries of the import command and dialog.
std::string import_counts_text(const CsvImport& in);

// Reads a table file whole, refusing a folder or a file larger than any residue table could be.
// Returns false and sets reason when it cannot be read.
bool read_table_file(const std::string& path, std::string& text, std::string& reason);

}  // namespace clearance
