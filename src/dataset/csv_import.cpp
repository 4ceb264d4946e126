/*
 * Turns a residue table into a dataset and the bytes of its .zev file, or into one refusal that
 * names the place of the problem. The input is decoded to UTF-8, the # lines are read, the
 * separator is chosen from the header row, libcsv splits the rows, and the column names select the
 * long or the wide reader. Both readers feed a Builder, which enforces the rules for times,
 * replicates and empty cells. A broken rule throws a Refusal that import_csv catches, so the steps
 * between need no error codes.
 */
#include "dataset/csv_import.h"
#include "dataset/header_units.h"

#include <csv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "dataset/cp1252.h"
#include "dataset/zev_file.h"
#include "model/dataset_limits.h"
#include "text/decimal_chars.h"
#include "text/number_format.h"

namespace clearance {
namespace {

using L = DatasetLimits;

// A table of the largest dataset (50 animals, 50 milkings, 3 replicates) in the long layout is
// well under a megabyte; anything far larger is not a residue table.
constexpr std::size_t max_table_bytes = 16u << 20;
// These lower limits can be checked only after the whole table is read, unlike the upper limits,
// which the Builder enforces as soon as an entry would exceed them.
constexpr int min_animals = 3;
constexpr int min_samples = 3;

struct Refusal {
    int line;
    int column;
    std::string reason;
};

// Being noreturn, it lets callers use a checked value right after the test, as in "if (!v)
// refuse(...)" followed by *v.
[[noreturn]] void refuse(int line, int column, std::string reason) { throw Refusal{line, column, std::move(reason)}; }

std::string trim(std::string_view t) {
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = t.size();
    while (b < e && blank(t[b])) ++b;
    while (e > b && blank(t[e - 1])) --e;
    return std::string(t.substr(b, e - b));
}

std::string lower(std::string t) {
    // The cast to unsigned char is required, since std::tolower is undefined for negative values,
    // which non-ASCII bytes can be.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

std::string within_quotes(const std::string& t) { return "\"" + t + "\""; }

// Checks lead bytes and the number and form of the bytes after them. decoded_text uses the answer
// to choose between UTF-8 and Windows-1252.
bool valid_utf8(std::string_view t) {
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        // The leading bits give the number of bytes that follow: 0xE2 >> 4 is 0xE, so two more are
        // expected. A byte that fits no pattern, such as a stray 0x80, gives -1.
        const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The last byte of the sequence, i + more, must lie inside the text. With two bytes left,
        // a lead byte that needs two more fails, because i + 2 equals the size.
        if (more < 0 || i + more >= t.size() + (more == 0)) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(t[i + k]) >> 6) != 0x2) return false;
        i += more + 1;
    }
    return true;
}

// UTF-16 with its byte order mark, as spreadsheets save "Unicode text", turned into UTF-8.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
    // Each UTF-16 unit takes two bytes, so an odd length means a cut file; this also keeps unit()
    // from reading past the end.
    if (bytes.size() % 2 != 0) refuse(0, 0, "the table is UTF-16 text, but it ends inside a character");
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) {
        const auto hi = static_cast<unsigned char>(bytes[big_endian ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(bytes[big_endian ? i + 1 : i]);
        return static_cast<std::uint32_t>(hi << 8 | lo);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t cp = unit(i);
        // A high surrogate must be followed directly by a low one, and the two form one character:
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i then skips
        // the second unit.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 2 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Reached by a low surrogate without its partner before it, or a high one without its
            // partner after it.
            refuse(0, 0, "the table is UTF-16 text, but it holds half of a character pair");
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// The table as UTF-8 with LF line ends, whatever a spreadsheet or an old Mac editor saved.
std::string decoded_text(std::string_view input) {
    std::string text;
    // The byte order mark decides first, because UTF-16 bytes would otherwise be taken for 8-bit
    // text. The mark itself is cut off, or it would become part of the first line.
    if (input.substr(0, 2) == "\xFF\xFE") text = utf16_to_utf8(input.substr(2), false);
    else if (input.substr(0, 2) == "\xFE\xFF") text = utf16_to_utf8(input.substr(2), true);
    else {
        text.assign(input);
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        // The choice holds for the whole text: one invalid sequence makes every byte be read as
        // Windows-1252.
        if (!valid_utf8(text)) text = cp1252_to_utf8(text);
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // CR LF counts as one line end. If both were converted, every line would be doubled
            // and the line numbers in messages would be wrong.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The first control character of a UTF-8 text (tab aside, which separates or pads), as "U+0000",
// or "" when there is none: such a character is invisible in a preview, so it is named instead.
// A header text line may keep the C1 characters that stand for the bytes Windows-1252 leaves
// undefined (a .zev header can hold them and its export keeps them); a cell may not.
std::string control_character(std::string_view t, bool c1_too = true) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        // 0xFFFF stands for "nothing found at this position"; the characters looked for all lie at
        // or below 0x9F, so it cannot clash with one.
        std::uint32_t cp = 0xFFFF;
        if (c < 0x20 && c != '\t') cp = c;
        else if (c == 0x7F) cp = c;
        else if (c1_too && c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) <= 0x9F)
            cp = static_cast<unsigned char>(t[i + 1]);  // U+0080..U+009F
        if (cp != 0xFFFF) {
            char name[8];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
            return name;
        }
    }
    return "";
}

// ---------------------------------------------------------------- numbers and cells

// Numbers are written with 15 significant digits in a .zev file; a value beyond this one would
// not read back, so the writer refuses it and so does the table.
constexpr double largest_written = 1.79769313486231e308;

// A cell that is a number and nothing else: optional sign, digits with a decimal point or a decimal
// comma, optional exponent. "1,5" and "1.5" are both 1.5; "1.234,5", "12 h" and "inf" are not numbers.
std::optional<double> strict_number(const std::string& cell) {
    std::string t = trim(cell);
    if (t.empty()) return std::nullopt;
    // A comma is accepted as the decimal sign only if it is alone: "1,5" becomes "1.5", while
    // "1.234,5" and "1,234,567" are refused because their meaning would have to be guessed.
    if (t.find(',') != std::string::npos) {
        if (t.find('.') != std::string::npos || std::count(t.begin(), t.end(), ',') > 1) return std::nullopt;
        std::replace(t.begin(), t.end(), ',', '.');
    }
    std::size_t start = 0;
    if (t[0] == '+') start = 1;
    // Limiting the characters before parsing keeps out words such as "inf" and "nan", which a
    // floating-point parser may accept.
    for (std::size_t i = start; i < t.size(); ++i) {
        const char c = t[i];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '-' ||
              c == '+'))
            return std::nullopt;
    }
    if (start < t.size() && t[start] == '.' && t.size() == start + 1) return std::nullopt;
    double v = 0;
    const char* first = t.data() + start;
    const char* last = t.data() + t.size();
    auto [ptr, ec] = decimal_from_chars(first, last, v);
    // The whole cell must be consumed: in "1-2" the parser stops at the minus, so the cell is not
    // a number.
    if (ptr != last) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double reads as 0 (refused as not above 0), too large as infinite.
        const std::size_t e = t.find_first_of("eE");
        // With an exponent its sign decides: "1e-400" is tiny and "1e400" is huge. Without one,
        // the first digit other than 0 is compared with the position of the point: if it comes
        // after the point, the value is tiny; a long row of digits without a point is huge.
        const bool tiny = e != std::string::npos ? e + 1 < t.size() && t[e + 1] == '-'
                                                 : t.find_first_not_of("0.", start) > t.find('.', start);
        return tiny ? 0.0 : HUGE_VAL;
    }
    if (ec != std::errc()) return std::nullopt;
    return v;
}

