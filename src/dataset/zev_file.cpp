#include "dataset/zev_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <istream>
#include <memory>
#include <sstream>

#include "dataset/cp1252.h"
#include "dataset/dataset_ops.h"
#include "dataset/file_replace.h"
#include "text/number_reader.h"
#include "text/number_format.h"

namespace clearance {
namespace {

namespace fs = std::filesystem;
using L = DatasetLimits;

std::string index_text(int a, int s, int r) {
    return "(" + std::to_string(a) + ", " + std::to_string(s) + ", " + std::to_string(r) + ")";
}

std::string trim_blanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

// Numbers are written with 15 significant digits, and those of a value next to the largest double
// round up beyond it, to a text no reader takes. Reader and writer both refuse such a value, so a
// file that opens can always be saved and opened again.
constexpr double largest_written = 1.79769313486231e308;
bool writable(double v) { return std::fabs(v) <= largest_written; }  // false for NaN and infinities
const std::string too_large = " is too large (above 1.79769313486231E+308)";

// ---------------------------------------------------------------- reading

struct ReadFailure {
    int line;
    std::string reason;
};

// Hands out the lines of a stream one by one, with CR LF or LF line ends, and refuses a line
// longer than the bound before it has been read whole.
class LineSource {
public:
    explicit LineSource(std::istream& in) : buf_(*in.rdbuf()) {}

    // The next line; `what` names the value expected on it, for the message when the file ends.
    std::string next(const std::string& what) {
        ++line_;
        std::string text;
        bool any = false;
        ended_ = false;
        for (;;) {
            const int c = buf_.sbumpc();
            if (c == std::char_traits<char>::eof()) break;
            any = true;
            if (c == '\n') {
                ended_ = true;
                break;
            }
            if (text.size() > zev_max_line_bytes)  // one extra byte may be the CR of a CR LF end
                throw ReadFailure{line_, "line longer than " + std::to_string(zev_max_line_bytes) + " bytes"};
            text += static_cast<char>(c);
        }
        if (!any) throw ReadFailure{line_, "the file ends before " + what};
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
            ended_ = true;  // a CR at the very end still closes the value
        }
        // The writer ends every line, so a value without a line end was cut: 0.397 cut to 0.3
        // still reads as a number.
        if (!ended_) throw ReadFailure{line_, "the file ends inside its last value"};
        if (text.size() > zev_max_line_bytes)
            throw ReadFailure{line_, "line longer than " + std::to_string(zev_max_line_bytes) + " bytes"};
        return text;
    }

