// Prints the benchmarks of one `make bench` run next to the stored figures from before the Total
// Analysis was brought near its floor (bench/baseline.json): the time now, the time before and
// their ratio. Machines differ, so the goals are stated as ratios within the run: the Total
// Analysis as a multiple of BM_noncentral_t_cdf/49/95, the quantile against Boost.Math measured in
// turns, the batch's peak memory for 1,000 files against 10, and its CPU time per study against
// the same studies analysed in process. Each figure is printed beside its goal.
//
//   bench_report BASELINE.json RESULT.json...   (RESULT: --benchmark_out of a bench program)

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

const std::string cdf_name = "BM_noncentral_t_cdf/49/95";

double to_ns(double value, const std::string& unit) {
    if (unit == "us") return value * 1e3;
    if (unit == "ms") return value * 1e6;
    if (unit == "s") return value * 1e9;
    return value;
}

std::string time_text(double ns) {
    char buf[32];
    if (ns >= 1e6) std::snprintf(buf, sizeof buf, "%.3f ms", ns / 1e6);
    else if (ns >= 1e3) std::snprintf(buf, sizeof buf, "%.3f us", ns / 1e3);
    else std::snprintf(buf, sizeof buf, "%.1f ns", ns);
    return buf;
}

std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The benchmark library writes a counter that is not a number (the spread of a constant, for one)
// as a bare NaN or Infinity, which is no JSON; such values stand for nothing here.
std::string without_non_numbers(const std::string& text) {
    static const std::regex bare(R"((:\s*)-?(NaN|nan|Infinity|inf)\b)");
    return std::regex_replace(text, bare, "$1null");
}

struct Goal {
    std::string name;
    double max_cdf_multiple = 0;  // 0: none
    double max_ns = 0;            // 0: none
};