// Marks a laboratory writes for a result below the limit of quantification.
bool censored_mark(const std::string& cell) {
    // Case and surrounding blanks do not matter, so "ND" and " <LOQ " are both marks.
    const std::string t = lower(trim(cell));
    if (t == "nd" || t == "blq" || t == "loq" || t == "<loq") return true;
    // An empty cell passes this test without harm, since t[0] of an empty std::string is the null
    // character. The number after "<" has to be readable but is not compared with the LOQ: "<5"
    // and "< 0,5" are both marks, while a lone "<" is not.
    if (t[0] == '<') {
        const std::string rest = trim(t.substr(1));
        return rest == "loq" || strict_number(rest).has_value();
    }
    return false;
}

// The star says that no sample was taken. Builder::add drops such a cell, whereas a censored mark
// produces a replicate.
bool missing_mark(const std::string& cell) { return trim(cell) == "*"; }
bool empty_cell(const std::string& cell) { return trim(cell).empty(); }

std::string cell_text(const std::string& cell) {
    std::string t = trim(cell);
    // Keeps a long cell from flooding the message; the limit counts bytes, not characters.
    if (t.size() > 40) t = t.substr(0, 40) + "...";
    return within_quotes(t);
}

// ---------------------------------------------------------------- header lines

std::string field_key(std::string key) {
    // Spelling variants meet in one key: "Exp No", "exp-no" and "EXP_NO" all become "exp_no".
    key = lower(trim(key));
    for (char& c : key)
        if (c == ' ' || c == '-') c = '_';
    return key;
}

// Checks the form and size but not the sign, because -1 is a permitted CV. That MRL and LOQ are
// above 0 is tested in import_into, once the values given beside the table have been merged in.
double header_number(const std::string& value, int line, const std::string& key) {
    std::optional<double> v = strict_number(value);
    if (!v) refuse(line, 0, key + " " + cell_text(value) + " is not a number");
    if (!std::isfinite(*v) || std::fabs(*v) > largest_written) refuse(line, 0, key + " " + cell_text(value) + " is too large");
    return *v;
}

// Where each header field was first given and with what value, so that a second line with another
// value is refused instead of one of them silently winning.
struct HeaderSeen {
    std::map<std::string, std::pair<int, std::string>> first;  // canonical key -> line, value as given
};

template <class T>
void set_once(std::optional<T>& field, T value, const std::string& key, const std::string& text, int line,
              HeaderSeen& seen) {
    auto it = seen.first.find(key);
    if (it != seen.first.end()) {
        // The converted values are compared, not the texts, so "# loq: 0.5" followed by "# loq:
        // 0,5" is accepted as a repetition.
        if (field && *field == value) return;
        refuse(line, 0,
               key + " " + cell_text(text) + " differs from " + key + " " + cell_text(it->second.second) +
                   " on line " + std::to_string(it->second.first) + "; a header value is given once");
    }
    // The text is kept as written, along with its line, so that a later conflict can quote both.
    seen.first[key] = {line, text};
    field = std::move(value);
}

// "# key: value"; other comment lines are left alone.
void read_header_line(const std::string& line_text, int line, CsvHeaderFields& f, HeaderSeen& seen) {
    if (const std::string c = control_character(line_text, false); !c.empty())
        refuse(line, 0, "the line holds the control character " + c);
    std::string body = trim(line_text);
    // Drops the leading "#", which import_into has already checked is there.
    body = trim(body.substr(1));
    // The first colon splits the line, so a value may itself contain colons, as a time of day
    // does.
    const std::size_t colon = body.find(':');
    if (colon == std::string::npos) return;
    const std::string key = field_key(body.substr(0, colon));
    const std::string value = trim(body.substr(colon + 1));
    if (key == "exp_no" || key == "expno" || key == "experiment") set_once(f.exp_no, value, "exp_no", value, line, seen);
    else if (key == "date" || key == "exp_date") set_once(f.exp_date, value, "date", value, line, seen);
    else if (key == "species") set_once(f.species, value, "species", value, line, seen);
    else if (key == "mrl") set_once(f.mrl, header_number(value, line, "mrl"), "mrl", value, line, seen);
    else if (key == "loq") set_once(f.loq, header_number(value, line, "loq"), "loq", value, line, seen);
    else if (key == "cv" || key == "cv_method" || key == "cvmeth")
        set_once(f.cv_method, header_number(value, line, "cv"), "cv", value, line, seen);
    else if (key == "repl" || key == "replicates") {
        // Read as a number first, so that "2.0" is accepted as 2 while "2.5" is refused by the
        // comparison with its floor.
        const double r = header_number(value, line, "repl");
        if (r != std::floor(r) || r < 1 || r > L::max_replicates)
            refuse(line, 0, "repl " + cell_text(value) + " is not 1, 2 or 3");
        set_once(f.repl, static_cast<int>(r), "repl", value, line, seen);
    }
}

