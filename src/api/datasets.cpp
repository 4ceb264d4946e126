#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "clearance/clearance.h"
#include "dataset/zev_file.h"
#include "model/dataset.h"
#include "text/decimal_chars.h"

namespace clearance {
namespace {

DatasetRead read_result(std::unique_ptr<Dataset> ds, const ReadResult& r) {
    DatasetRead out;
    if (r.ok)
        out.dataset = std::move(ds);
    else
        out.error = r.reason;
    return out;
}

// The shortest text that reads back as the very value given.
std::string exact_number(double v) {
    char buffer[32];
    return std::string(buffer, shortest_to_chars(buffer, v));
}

// A header text on one line: the reader takes one line for each.
std::string one_line(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

struct Sample {
    double time = 0;
    std::vector<double> replicates;
};

// Where a line of the file text comes from: a header value, or a value of one animal's sample
// (named only when a refusal needs the name).
struct Place {
    const char* what;
    int animal = -1;  // index into the animals, -1 for the header
    int sample = -1;  // index into that animal's samples, -1 for the animal's own line
};

// The text of a .zev file holding the input, and for each of its lines the place of the input it
// comes from, so that a refusal names that place instead of a line of a file nobody sees.
struct ZevText {
    std::string bytes;
    std::vector<Place> places;  // [line - 1]

    void add(const std::string& line, Place place) {
        bytes += line;
        bytes += "\r\n";
        places.push_back(place);
    }
};

}  // namespace

const char* version() { return CLEARANCE_VERSION_STRING; }

DatasetRead read_zev(const std::string& path) {
    auto ds = std::make_unique<Dataset>();
    const ReadResult r = read_dataset(path, std::filesystem::path(path).filename().string(), *ds);
    return read_result(std::move(ds), r);
}

DatasetRead read_zev_bytes(const std::string& bytes, const std::string& name) {
    auto ds = std::make_unique<Dataset>();
    const ReadResult r = parse_dataset(bytes, *ds);
    if (r.ok) ds->data_name = name;
    return read_result(std::move(ds), r);
}

DatasetRead make_dataset(const DatasetInput& input) {
    std::map<int, std::vector<Measurement>> animals;
    for (const Measurement& m : input.measurements) {
        // Sorting needs comparable times; the reader would refuse these values in any case.
        if (!std::isfinite(m.time) || !std::isfinite(m.concentration))
            return {nullptr, "animal " + std::to_string(m.animal) + ": a time or concentration is not a finite number"};
        animals[m.animal].push_back(m);
    }
    std::vector<std::vector<Sample>> series;
    int repl = 1;
    for (auto& [number, ms] : animals) {
        std::stable_sort(ms.begin(), ms.end(), [](const Measurement& a, const Measurement& b) { return a.time < b.time; });
        std::vector<Sample> samples;
        for (const Measurement& m : ms) {
            if (samples.empty() || samples.back().time != m.time) samples.push_back({m.time, {}});
            samples.back().replicates.push_back(m.concentration);
            repl = std::max(repl, static_cast<int>(samples.back().replicates.size()));
        }
        series.push_back(std::move(samples));
    }
    std::vector<int> numbers;
    for (const auto& [number, ms] : animals) numbers.push_back(number);
    const auto place_name = [&](const Place& p) {
        if (p.animal < 0) return std::string(p.what);
        std::string name = "animal " + std::to_string(numbers[p.animal]);
        if (p.sample >= 0) name += ", sample at time " + exact_number(series[p.animal][p.sample].time);
        return name + ": " + p.what;
    };

    ZevText z;
    z.add("-", {"experiment"});
    z.add("-", {"date"});
    z.add("-", {"species"});
    z.add(std::to_string(series.size()), {"the number of animals"});
    z.add(exact_number(input.mrl), {"mrl"});
    z.add(exact_number(input.loq), {"loq"});
    z.add(exact_number(input.cv), {"cv"});
    z.add(std::to_string(repl), {"the number of replicates"});
    std::size_t n_milkings = 0;
    for (const auto& s : series) n_milkings = std::max(n_milkings, s.size());
    z.add(std::to_string(n_milkings), {"the most samples an animal has"});
    const int n_animals = static_cast<int>(series.size());
    for (int a = 0; a < n_animals; ++a) z.add(std::to_string(series[a].size()), {"the number of samples", a});
    for (int a = 0; a < n_animals; ++a)
        for (int k = 0; k < static_cast<int>(series[a].size()); ++k)
            z.add(std::to_string(series[a][k].replicates.size()), {"replicates", a, k});
    for (int a = 0; a < n_animals; ++a)
        for (int k = 0; k < static_cast<int>(series[a].size()); ++k)
            for (double c : series[a][k].replicates) {
                z.add(exact_number(series[a][k].time), {"time", a, k});
                z.add(exact_number(c), {"concentration", a, k});
            }

    auto ds = std::make_unique<Dataset>();
    const ReadResult r = parse_dataset(z.bytes, *ds);
    if (!r.ok) {
        std::string why = r.reason;
        const std::string prefix = "line " + std::to_string(r.line) + ": ";
        if (why.rfind(prefix, 0) == 0) why = why.substr(prefix.size());
        const bool placed = r.line >= 1 && r.line <= static_cast<int>(z.places.size());
        return {nullptr, placed ? place_name(z.places[r.line - 1]) + ": " + why : why};
    }
    ds->exp_no = one_line(input.experiment);
    ds->exp_date = one_line(input.date);
    ds->species = one_line(input.species);
    ds->data_name = input.name;
    return {std::move(ds), ""};
}

DatasetSummary summary(const Dataset& ds) {
    DatasetSummary s;
    s.name = ds.data_name;
    s.experiment = ds.exp_no;
    s.date = ds.exp_date;
    s.species = ds.species;
    s.animals = ds.ntot;
    s.replicates = ds.repl;
    s.mrl = ds.mrl;
    s.loq = ds.loq;
    s.cv = ds.cv_method;
    s.last_time = ds.max_time;
    return s;
}

std::vector<Measurement> measurements(const Dataset& ds) {
    std::vector<Measurement> out;
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s)
            for (int r = 1; r <= ds.n_repl(a, s); ++r) out.push_back({a, ds.sample_time(a, s, r), ds.sample_conc(a, s, r)});
    return out;
}

}  // namespace clearance