    int line() const { return line_; }
private:
    std::streambuf& buf_;
    int line_ = 0;
    bool ended_ = false;
};

double read_real(LineSource& src, const std::string& what) {
    ParsedNumber n = parse_number_checked(src.next(what));
    if (!n.finite) throw ReadFailure{src.line(), what + " is not a finite number"};
    if (!writable(n.value)) throw ReadFailure{src.line(), what + too_large};
    return n.value;
}

int read_count(LineSource& src, const std::string& what, int lowest, int highest, const std::string& limit) {
    ParsedNumber n = parse_number_checked(src.next(what));
    if (!n.found) throw ReadFailure{src.line(), what + " holds no number"};
    if (!n.finite) throw ReadFailure{src.line(), what + " is not a finite number"};
    if (n.value != std::floor(n.value))
        throw ReadFailure{src.line(), what + " " + plain_number(n.value) + " is not a whole number"};
    if (n.value < lowest || n.value > highest)
        throw ReadFailure{src.line(), what + " " + plain_number(n.value) + " is outside " + std::to_string(lowest) +
                                          ".." + std::to_string(highest) + " (" + limit + ")"};
    return static_cast<int>(n.value);
}

// Times and concentrations: both must be positive, a concentration because its logarithm is taken,
// a time because the methods work on the time after treatment.
double read_positive(LineSource& src, const std::string& what) {
    ParsedNumber n = parse_number_checked(src.next(what));
    if (!n.found) throw ReadFailure{src.line(), what + " holds no number"};
    if (!n.finite) throw ReadFailure{src.line(), what + " is not a finite number"};
    if (!writable(n.value)) throw ReadFailure{src.line(), what + too_large};
    if (!(n.value > 0)) throw ReadFailure{src.line(), what + " = " + plain_number(n.value) + " is not above 0"};
    return n.value;
}

void parse_into(std::istream& in, Dataset& ds) {
    LineSource src(in);
    clear_samples(ds);
    double max_time = 0;
    double max_log_conc = -2;

    ds.exp_no = trim_blanks(cp1252_to_utf8(src.next("exp_no")));
    ds.exp_date = trim_blanks(cp1252_to_utf8(src.next("exp_date")));
    ds.species = trim_blanks(cp1252_to_utf8(src.next("species")));
    const int ntot = read_count(src, "ntot", 0, L::max_animals, "animals");
    ds.mrl = read_real(src, "mrl");
    ds.loq = read_real(src, "loq");
    ds.cv_method = read_real(src, "cv_method");
    ds.repl = read_count(src, "repl", 1, L::max_replicates, "replicate mode");
    ds.n_milkings = read_count(src, "n_milkings", 0, L::max_schedule, "milkings");
    // ntot is set once every animal is read, so even the scratch copy never claims animals it lacks.
    for (int a = 1; a <= ntot; ++a)
        ds.n_samples(a) = read_count(src, "n_samples(" + std::to_string(a) + ")", 1, L::max_samples,
                                     "samples per animal");
    for (int a = 1; a <= ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s)
            ds.n_repl(a, s) = read_count(src, "n_repl(" + std::to_string(a) + ", " + std::to_string(s) + ")", 1,
                                         L::max_replicates, "replicates per sample");
    for (int a = 1; a <= ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s)
            for (int r = 1; r <= ds.n_repl(a, s); ++r) {
                const double t = read_positive(src, "sample_time" + index_text(a, s, r));
                const double c = read_positive(src, "sample_conc" + index_text(a, s, r));
                ds.sample_time(a, s, r) = t;
                ds.sample_conc(a, s, r) = c;
                max_time = std::max(max_time, t);
                max_log_conc = std::max(max_log_conc, std::log10(c));
            }
    ds.ntot = ntot;
    // A time too large for an int still means "beyond every tmax table row".
    ds.max_time = max_time >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(std::floor(max_time));
    ds.max_log_conc = static_cast<int>(std::floor(max_log_conc));
    compute_derived_fields(ds);
}

ReadResult parse_stream(std::istream& in, Dataset& ds, const std::string* path, const std::string* name) {
    // The read goes into a copy so that a file failing halfway leaves the open dataset whole.
    auto work = std::make_unique<Dataset>(ds);
    try {
        parse_into(in, *work);
    } catch (const ReadFailure& f) {
        return {false, "line " + std::to_string(f.line) + ": " + f.reason, f.line};
    }
    if (path) work->data_path = *path;
    if (name) work->data_name = *name;
    ds = std::move(*work);
    return {true, "", 0};
}

// A read-only stream over an open file descriptor, which it closes. A read error ends the stream
// like the end of the file and is kept, so the caller can tell the two apart.
class FdReader : public std::streambuf {
public:
    explicit FdReader(int fd) : fd_(fd) {}
    ~FdReader() override { ::close(fd_); }
    FdReader(const FdReader&) = delete;
    FdReader& operator=(const FdReader&) = delete;
    int error() const { return error_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = errno;
            if (n <= 0) return traits_type::eof();
            setg(buffer_, buffer_, buffer_ + n);
            return traits_type::to_int_type(*gptr());
        }
    }

private:
    int fd_;
    int error_ = 0;
    char buffer_[65536];
};

// ---------------------------------------------------------------- writing

bool reorders(Writer w) { return w != Writer::editor_return; }