// ---------------------------------------------------------------- records (libcsv)

struct Record {
    int line = 0;
    std::vector<std::string> fields;
};

// State shared by the two libcsv callbacks, which receive it as their user pointer. parse_records
// sets line before each piece it feeds, and the callbacks gather fields in current until the row
// ends.
struct Collector {
    std::vector<Record> records;
    Record current;
    bool in_record = false;
    int line = 0;  // the physical line being fed
};

// Called by libcsv when a field is complete. The first field of a row opens the record and fixes
// its line number, so a row whose later quoted field spans several lines is still reported where
// it began.
void on_field(void* data, std::size_t len, void* user) {
    auto* c = static_cast<Collector*>(user);
    if (!c->in_record) {
        c->current = Record{c->line, {}};
        c->in_record = true;
    }
    // The explicit length matters because a field may contain a null byte, which the later check
    // for control characters has to see.
    c->current.fields.emplace_back(data ? static_cast<const char*>(data) : "", data ? len : 0);
}

void on_record(int, void* user) {
    auto* c = static_cast<Collector*>(user);
    // A row end without any field leaves no record behind.
    if (!c->in_record) return;
    // The record is moved out, so current is reset before the next row uses it.
    c->records.push_back(std::move(c->current));
    c->current = Record{};
    c->in_record = false;
}

// libcsv trims what this function calls a space around fields. In a tab-separated table the tab
// must not count as one, or the separators themselves would be trimmed.
int space_only(unsigned char c) { return c == ' '; }
int space_or_tab(unsigned char c) { return c == ' ' || c == '\t'; }

// The separator is the one of tab, semicolon and comma that the header row holds most often
// outside quotes; spreadsheets in locales with a decimal comma write semicolons.
char detect_separator(std::string_view header_line, int line) {
    int tabs = 0, semis = 0, commas = 0;
    bool in_quotes = false;
    for (char c : header_line) {
        // A doubled quote inside a quoted name toggles twice and so leaves the state as it was.
        if (c == '"') in_quotes = !in_quotes;
        else if (!in_quotes) {
            if (c == '\t') ++tabs;
            else if (c == ';') ++semis;
            else if (c == ',') ++commas;
        }
    }
    if (tabs == 0 && semis == 0 && commas == 0)
        refuse(line, 0, "the header row has a single column; columns are separated by commas, semicolons or tabs");
    // Ties go to the tab first, then to the semicolon. "time;a,b;c" holds two semicolons and one
    // comma, so the semicolon is chosen. With at least one separator counted, zero tabs cannot win
    // here.
    if (tabs >= semis && tabs >= commas) return '\t';
    if (semis >= commas) return ';';
    return ',';
}

// Splits the text from the header row to the end into records. The header row is parsed along with
// the data, so record 0 holds the column names and quoting works the same way in both.
std::vector<Record> parse_records(std::string_view body, int first_line, char sep) {
    csv_parser p;
    // CSV_STRICT turns misplaced quotes into errors, and CSV_STRICT_FINI does the same for a quote
    // still open at the end of the input. Without them libcsv would accept such text and could
    // merge rows.
    if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) refuse(first_line, 0, "out of memory");
    csv_set_delim(&p, static_cast<unsigned char>(sep));
    csv_set_space_func(&p, sep == '\t' ? space_only : space_or_tab);
    Collector c;
    c.line = first_line;
    std::size_t pos = 0;
    bool failed = false;
    // The text is fed one physical line at a time so that the callbacks know the current line
    // number. A quoted field may still run over several pieces, because the parser keeps its state
    // between calls.
    while (pos < body.size()) {
        std::size_t end = body.find('\n', pos);
        end = end == std::string_view::npos ? body.size() : end + 1;
        const std::size_t n = end - pos;
        // libcsv reports an error by consuming fewer bytes than it was given. c.line is not
        // advanced in that case and names the failing line.
        if (csv_parse(&p, body.data() + pos, n, on_field, on_record, &c) != n) {
            failed = true;
            break;
        }
        pos = end;
        ++c.line;
    }
    bool ends_in_quotes = false;
    if (!failed) {
        // A last line without a line end is ended here, and belongs to the line fed last.
        if (c.line > first_line) --c.line;
        // Finishing flushes a last row without a line end through the callbacks, so it has to
        // happen before the records are examined.
        if (csv_fini(&p, on_field, on_record, &c) != 0) {
            failed = true;
            ends_in_quotes = true;
        }
    }
    // The error code is read before csv_free releases the parser, and both come before any refusal
    // below, because a throw would skip the release.
    const int err = failed ? csv_error(&p) : 0;
    csv_free(&p);
    if (ends_in_quotes) refuse(c.line, 0, "the table ends inside a quoted field (was the file cut?)");
    if (failed) {
        if (err == CSV_EPARSE)
            refuse(c.line, 0,
                   "a quoted field is not closed, or a quote stands inside a field that is not quoted");
        refuse(c.line, 0, std::string("the table cannot be read: ") + csv_strerror(err));
    }
    // A last row that stops right after a separator has lost its last cell: the file was cut.
    if (!body.empty() && body.back() == sep && !c.records.empty())
        refuse(c.records.back().line, static_cast<int>(c.records.back().fields.size()),
               "the table ends after a separator; the last cell is missing (was the file cut?)");
    // Checked after splitting, so that the message can name the exact cell; here C1 characters are
    // refused as well.
    for (const Record& r : c.records)
        for (std::size_t k = 0; k < r.fields.size(); ++k)
            if (const std::string ch = control_character(r.fields[k]); !ch.empty())
                refuse(r.line, static_cast<int>(k) + 1, "the cell holds the control character " + ch);
    return std::move(c.records);
}

