/*
 * Checks report when -o names a PDF file: the PDF must hold the words of the text report in order,
 * and a failed or refused run must leave no file. Each test writes into a temporary directory of
 * its own, and the main test reads the PDF back through the external pdftotext program. Tests that
 * need a PDF skip themselves when the build cannot make one; the main test also skips when
 * pdftotext is absent.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) { return std::string(CLEARANCE_EXAMPLES) + "/" + name; }

class ReportPdf : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place with a unique suffix, so this must be a writable
        // array and not a pointer to a literal. dir_ is set from it only after the call.
        char pattern[] = "/tmp/clearance-pdf-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A build without the desktop application says so, and these tests have nothing to check.
    bool pdf_unsupported(const CliResult& r) const {
        // Exit code 2 is also that of usage errors, so the message must match too; otherwise a
        // wrong option would pass as a skipped test.
        return r.exit_code == 2 && r.err.find("built without the desktop application") != std::string::npos;
    }

    fs::path dir_;
};

// Splits on whitespace, which includes form feeds, so page breaks and column spacing drop out of
// the comparison.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The text of a PDF file as pdftotext reads it, the font's ligatures spelt out, and its page count.
struct PdfText {
    std::string text;
    int pages = 0;
};
PdfText pdf_text(const fs::path& file) {
    PdfText out;
    const std::string command = "pdftotext -layout '" + file.string() + "' - 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.text.append(buffer, n);
    pclose(p);
    // pdftotext ends each page with a form feed, so the count is the number of pages with nothing
    // added, unlike the text report, where form feeds only separate pages.
    for (char c : out.text) out.pages += c == '\f';
    // A PDF may show "confidence" with one glyph for "fi", which would not equal the word in the
    // text report. Each pass removes one ligature and inserts plain letters, so the loop ends.
    for (const auto& [ligature, letters] : {std::pair<std::string, std::string>{"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"}})
        for (std::size_t at; (at = out.text.find(ligature)) != std::string::npos;) out.text.replace(at, ligature.size(), letters);
    return out;
}

bool have_pdftotext() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

TEST_F(ReportPdf, PdfHoldsTheWordsOfTheTextReportInOrder) {
    if (!have_pdftotext()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    struct Case {
        std::string file;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"duplicate.zev", {"--method", "ttsc"}},
        {"single_below_loq.zev", {"--method", "scpm", "--confidence", "99"}},
        {"duplicate.zev", {"--method", "sclr", "--preview"}},
        {"triplicate_missing_sample.zev", {"--method", "total"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"report", example(c.file)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // options[1] is the method's name, so each case must list "--method" and its value first.
        SCOPED_TRACE(c.file + " " + c.options[1]);
        const CliResult text = run_cli(args);
        ASSERT_EQ(text.exit_code, 0) << text.err;

        const fs::path pdf = dir_ / "report.pdf";
        args.push_back("-o");
        args.push_back(pdf.string());
        const CliResult r = run_cli(args);
        if (pdf_unsupported(r)) GTEST_SKIP() << r.err;
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "");

        std::ifstream in(pdf, std::ios::binary);
        // The string starts as five null characters, so a file that is missing or too short cannot
        // compare equal to the signature.
        std::string magic(5, '\0');
        in.read(magic.data(), 5);
        EXPECT_EQ(magic, "%PDF-");

        // Proportional type moves items between columns, but each line keeps its words in order.
        const PdfText got = pdf_text(pdf);
        const std::vector<std::string> expected = words_of(text.out), printed = words_of(got.text);
        ASSERT_FALSE(expected.empty());
        // Walks through the PDF's words and advances only on the next expected one, so extra words
        // are tolerated but missing or reordered ones are not. With "a b" expected, "a x b" takes
        // next to 2 and passes, while "b a" stops at 1 and fails.
        std::size_t next = 0;
        for (const std::string& w : printed)
            if (next < expected.size() && w == expected[next]) ++next;
        EXPECT_EQ(next, expected.size()) << "first word missing from the PDF: " << expected[std::min(next, expected.size() - 1)];

        // A page of the document may run onto a second sheet, never the other way round.
        const int text_pages = 1 + static_cast<int>(std::count(text.out.begin(), text.out.end(), '\f'));
        EXPECT_GE(got.pages, text_pages);
        // Every case writes to the same path; removing the file keeps a later case from reading an
        // earlier one's PDF.
        fs::remove(pdf);
    }
}

TEST_F(ReportPdf, ExtensionInCapitalsIsPdfToo) {
    const fs::path pdf = dir_ / "REPORT.PDF";
    const CliResult r = run_cli({"report", example("duplicate.zev"), "--method", "ttsc", "-o", pdf.string()});
    if (pdf_unsupported(r)) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::ifstream in(pdf, std::ios::binary);
    std::string magic(5, '\0');
    in.read(magic.data(), 5);
    EXPECT_EQ(magic, "%PDF-");
}

TEST_F(ReportPdf, UnwritableFileFailsAndSaysWhere) {
    // The parent folder is never created, so the write has to fail.
    const fs::path pdf = dir_ / "missing-folder" / "report.pdf";
    const CliResult r = run_cli({"report", example("duplicate.zev"), "--method", "ttsc", "-o", pdf.string()});
    if (pdf_unsupported(r)) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("could not be written to " + pdf.string()), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(ReportPdf, RefusedReportWritesNoFile) {
    // Without a withdrawal time the printed report refuses, as in the text form.
    const fs::path pdf = dir_ / "report.pdf";
    // The MRL of 0 is what brings the refusal: the same file and method without it give a PDF in
    // the test of the capital extension.
    const CliResult r =
        run_cli({"report", example("duplicate.zev"), "--method", "ttsc", "--mrl", "0", "-o", pdf.string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_FALSE(fs::exists(pdf));
}

}  // namespace
}  // namespace clearance::testing