// Counts that index the storage; checked before anything walks the arrays.
std::string capacity_problem(const Dataset& ds) {
    if (ds.ntot < 0 || ds.ntot > L::max_animals) return "ntot " + std::to_string(ds.ntot) + " is outside 0..50";
    for (int a = 1; a <= ds.ntot; ++a) {
        if (ds.n_samples(a) < 0 || ds.n_samples(a) > L::max_samples)
            return "n_samples(" + std::to_string(a) + ") " + std::to_string(ds.n_samples(a)) + " is outside 1..50";
        for (int s = 1; s <= ds.n_samples(a); ++s)
            if (ds.n_repl(a, s) < 0 || ds.n_repl(a, s) > L::max_replicates)
                return "n_repl(" + std::to_string(a) + ", " + std::to_string(s) + ") " +
                       std::to_string(ds.n_repl(a, s)) + " is outside 1..3";
    }
    return "";
}

// Everything the reader would refuse, so that no save produces a file that cannot be opened. Checked
// before the writer reorders, so that the sample named is the one the user sees. The
// single-replicate writer writes replicate 1 alone and sets the counts itself.
std::string readability_problem(const Dataset& ds, bool first_replicate_only) {
    if (std::string p = capacity_problem(ds); !p.empty()) return p;
    if (ds.repl < 1 || ds.repl > L::max_replicates) return "repl " + std::to_string(ds.repl) + " is outside 1..3";
    if (!std::isfinite(ds.mrl)) return "mrl is not a finite number";
    if (!std::isfinite(ds.loq)) return "loq is not a finite number";
    if (!std::isfinite(ds.cv_method)) return "cv_method is not a finite number";
    if (!writable(ds.mrl)) return "mrl" + too_large;
    if (!writable(ds.loq)) return "loq" + too_large;
    if (!writable(ds.cv_method)) return "cv_method" + too_large;
    for (int a = 1; a <= ds.ntot; ++a) {
        if (ds.n_samples(a) < 1) return "animal " + std::to_string(a) + " has no samples";
        for (int s = 1; s <= ds.n_samples(a); ++s) {
            if (ds.n_repl(a, s) < 1 && !first_replicate_only)
                return "sample " + std::to_string(s) + " of animal " + std::to_string(a) + " has no replicates";
            const int written = first_replicate_only ? 1 : ds.n_repl(a, s);
            for (int r = 1; r <= written; ++r) {
                const double t = ds.sample_time(a, s, r), c = ds.sample_conc(a, s, r);
                if (!std::isfinite(t) || !(t > 0))
                    return "sample_time" + index_text(a, s, r) + " = " + plain_number(t) + " is not above 0";
                if (!std::isfinite(c) || !(c > 0))
                    return "sample_conc" + index_text(a, s, r) + " = " + plain_number(c) + " is not above 0";
                if (!writable(t)) return "sample_time" + index_text(a, s, r) + too_large;
                if (!writable(c)) return "sample_conc" + index_text(a, s, r) + too_large;
            }
        }
    }
    return "";
}