// A row of nothing but separators, such as ";;;", counts as blank. The readers skip it before
// checking its width.
bool blank_record(const Record& r) {
    return std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) { return trim(f).empty(); });
}

// ---------------------------------------------------------------- building the samples

struct Replicate {
    // For a replaced cell this is half the LOQ, and the field below records the reason.
    double conc = 0;
    char replaced = 0;  // 1 a censored mark, 2 an empty cell read as below the LOQ
    int number = 0;     // the long layout's replicate column, 0 without one
    int line = 0;
};

// One milking of one animal, with its replicates ordered by number when they have one. line is the
// row that first gave this time and is quoted in messages about the order of times.
struct Sample {
    double time = 0;
    int line = 0;
    std::vector<Replicate> replicates;
};

// line and column tell where the label first appeared; later complaints about the animal as a
// whole point there.
struct Animal {
    std::string label;
    int line = 0;
    int column = 0;
    bool has_value = false;  // a number or a censored mark somewhere, not only empty cells and "*"
    std::vector<Sample> samples;
};

// What a concentration cell holds.
enum class CellKind { value, not_taken, empty };

// Collects cells into animals, samples and replicates for both layouts. For each cell a reader
// gets the animal's index from animal(), classifies the cell with kind() and passes both to add().
// Rows have to arrive in table order, since add() compares a new time with the animal's last
// sample alone.
class Builder {
public:
    Builder(double loq, EmptyCells empty) : loq_(loq), empty_(empty) {}

    int animal(const std::string& label, int line, int column) {
        // Labels are compared exactly, so "A1" and "a1" are two animals. A new label takes the
        // next index, which makes the order of first appearance the order in the dataset.
        auto it = index_.find(label);
        if (it != index_.end()) return it->second;
        if (static_cast<int>(animals_.size()) == L::max_animals)
            refuse(line, column, "more than 50 animals: " + within_quotes(label) + " would be the 51st");
        animals_.push_back(Animal{label, line, column, false, {}});
        index_[label] = static_cast<int>(animals_.size()) - 1;
        return static_cast<int>(animals_.size()) - 1;
    }

    // What the cell means once the choice for empty cells is applied; empty cells are counted
    // whatever is chosen, so that a refusal can say how many there are.
    CellKind kind(const std::string& cell, int line, int column) {
        if (missing_mark(cell)) return CellKind::not_taken;
        if (!empty_cell(cell)) return CellKind::value;
        // The position is stored for the first empty cell alone; later ones just raise the count.
        if (empty_count_++ == 0) {
            first_empty_line_ = line;
            first_empty_column_ = column;
        }
        // While the choice is open the cell is kept as if censored, so that every other check of
        // the table runs and the first problem found is the one reported.
        return empty_ == EmptyCells::not_taken ? CellKind::not_taken : CellKind::empty;
    }

    // A replicate of the animal at the time. One time is one sample: a replicate number given twice
    // for it is refused, and the replicates are kept in the order of their numbers.
    void add(int a, double time, int replicate_no, const std::string& cell, CellKind kind, int line, int column,
             int time_column, int replicate_column) {
        Animal& an = animals_[a];
        // Set for numbers and censored marks but not for empty cells, so an animal that has
        // nothing but empty cells is still noticed by read_long.
        if (kind == CellKind::value) an.has_value = true;
        if (kind == CellKind::not_taken) return;
        // A new time opens a sample, and the same time adds to the last one. After times 12 and
        // 24, another row for 12 is refused as out of order, so the replicates of one sample
        // cannot be scattered among other times.
        if (an.samples.empty() || an.samples.back().time != time) {
            if (!an.samples.empty() && time < an.samples.back().time)
                refuse(line, time_column,
                       "time " + plain_number(time) + " of animal " + within_quotes(an.label) + " comes after time " +
                           plain_number(an.samples.back().time) + " on line " +
                           std::to_string(an.samples.back().line) + "; times must be in ascending order");
            // Tested before the sample is added, so 50 are accepted and the 51st is refused.
            if (static_cast<int>(an.samples.size()) == L::max_samples)
                refuse(line, time_column, "animal " + within_quotes(an.label) + " has more than 50 samples (milkings)");
            an.samples.push_back(Sample{time, line, {}});
        }
        Sample& s = an.samples.back();
        // Number 0 means that the table has no replicate column. Such replicates cannot be told
        // apart and are not checked for duplicates.
        if (replicate_no > 0)
            for (const Replicate& r : s.replicates)
                if (r.number == replicate_no)
                    refuse(line, replicate_column,
                           "replicate " + std::to_string(replicate_no) + " of animal " + within_quotes(an.label) +
                               " at time " + plain_number(time) + " is also on line " + std::to_string(r.line));
        if (static_cast<int>(s.replicates.size()) == L::max_replicates)
            refuse(line, column,
                   "animal " + within_quotes(an.label) + " has more than 3 replicates at time " + plain_number(time));
        // Code 2 marks an empty cell read as below the LOQ. It bypasses concentration(), so it is
        // not included in the count of censored marks.
        Replicate r = kind == CellKind::empty ? Replicate{0.5 * loq_, 2, 0, 0} : concentration(cell, line, column);
        r.number = replicate_no;
        r.line = line;
        // Finds the place that keeps the numbers ascending: with 1 and 3 stored, 2 goes between
        // them. Unnumbered replicates are appended in table order instead.
        const auto at = std::upper_bound(s.replicates.begin(), s.replicates.end(), replicate_no,
                                         [](int n, const Replicate& x) { return n < x.number; });
        s.replicates.insert(replicate_no > 0 ? at : s.replicates.end(), r);
    }