const std::vector<Goal> goals = {
    {"BM_TotalAnalysisFullCapacity", 20000, 0},
    {"BM_TotalAnalysisFullCapacityAllSafe", 20000, 0},
    {"BM_TotalAnalysisTypical", 1100, 0},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: bench_report BASELINE.json RESULT.json...\n";
        return 2;
    }
    nlohmann::json baseline;
    try {
        std::ifstream(argv[1]) >> baseline;
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    std::map<std::string, double> before;
    for (const auto& [name, b] : baseline.at("benchmarks").items()) before[name] = b.at("real_time_ns").get<double>();

    std::vector<std::pair<std::string, double>> now;
    std::map<std::string, nlohmann::json> entries;  // each benchmark's own record, counters included
    for (int i = 2; i < argc; ++i) {
        nlohmann::json run;
        try {
            run = nlohmann::json::parse(without_non_numbers(slurp(argv[i])));
        } catch (const std::exception& e) {
            std::cerr << argv[i] << ": " << e.what() << " (skipped)\n";
            continue;
        }
        for (const auto& b : run.at("benchmarks")) {
            // With repetitions only the median stands for the benchmark.
            if (b.contains("aggregate_name") && b.at("aggregate_name") != "median") continue;
            if (b.value("run_type", "iteration") == "iteration" && b.contains("repetitions") &&
                b.at("repetitions").get<int>() > 1)
                continue;
            std::string name = b.value("run_name", b.at("name").get<std::string>());
            now.emplace_back(name, to_ns(b.at("real_time").get<double>(), b.at("time_unit").get<std::string>()));
            entries[name] = b;
        }
    }

    double cdf_now = 0;
    for (const auto& [name, ns] : now)
        if (name == cdf_name) cdf_now = ns;

    std::printf("%-52s %14s %14s %10s\n", "benchmark", "now", "before", "now/before");
    for (const auto& [name, ns] : now) {
        const auto it = before.find(name);
        if (it == before.end())
            std::printf("%-52s %14s %14s %10s\n", name.c_str(), time_text(ns).c_str(), "-", "-");
        else
            std::printf("%-52s %14s %14s %10.3f\n", name.c_str(), time_text(ns).c_str(), time_text(it->second).c_str(),
                        ns / it->second);
    }

    std::printf("\nTotal Analysis as multiples of %s (%s in this run):\n", cdf_name.c_str(),
                cdf_now > 0 ? time_text(cdf_now).c_str() : "not run");
    const double cdf_before = before.count(cdf_name) ? before.at(cdf_name) : 0;
    for (const Goal& g : goals) {
        double ns = 0;
        for (const auto& [name, t] : now)
            if (name == g.name) ns = t;
        if (ns == 0) continue;
        std::printf("  %-36s", g.name.c_str());
        if (cdf_now > 0) std::printf(" %9.0f x cdf now", ns / cdf_now);
        if (cdf_before > 0 && before.count(g.name))
            std::printf(", %9.0f x cdf before", before.at(g.name) / cdf_before);
        if (g.max_cdf_multiple > 0 && cdf_now > 0)
            std::printf("  (goal <= %.0f x: %s)", g.max_cdf_multiple, ns / cdf_now <= g.max_cdf_multiple ? "met" : "not met");
        if (g.max_ns > 0)
            std::printf("  (goal <= %s: %s)", time_text(g.max_ns).c_str(), ns <= g.max_ns ? "met" : "not met");
        std::printf("\n");
    }

    // A counter or time of the first benchmark whose name starts with prefix; 0 when not run.
    const auto figure = [&](const std::string& prefix, const std::string& key) {
        for (const auto& [name, b] : entries) {
            if (name.rfind(prefix, 0) != 0) continue;
            if (key == "cpu_time" && b.contains("cpu_time"))
                return to_ns(b.at("cpu_time").get<double>(), b.at("time_unit").get<std::string>());
            if (b.contains(key) && b.at(key).is_number()) return b.at(key).get<double>();
        }
        return 0.0;
    };
    const auto verdict = [](bool met) { return met ? "met" : "not met"; };

    std::printf("\nQuantile against Boost.Math (promote_double<false>), in turns in one benchmark:\n");
    for (const auto& [name, b] : entries) {
        if (name.rfind("BM_quantile_vs_boost/", 0) != 0 || !b.contains("speedup")) continue;
        const double speedup = b.at("speedup").get<double>();
        std::printf("  %-36s ours %9s, Boost %9s: %5.1f x faster  (goal >= 10 x: %s)\n", name.c_str(),
                    time_text(b.value("ours_ns", 0.0)).c_str(), time_text(b.value("boost_ns", 0.0)).c_str(), speedup,
                    verdict(speedup >= 10));
    }

    std::printf("\nBatch of studies (clearance analyze --csv):\n");
    const double rss_10 = figure("BM_BatchPeakMemory/10/", "max_rss_kb");
    const double rss_1000 = figure("BM_BatchPeakMemory/1000/", "max_rss_kb");
    if (rss_10 > 0 && rss_1000 > 0)
        std::printf("  peak memory, 1,000 files %.1f MB against 10 files %.1f MB: %.2f x  (goal <= 1.2 x: %s)\n",
                    rss_1000 / 1024, rss_10 / 1024, rss_1000 / rss_10, verdict(rss_1000 / rss_10 <= 1.2));
    const double batch_cpu = figure("BM_OneBatchOf1000Studies", "cpu_per_study_ns");
    const double own_cpu = figure("BM_InProcessAnalysisOfTheExamples", "cpu_time");
    if (batch_cpu > 0 && own_cpu > 0)
        std::printf("  CPU per study, in the batch %s against in process %s: %.2f x  (goal <= 1.3 x: %s)\n",
                    time_text(batch_cpu).c_str(), time_text(own_cpu).c_str(), batch_cpu / own_cpu,
                    verdict(batch_cpu / own_cpu <= 1.3));
    return 0;
}