// A header text as file bytes: one line of Windows-1252.
std::string header_line(const std::string& text) {
    std::string line = utf8_to_cp1252(text);
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

void add_line(std::string& out, const std::string& text) {
    out += text;
    out += "\r\n";
}

void add_number(std::string& out, double v) { add_line(out, printed_number(v)); }

// Applies the writer's changes to work and renders it; work is a scratch copy.
FormatResult render(Writer caller, int adding_milking, Dataset& work) {
    const bool single = caller == Writer::single_replicate_entry;
    if (std::string p = readability_problem(work, single); !p.empty()) return {false, p, ""};
    if (adding_milking == 1 && reorders(caller)) move_last_milking_into_order(work);
    if (single)
        for (int a = 1; a <= work.ntot; ++a)
            for (int s = 1; s <= work.n_samples(a); ++s) work.n_repl(a, s) = 1;
    int n_milkings = 0;
    for (int a = 1; a <= work.ntot; ++a) n_milkings = std::max(n_milkings, work.n_samples(a));
    work.n_milkings = n_milkings;

    const std::string texts[] = {header_line(work.exp_no), header_line(work.exp_date), header_line(work.species)};
    const char* names[] = {"exp_no", "exp_date", "species"};
    for (int i = 0; i < 3; ++i)
        if (texts[i].size() > zev_max_line_bytes)
            return {false, std::string(names[i]) + " is longer than " + std::to_string(zev_max_line_bytes) + " bytes",
                    ""};

    std::string out;
    for (const auto& t : texts) add_line(out, t);
    add_number(out, work.ntot);
    add_number(out, work.mrl);
    add_number(out, work.loq);
    add_number(out, work.cv_method);
    add_number(out, work.repl);
    add_number(out, work.n_milkings);
    for (int a = 1; a <= work.ntot; ++a) add_number(out, work.n_samples(a));
    for (int a = 1; a <= work.ntot; ++a)
        for (int s = 1; s <= work.n_samples(a); ++s) add_number(out, work.n_repl(a, s));
    for (int a = 1; a <= work.ntot; ++a)
        for (int s = 1; s <= work.n_samples(a); ++s)
            for (int r = 1; r <= work.n_repl(a, s); ++r) {
                add_number(out, work.sample_time(a, s, r));
                add_number(out, work.sample_conc(a, s, r));
            }
    return {true, "", std::move(out)};
}

}  // namespace

ReadResult parse_dataset(const std::string& bytes, Dataset& ds) {
    std::istringstream in(bytes);
    return parse_stream(in, ds, nullptr, nullptr);
}

ReadResult read_dataset(const std::string& path, const std::string& name, Dataset& ds) {
    // Only a regular file is read: a named pipe with no writer would block the open, and one whose
    // writer stays silent the first read. The name is looked at before it is opened, so that no
    // device is even opened, and the open file again without waiting, in case the name changed.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0) {
        if (S_ISDIR(named.st_mode)) return {false, path + " is a folder, not a file", 0};
        if (!S_ISREG(named.st_mode)) return {false, path + " is not a regular file", 0};
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {false, "cannot open " + path + ": " + std::strerror(errno), 0};
    FdReader reader(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {false, "cannot open " + path + ": " + std::strerror(errno), 0};
    if (S_ISDIR(st.st_mode)) return {false, path + " is a folder, not a file", 0};
    if (!S_ISREG(st.st_mode)) return {false, path + " is not a regular file", 0};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return {false, "cannot open " + path + ": " + std::strerror(errno), 0};
    std::istream in(&reader);
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    const std::string data_path = ec ? path : full.string();
    ReadResult r = parse_stream(in, ds, &data_path, &name);
    if (!r.ok && reader.error() != 0)
        return {false, "cannot read " + path + ": " + std::strerror(reader.error()), 0};
    return r;
}

FormatResult format_dataset(Writer caller, int adding_milking, Dataset& ds) {
    auto work = std::make_unique<Dataset>(ds);
    FormatResult r = render(caller, adding_milking, *work);
    if (r.ok) ds = std::move(*work);
    return r;
}

WriteResult write_dataset(const std::string& path, Writer caller, int adding_milking, Dataset& ds) {
    auto work = std::make_unique<Dataset>(ds);
    FormatResult r = render(caller, adding_milking, *work);
    if (!r.ok) return {false, r.reason};
    const ReplaceResult w = replace_file(path, r.bytes);
    if (w.ok) ds = std::move(*work);
    return {w.ok, w.reason};
}

std::string absolute_dataset_path(const std::string& name) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(name), ec);
    return ec ? name : p.string();
}

bool has_dataset_extension(const std::string& name) {
    if (name.size() < 4) return false;
    const std::string tail = name.substr(name.size() - 4);
    return tail == ".zev" || tail == ".ZEV";
}

std::string save_failure_message(const std::string& path, const WriteResult& r) {
    std::string text = "the dataset could not be saved as " + path;
    if (!r.reason.empty()) text += ": " + r.reason;
    return text;
}

}  // namespace clearance