    std::vector<Animal>& animals() { return animals_; }
    int replaced() const { return replaced_; }
    int empty_count() const { return empty_count_; }
    int first_empty_line() const { return first_empty_line_; }
    int first_empty_column() const { return first_empty_column_; }

private:
    // Converts a cell already classified as a value. The mark is tested before the number because
    // "<5" is not a number and would otherwise be refused.
    Replicate concentration(const std::string& cell, int line, int column) {
        if (censored_mark(cell)) {
            ++replaced_;
            return {0.5 * loq_, 1, 0, 0};
        }
        std::optional<double> v = strict_number(cell);
        if (!v) refuse(line, column, "concentration " + cell_text(cell) + " is not a number");
        if (!std::isfinite(*v) || *v > largest_written)
            refuse(line, column, "concentration " + cell_text(cell) + " is too large");
        // This also refuses numbers too small for a double, which strict_number returns as 0.
        if (!(*v > 0)) refuse(line, column, "concentration " + cell_text(cell) + " is not above 0");
        return {*v, 0, 0, 0};
    }

    double loq_;
    EmptyCells empty_;
    int replaced_ = 0;
    int empty_count_ = 0;
    int first_empty_line_ = 0;
    int first_empty_column_ = 0;
    std::vector<Animal> animals_;
    std::map<std::string, int> index_;
};

// Times follow the same rules as concentrations, except that neither an empty cell nor a censored
// mark is accepted.
double time_value(const std::string& cell, int line, int column) {
    if (trim(cell).empty()) refuse(line, column, "the time is empty");
    std::optional<double> v = strict_number(cell);
    if (!v) refuse(line, column, "time " + cell_text(cell) + " is not a number");
    if (!std::isfinite(*v) || *v > largest_written) refuse(line, column, "time " + cell_text(cell) + " is too large");
    if (!(*v > 0)) refuse(line, column, "time " + cell_text(cell) + " is not above 0");
    return *v;
}

// A row holds one cell for each column of the header row: a row with fewer has lost a value, and
// one with more (a decimal comma in a comma table) would shift or drop one.
void check_width(const Record& r, const Record& head) {
    if (r.fields.size() == head.fields.size()) return;
    refuse(r.line, 0,
           "the row has " + std::to_string(r.fields.size()) + (r.fields.size() == 1 ? " cell" : " cells") +
               ", the header row " + std::to_string(head.fields.size()) +
               "; a missing cell is never filled in and an extra one never dropped");
}

// Reads one replicate per row. The column arguments are indices from 0, and 1 is added wherever a
// column is passed on for a message. A repl_col of -1 means that there is no such column, and the
// replicate number then stays 0.
void read_long(const std::vector<Record>& recs, int animal_col, int time_col, int conc_col, int repl_col,
               Builder& b) {
    // Record 0 is the header row.
    for (std::size_t i = 1; i < recs.size(); ++i) {
        const Record& r = recs[i];
        if (blank_record(r)) continue;
        check_width(r, recs[0]);
        const std::string label = trim(r.fields[animal_col]);
        if (label.empty()) refuse(r.line, animal_col + 1, "the animal is empty");
        const double t = time_value(r.fields[time_col], r.line, time_col + 1);
        int replicate_no = 0;
        if (repl_col >= 0) {
            const std::string& cell = r.fields[repl_col];
            std::optional<double> n = strict_number(cell);
            if (!n || *n != std::floor(*n) || *n < 1 || *n > L::max_replicates)
                refuse(r.line, repl_col + 1, "replicate " + cell_text(cell) + " is not 1, 2 or 3");
            replicate_no = static_cast<int>(*n);
        }
        const std::string& conc = r.fields[conc_col];
        // The animal is registered before its cell is classified, so one whose cells are all "*"
        // still exists afterwards and is refused below instead of vanishing from the study.
        const int a = b.animal(label, r.line, animal_col + 1);
        const CellKind kind = b.kind(conc, r.line, conc_col + 1);
        b.add(a, t, replicate_no, conc, kind, r.line, conc_col + 1, time_col + 1, repl_col + 1);
    }
    for (const Animal& an : b.animals())
        if (!an.has_value)
            refuse(an.line, animal_col + 1,
                   "animal " + within_quotes(an.label) + " has no value: every concentration is empty or *");
}

