/*
 * Helpers shared by the dataset tests: raw file input and output, a temporary folder per test, and
 * whole-dataset comparison. Files are read and written in binary mode, so the bytes a test writes
 * are the bytes it later compares, CR LF ends included. A test makes its scratch folder first,
 * builds paths inside it, and loses the files when the folder object goes out of scope. The
 * comparison and line-splitting helpers report through gtest expectations, so the calling test
 * continues after a mismatch.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/dataset.h"

namespace clearance::testing {

inline std::string test_data(const std::string& name) { return std::string(CLEARANCE_TEST_DATA) + "/" + name; }

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A fresh folder for one test, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        // The process id separates test programs running at once, and the counter separates
        // folders within one process.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("clearance_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids are reused, so a folder of the same name may remain from a run that ended
        // early.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // With an error code the removal reports failure without throwing a filesystem error out
        // of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
        // Directory iteration has no set order; sorting lets tests compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// Every field of two datasets, storage beyond the counts included: "left whole" means exactly that.
inline void expect_same_dataset(const Dataset& a, const Dataset& b) {
    EXPECT_EQ(a.exp_no, b.exp_no);
    EXPECT_EQ(a.exp_date, b.exp_date);
    EXPECT_EQ(a.species, b.species);
    EXPECT_EQ(a.ntot, b.ntot);
    EXPECT_EQ(a.mrl, b.mrl);
    EXPECT_EQ(a.loq, b.loq);
    EXPECT_EQ(a.cv_method, b.cv_method);
    EXPECT_EQ(a.repl, b.repl);
    EXPECT_EQ(a.n_milkings, b.n_milkings);
    EXPECT_TRUE(a.milking_time_ == b.milking_time_);
    EXPECT_TRUE(a.n_samples_ == b.n_samples_);
    EXPECT_TRUE(a.n_repl_ == b.n_repl_);
    EXPECT_TRUE(a.sample_time_ == b.sample_time_);
    EXPECT_TRUE(a.sample_conc_ == b.sample_conc_);
    EXPECT_TRUE(a.censored_ == b.censored_);
    EXPECT_TRUE(a.conc_mean_ == b.conc_mean_);
    EXPECT_TRUE(a.time_of_sample_ == b.time_of_sample_);
    EXPECT_TRUE(a.n_obs_ == b.n_obs_);
    EXPECT_EQ(a.max_time, b.max_time);
    EXPECT_EQ(a.max_log_conc, b.max_log_conc);
    EXPECT_EQ(a.data_path, b.data_path);
    EXPECT_EQ(a.data_name, b.data_name);
}

// The lines of a file written with CR LF ends, without the ends.
inline std::vector<std::string> crlf_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    // For "a\r\nb\r\n" start goes 0, 3, 6 and equals the size; for "a\r\nb" it stops at 3 of 4 and
    // the check fails.
    EXPECT_EQ(start, bytes.size()) << "text after the last CR LF";
    return lines;
}

}  // namespace clearance::testing