// Reads one milking per row and one replicate per column. The header row is resolved first into an
// animal index and a replicate number for each column, and each data row is then spread over the
// animals with the help of these two lists.
void read_wide(const std::vector<Record>& recs, Builder& b) {
    const Record& head = recs[0];
    // Trailing columns without a name are what spreadsheets leave after the last filled column.
    int n_cols = static_cast<int>(head.fields.size());
    while (n_cols > 1 && trim(head.fields[n_cols - 1]).empty()) --n_cols;
    if (n_cols < 2) refuse(head.line, 0, "the header row names no animal after the time column");
    // Both lists are indexed by column; entry 0 belongs to the time column and is not used.
    std::vector<int> animal_of(n_cols, -1);
    std::vector<int> replicate_of(n_cols, 0);
    std::map<std::string, int> last_col;
    for (int c = 1; c < n_cols; ++c) {
        const std::string label = trim(head.fields[c]);
        if (label.empty()) refuse(head.line, c + 1, "the column has no animal name");
        auto it = last_col.find(label);
        // A repeated label has to follow its previous column directly: "time,A,A,B" is accepted,
        // "time,A,B,A" is refused at the last column.
        if (it != last_col.end() && it->second != c - 1)
            refuse(head.line, c + 1,
                   "animal " + within_quotes(label) + " also heads column " + std::to_string(it->second + 1) +
                       "; the replicate columns of one animal stand side by side");
        // Counts the columns of one animal: "time,A,A,B" gives the replicate numbers 1, 2 and 1.
        replicate_of[c] = it != last_col.end() ? replicate_of[c - 1] + 1 : 1;
        if (replicate_of[c] > L::max_replicates)
            refuse(head.line, c + 1, "animal " + within_quotes(label) + " has more than 3 replicate columns");
        last_col[label] = c;
        animal_of[c] = b.animal(label, head.line, c + 1);
    }
    // Kept per column, not per animal, so a second replicate column without any value is refused
    // even when the first one is filled.
    std::vector<bool> column_has_value(n_cols, false);
    std::map<double, int> line_of_time;  // each row is one milking, so a time is on one row
    int milkings = 0;
    for (std::size_t i = 1; i < recs.size(); ++i) {
        const Record& r = recs[i];
        if (blank_record(r)) continue;
        // Runs before the width check, so that a filled cell under an unnamed column is reported
        // with its own position and content.
        for (int c = n_cols; c < static_cast<int>(r.fields.size()); ++c)
            if (!trim(r.fields[c]).empty())
                refuse(r.line, c + 1, "the cell " + cell_text(r.fields[c]) + " lies beyond the last named column");
        check_width(r, head);
        // Rows are counted here even if some animals were not sampled; the limit per animal in
        // Builder::add counts just the samples that exist.
        if (++milkings > L::max_schedule) refuse(r.line, 0, "more than 50 milkings");
        const double t = time_value(r.fields[0], r.line, 1);
        // The key is the number, not the text, so "24" and "24.0" are the same milking. If the
        // time is already present, emplace keeps the earlier entry, whose line the message quotes.
        if (const auto [it, fresh] = line_of_time.emplace(t, r.line); !fresh)
            refuse(r.line, 1,
                   "time " + plain_number(t) + " is also on line " + std::to_string(it->second) +
                       "; each row is one milking");
        for (int c = 1; c < n_cols; ++c) {
            const std::string& cell = r.fields[c];
            const CellKind kind = b.kind(cell, r.line, c + 1);
            if (kind == CellKind::value) column_has_value[c] = true;
            // Time is in column 1. The replicate column is given as 0 because the number comes
            // from the header row, and with one row per time it cannot occur twice.
            b.add(animal_of[c], t, replicate_of[c], cell, kind, r.line, c + 1, 1, 0);
        }
    }
    for (int c = 1; c < n_cols; ++c)
        if (!column_has_value[c] && milkings > 0)
            refuse(head.line, c + 1,
                   "the column of animal " + within_quotes(trim(head.fields[c])) +
                       " holds no value: every cell is empty or *");
}

// ---------------------------------------------------------------- the whole import

// A header cell's name and the unit it gives in parentheses or brackets: "Time (h)" is the time
// column in hours, "Conc [µg/kg]" the concentration.
std::pair<std::string, std::string> name_and_unit(const std::string& cell) {
    const std::string t = trim(cell);
    if (t.size() >= 2 && (t.back() == ')' || t.back() == ']')) {
        const char open = t.back() == ')' ? '(' : '[';
        const std::size_t at = t.rfind(open);
        // Requires some text before the bracket, so a cell that is just "(h)" stays a name without
        // a unit.
        if (at != std::string::npos && at > 0)
            return {lower(trim(t.substr(0, at))), trim(t.substr(at + 1, t.size() - at - 2))};
    }
    return {lower(t), ""};
}

// Carries out the import step by step and throws a Refusal at the first broken rule. out is filled
// along the way, so after a throw it may hold partial results; import_csv clears those that depend
// on a complete table.
void import_into(std::string_view input, const CsvHeaderFields& given, EmptyCells empty, CsvImport& out) {
    if (input.size() > max_table_bytes) refuse(0, 0, "the table is larger than 16 MB");
    const std::string text = decoded_text(input);

    // Comment and header-field lines above the header row.
    std::size_t pos = 0;
    int line = 1;
    CsvHeaderFields& ff = out.file_fields;
    HeaderSeen seen;
    for (; pos < text.size(); ++line) {
        // pos stays at the start of the first line that is neither blank nor a comment, and line
        // keeps its number, so later messages use the line numbers of the user's file.
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string l = trim(std::string_view(text).substr(pos, end - pos));
        if (!l.empty() && l[0] != '#') break;
        if (!l.empty()) read_header_line(l, line, ff, seen);
        pos = end + 1;
    }
    // pos can be one past the size here, since the loop adds 1 for a line end even when the last
    // line has none.
    if (pos >= text.size()) refuse(line, 0, "the table has no header row");
    const int header_line = line;
    std::size_t header_end = text.find('\n', pos);
    const std::string_view body = std::string_view(text).substr(pos);
    out.separator = detect_separator(
        std::string_view(text).substr(pos, header_end == std::string::npos ? std::string::npos : header_end - pos),
        header_line);
    const std::vector<Record> recs = parse_records(body, header_line, out.separator);
    if (recs.empty()) refuse(header_line, 0, "the table has no header row");

    // The layout, from the names of the header row.
    const Record& head = recs[0];
    out.data_units = units_of_header_row(head.fields);
    std::map<std::string, int> named;
    std::map<std::string, std::string> unit_of;
    for (int c = 0; c < static_cast<int>(head.fields.size()); ++c) {
        auto [n, unit] = name_and_unit(head.fields[c]);
        // The short name is an alias, so a table with both "conc" and "concentration" is refused
        // as having the column twice.
        if (n == "conc") n = "concentration";
        // Other names are not recorded here; in the long layout such extra columns are not passed
        // to the reader.
        if (n == "animal" || n == "time" || n == "concentration" || n == "replicate") {
            if (named.count(n)) refuse(head.line, c + 1, "the column " + within_quotes(n) + " appears twice");
            named[n] = c;
            if (!unit.empty()) unit_of[n] = unit;
        }
    }
    const bool has_time_first = !head.fields.empty() && name_and_unit(head.fields[0]).first == "time";
    // The long layout may have its columns in any order, while the wide one needs time in the
    // first column and neither an animal nor a concentration column.
    if (named.count("animal") && named.count("concentration") && named.count("time")) {
        out.layout = CsvLayout::long_rows;
    } else if (has_time_first && !named.count("animal") && !named.count("concentration")) {
        out.layout = CsvLayout::wide_columns;
    } else {
        std::string missing;
        for (const char* n : {"animal", "time", "concentration"})
            if (!named.count(n)) missing += std::string(missing.empty() ? "" : ", ") + within_quotes(n);
        refuse(head.line, 0,
               "the header row lacks the column " + missing +
                   ": a table has either the columns animal, time and concentration (one row per replicate) "
                   "or time first and one column per animal");
    }

    // Header fields: those given beside the table win over the table's own lines.
    CsvHeaderFields f = ff;
    // Values are merged into a copy, so out.file_fields still shows what the table itself said.
    if (given.exp_no) f.exp_no = given.exp_no;
    if (given.exp_date) f.exp_date = given.exp_date;
    if (given.species) f.species = given.species;
    if (given.mrl) f.mrl = given.mrl;
    if (given.loq) f.loq = given.loq;
    if (given.cv_method) f.cv_method = given.cv_method;
    if (given.repl) f.repl = given.repl;
    if (!f.mrl) refuse(0, 0, "the MRL is not given (a line \"# mrl: value\" above the header row)");
    if (!f.loq) refuse(0, 0, "the LOQ is not given (a line \"# loq: value\" above the header row)");
    // Tested after merging, so a value of 0 in the table does no harm when a valid one is given
    // beside it.
    if (!(*f.mrl > 0)) refuse(0, 0, "MRL must be >0!!!");
    if (!(*f.loq > 0)) refuse(0, 0, "LOQ must be >0!!!");

    for (const char* n : {"time", "concentration"})
        if (unit_of.count(n)) out.units.emplace_back(n, unit_of[n]);

    // The Builder needs the LOQ to replace censored cells, which is why the header fields have to
    // be settled before the first data row is read.
    Builder b(*f.loq, empty);
    // The count of empty cells is kept also when the table is refused for something else.
    struct KeepEmpty {
        Builder& b;
        CsvImport& out;
        // Being a destructor, this runs on normal return and also while a Refusal travels up to
        // import_csv, whose result object outlives this function.
        ~KeepEmpty() {
            out.empty_cells = b.empty_count();
            out.first_empty_line = b.first_empty_line();
            out.first_empty_column = b.first_empty_column();
        }
    } keep{b, out};
    if (out.layout == CsvLayout::long_rows)
        read_long(recs, named["animal"], named["time"], named["concentration"],
                  named.count("replicate") ? named["replicate"] : -1, b);
    else
        read_wide(recs, b);
    // Asked only after all rows are read, so that any other problem in the rows is reported first
    // and the message can give the full count.
    if (empty == EmptyCells::refuse && b.empty_count() > 0) {
        const int others = b.empty_count() - 1;
        refuse(b.first_empty_line(), b.first_empty_column(),
               std::string("the concentration is empty") +
                   (others == 0 ? ""
                                : " (and " + std::to_string(others) + (others == 1 ? " other cell" : " other cells") +
                                      ")") +
                   "; an empty cell is neither a measurement nor a \"<LOQ\" mark: say whether the empty cells are "
                   "below the LOQ or samples not taken");
    }

    std::vector<Animal>& animals = b.animals();
    if (animals.empty()) refuse(head.line, 0, "the table has no data rows");
    int most_replicates = 0;
    for (const Animal& an : animals) {
        // A milking marked "*" makes no sample, so an animal with five rows of which three are "*"
        // has two samples and is refused.
        if (static_cast<int>(an.samples.size()) < min_samples)
            refuse(an.line, an.column,
                   "animal " + within_quotes(an.label) + " has " + std::to_string(an.samples.size()) +
                       (an.samples.size() == 1 ? " sample" : " samples") + "; at least 3 are needed");
        for (const Sample& s : an.samples) most_replicates = std::max(most_replicates, int(s.replicates.size()));
    }
    if (static_cast<int>(animals.size()) < min_animals)
        refuse(0, 0, "the table has " + std::to_string(animals.size()) + (animals.size() == 1 ? " animal" : " animals") +
                         "; at least 3 are needed");

    // Without a repl field the largest number of replicates found in any sample is used. A given
    // value may be larger than that but not smaller.
    const int repl = f.repl.value_or(most_replicates);
    if (repl < most_replicates)
        refuse(0, 0, "repl is " + std::to_string(repl) + ", but a sample has " + std::to_string(most_replicates) +
                         " replicates");
    // Without replicates there is no spread to compute the variation from, so a single-replicate
    // study must say what the method's CV is.
    if (!f.cv_method && repl == 1)
        refuse(0, 0, "the CV of the method is not given (a line \"# cv: value\" above the header row); "
                     "single-replicate data need it");
    // With replicates and no CV given, -1 is stored, the value that the message below allows for
    // duplicate or triplicate samples.
    const double cv = f.cv_method.value_or(-1);
    if (cv == 0) refuse(0, 0, "CVMethod must be >0 or -1(in case of duplicate of triplicate samples)!!!");

    auto ds = std::make_unique<Dataset>();
    ds->exp_no = trim(f.exp_no.value_or(""));
    ds->exp_date = trim(f.exp_date.value_or(""));
    ds->species = trim(f.species.value_or(""));
    ds->mrl = *f.mrl;
    ds->loq = *f.loq;
    ds->cv_method = cv;
    ds->repl = repl;
    ds->ntot = static_cast<int>(animals.size());
    // Sized one larger than the number of animals, and likewise for samples and replicates below,
    // so that the marks use the same indices from 1 as the dataset. Entry 0 stays unused.
    out.replaced.assign(animals.size() + 1, {});
    for (int a = 1; a <= ds->ntot; ++a) {
        const Animal& an = animals[a - 1];
        out.animal_labels.push_back(an.label);
        ds->n_samples(a) = static_cast<int>(an.samples.size());
        out.replaced[a].assign(an.samples.size() + 1, {});
        for (int s = 1; s <= ds->n_samples(a); ++s) {
            const Sample& sm = an.samples[s - 1];
            // Each sample keeps its own number of replicates, which may be lower than repl.
            ds->n_repl(a, s) = static_cast<int>(sm.replicates.size());
            out.replaced[a][s].assign(sm.replicates.size() + 1, 0);
            for (int r = 1; r <= ds->n_repl(a, s); ++r) {
                ds->sample_time(a, s, r) = sm.time;
                ds->sample_conc(a, s, r) = sm.replicates[r - 1].conc;
                out.replaced[a][s][r] = sm.replicates[r - 1].replaced;
            }
        }
    }
    out.censored_replaced = b.replaced();

    // What the saved file holds, read back as opening it would.
    FormatResult bytes = format_dataset(Writer::save_as, 0, *ds);
    if (!bytes.ok) refuse(0, 0, bytes.reason);
    // The copy read back is handed out instead of ds, so the caller works with the values as the
    // file stores them, including any rounding to 15 digits.
    auto back = std::make_shared<Dataset>();
    ReadResult read = parse_dataset(bytes.bytes, *back);
    if (!read.ok) refuse(0, 0, read.reason);
    out.zev_bytes = std::move(bytes.bytes);
    out.dataset = std::move(back);
}

}  // namespace

std::string csv_layout_name(CsvLayout layout) {
    switch (layout) {
        case CsvLayout::long_rows: return "long (one row per replicate)";
        case CsvLayout::wide_columns: return "wide (one column per animal)";
        case CsvLayout::unknown: break;
    }
    return "not recognised";
}

// Answers false for any index outside the table, so callers need not check the range. After a
// refusal the list is empty and every answer is false.
bool CsvImport::was_replaced(int a, int s, int r) const {
    if (a < 1 || a >= static_cast<int>(replaced.size())) return false;
    if (s < 1 || s >= static_cast<int>(replaced[a].size())) return false;
    if (r < 1 || r >= static_cast<int>(replaced[a][s].size())) return false;
    return replaced[a][s][r] == 1;
}

// Differs from was_replaced in the code it looks for: 2 is an empty cell read as below the LOQ, 1
// a censored mark.
bool CsvImport::was_empty(int a, int s, int r) const {
    if (a < 1 || a >= static_cast<int>(replaced.size())) return false;
    if (s < 1 || s >= static_cast<int>(replaced[a].size())) return false;
    if (r < 1 || r >= static_cast<int>(replaced[a][s].size())) return false;
    return replaced[a][s][r] == 2;
}

// Runs the import and turns a Refusal into a result with ok false. Other exceptions, such as
// running out of memory, are not caught here.
CsvImport import_csv(std::string_view text, const CsvHeaderFields& given, EmptyCells empty) {
    CsvImport out;
    try {
        import_into(text, given, empty, out);
        out.ok = true;
    } catch (const Refusal& r) {
        out.ok = false;
        out.line = r.line;
        out.column = r.column;
        out.reason = r.line == 0     ? r.reason
                     : r.column == 0 ? "line " + std::to_string(r.line) + ": " + r.reason
                                     : "line " + std::to_string(r.line) + ", column " + std::to_string(r.column) +
                                           ": " + r.reason;
        // A refused table must not leave half a result behind. The header fields, the separator,
        // the layout and the figures on empty cells are kept, since they still describe the input.
        out.dataset.reset();
        out.zev_bytes.clear();
        out.replaced.clear();
        out.animal_labels.clear();
        out.units.clear();
        out.data_units = {};
        out.censored_replaced = 0;
    }
    return out;
}

// Summarises what the import changed in the data, for example "2 censored cells set to half the
// LOQ; 1 empty cell left out as not taken; units: time h".
std::string import_counts_text(const CsvImport& in) {
    std::string t = std::to_string(in.censored_replaced) +
                    (in.censored_replaced == 1 ? " censored cell" : " censored cells") + " set to half the LOQ";
    if (in.empty_cells > 0) {
        // The choice made for empty cells is not stored in the result, so it is inferred from the
        // marks: any code 2 means that they were read as below the LOQ, and none means that they
        // were left out.
        int read_censored = 0;
        for (const auto& animal : in.replaced)
            for (const auto& sample : animal)
                for (char r : sample) read_censored += r == 2;
        t += "; " + std::string(in.empty_cells == 1 ? "1 empty cell" : std::to_string(in.empty_cells) + " empty cells") +
             (read_censored > 0 ? " read as below the LOQ" : " left out as not taken");
    }
    if (!in.units.empty()) {
        t += "; units:";
        for (std::size_t i = 0; i < in.units.size(); ++i)
            t += (i ? ", " : " ") + in.units[i].first + " " + in.units[i].second;
    }
    return t;
}

// Reads a whole file into text, or returns false with a reason that names the path. The bytes are
// passed on undecoded, because import_csv does the decoding.
bool read_table_file(const std::string& path, std::string& text, std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Refuses directories, pipes and devices, for which the size tested next would say nothing
    // about how much there is to read.
    if (!S_ISREG(st.st_mode)) {
        reason = path + " is not a file";
        return false;
    }
    // Tested before reading, so that a huge file chosen by mistake is not loaded into memory.
    // import_into applies the same limit to text that comes from elsewhere.
    if (static_cast<std::size_t>(st.st_size) > max_table_bytes) {
        reason = path + " is larger than 16 MB, too large for a residue table";
        return false;
    }
    // Binary mode keeps the bytes unchanged, which the detection of byte order marks and line ends
    // relies on.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace clearance
