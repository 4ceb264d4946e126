// Printing through a real print queue: a private CUPS server with its PDF printer, started for the
// test's process. What the printer makes must be what the PDF export of the same document is,
// word for word and place for place.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>

#include "gui/printer_setup.h"
#include "pdf_text.h"
#include "render/pdf_book.h"
#include "reports/analysis_report.h"
#include "reports/data_listings.h"
#include "reports/document_titles.h"
#include "reports/total_analysis_report.h"
#include "reports/wt_list_report.h"
#include "shell/analysis_commands.h"
#include "shell/file_commands.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::ScriptedUi;

const QString queue = QStringLiteral("clearance-pdf");

// A CUPS server of the test's own: its configuration, spool and socket in a temporary folder, so
// it touches no system printer and several test processes can run side by side.
class PrivateCups {
public:
    bool start(QString& why) {
        if (!dir_.isValid()) return fail(why, "no temporary folder");
        for (const char* tool : {"cupsd", "lpadmin"})
            if (QStandardPaths_find(tool).isEmpty()) return fail(why, QString("%1 is not installed").arg(tool));
        ppd_ = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
        if (!QFileInfo::exists(ppd_) || !QFileInfo::exists("/usr/lib/cups/backend/cups-pdf"))
            return fail(why, "the CUPS PDF printer (printer-driver-cups-pdf) is not installed");
        const QString root = dir_.path();
        for (const char* sub : {"etc", "spool", "tmp", "cache", "state", "log"}) QDir(root).mkpath(sub);
        // The filters run as the server's unprivileged user and write their temporary files here.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
        ::chmod((root + "/tmp").toLocal8Bit().constData(), 01777);
        socket_ = root + "/cups.sock";
        write(root + "/etc/cupsd.conf", "Listen " + socket_ +
                                            "\nLogLevel warn\nWebInterface No\n<Location />\n  Order allow,deny\n"
                                            "  Allow all\n</Location>\n<Location /admin>\n  Order allow,deny\n"
                                            "  Allow all\n</Location>\n");
        write(root + "/etc/cups-files.conf",
              "ServerRoot " + root + "/etc\nRequestRoot " + root + "/spool\nTempDir " + root + "/tmp\nCacheDir " +
                  root + "/cache\nStateDir " + root + "/state\nErrorLog " + root + "/log/error_log\nAccessLog " +
                  root + "/log/access_log\nPageLog " + root + "/log/page_log\nSystemGroup root\nSandboxing Relaxed\n");
        server_.setProgram(QStandardPaths_find("cupsd"));
        server_.setArguments({"-f", "-c", root + "/etc/cupsd.conf", "-s", root + "/etc/cups-files.conf"});
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start();
        if (!server_.waitForStarted(5000)) return fail(why, "cupsd could not be started: " + server_.errorString());
        for (int i = 0; i < 100 && !QFileInfo::exists(socket_); ++i) {
            if (server_.state() != QProcess::Running)
                return fail(why, "cupsd stopped at once: " + QString::fromLocal8Bit(server_.readAll()));
            QThread::msleep(50);
        }
        if (!QFileInfo::exists(socket_)) return fail(why, "cupsd did not open its socket");
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        QProcess admin;
        // The printer turns the job into PostScript with poppler, which keeps the fonts' text, so the
        // printer's PDF can be read back word for word.
        admin.start(QStandardPaths_find("lpadmin"), {"-p", queue, "-E", "-v", "cups-pdf:/", "-P", ppd_, "-o",
                                                     "pdftops-renderer-default=pdftocairo"});
        if (!admin.waitForFinished(20000) || admin.exitCode() != 0)
            return fail(why, "lpadmin could not add the PDF printer: " + QString::fromLocal8Bit(admin.readAllStandardError()));
        return true;
    }

    ~PrivateCups() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        server_.waitForFinished(2000);
    }

    // cups-pdf writes into the PDF folder of the user who printed.
    static QString output_folder() {
        const passwd* pw = getpwuid(getuid());
        return QString::fromLocal8Bit(pw ? pw->pw_dir : "") + "/PDF";
    }

    QString log() const {
        QFile f(dir_.path() + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(3000)) : QString();
    }

private:
    static QString QStandardPaths_find(const char* tool) {
        for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
            const QString p = QString("%1/%2").arg(dir, tool);
            if (QFileInfo(p).isExecutable()) return p;
        }
        return {};
    }
    static bool fail(QString& why, const QString& reason) {
        why = reason;
        return false;
    }
    static void write(const QString& path, const QString& text) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    }

    QTemporaryDir dir_;
    QProcess server_;
    QString socket_;
    QString ppd_;
};

class RealPrinter : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cups_ = std::make_unique<PrivateCups>();
        if (!cups_->start(why_)) cups_.reset();
    }
    static void TearDownTestSuite() { cups_.reset(); }

    void SetUp() override {
        if (!cups_) GTEST_SKIP() << "no CUPS server for the printer test: " << why_.toStdString();
        if (getuid() != 0)
            GTEST_SKIP() << "the CUPS PDF printer writes its files only when cupsd runs as root; run as root";
        ASSERT_TRUE(temp_.isValid());
        set_print_environment({[] { return true; }, {}});
        QPrinter& p = shared_printer();
        p.setOutputFileName({});
        p.setOutputFormat(QPrinter::NativeFormat);
        p.setPrinterName(queue);
        ASSERT_EQ(p.printerName(), queue) << "the queue is not seen";
    }
    void TearDown() override { reset_print_environment(); }

    // Prints through the queue under a job name of its own and waits for the printer's file.
    QString printed(const std::function<bool(Ui&)>& print) {
        // Letters and digits only: the printer makes the file name of the job's name.
        const QString job = QString("clearancetest%1x%2").arg(getpid()).arg(++jobs_);
        shared_printer().setDocName(job);
        ScriptedUi ui;
        if (!print(ui)) {
            ADD_FAILURE() << "the printout failed";
            return {};
        }
        const QDir out(PrivateCups::output_folder());
        for (int i = 0; i < 300; ++i) {
            for (const QFileInfo& f : out.entryInfoList({job + "*.pdf"}, QDir::Files)) {
                // The printer writes the file in one go; a second look sees it whole.
                QThread::msleep(200);
                const QString kept = temp_.filePath(job + ".pdf");
                QFile::rename(f.absoluteFilePath(), kept);
                // Kept for a person to look at.
                QDir().mkpath(CLEARANCE_ARTIFACTS);
                const QString look = QDir(CLEARANCE_ARTIFACTS)
                    .filePath(QString("real_printer_%1_%2.pdf")
                                  .arg(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                  .arg(jobs_));
                QFile::remove(look);
                QFile::copy(kept, look);
                return kept;
            }
            QThread::msleep(100);
        }
        ADD_FAILURE() << "the printer made no file for " << job.toStdString() << "\n" << cups_->log().toStdString();
        return {};
    }

    QString exported(const PdfBook& book, const QString& name) {
        const RenderedFile r = book.render();
        EXPECT_TRUE(r.ok);
        const QString path = temp_.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(r.bytes.data(), static_cast<qint64>(r.bytes.size()));
        return path;
    }

    QTemporaryDir temp_;
    int jobs_ = 0;
    static std::unique_ptr<PrivateCups> cups_;
    static QString why_;
};

std::unique_ptr<PrivateCups> RealPrinter::cups_;
QString RealPrinter::why_;

// The words of a PDF as pdftotext reads them; the printer's file may set its text in Type 3 fonts,
// read in content order.
std::vector<clearance::testing::PdfWord> words_of(const QString& file) {
    return clearance::testing::pdf_words(file);
}

void expect_same_sheets(const QString& printer_file, const QString& export_file, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(clearance::testing::pdf_page_count(printer_file), clearance::testing::pdf_page_count(export_file));
    const auto printed = words_of(printer_file);
    const auto expected = words_of(export_file);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(printed.size(), expected.size());
    // The tops of the words' boxes come from the embedded fonts' ascents, which the printer's copy
    // of a font states a little differently: one shift for all words, the same on every sheet.
    const double shift = printed[0].y - expected[0].y;
    EXPECT_LT(std::fabs(shift), 3.0);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(printed[i].page, expected[i].page) << i;
        EXPECT_EQ(printed[i].text, expected[i].text) << i;
        // A word starts where the export puts it, to the half point; no margin moved it.
        EXPECT_NEAR(printed[i].x, expected[i].x, 0.5) << expected[i].text.toStdString();
        EXPECT_NEAR(printed[i].y - expected[i].y, shift, 0.5) << expected[i].text.toStdString();
    }
}

TEST_F(RealPrinter, EveryDocumentGetsTheSheetsOfItsPdfExport) {
    auto s = std::make_unique<Session>();
    ScriptedUi ui;
    ui.answer_defaults();
    ASSERT_TRUE(open_dataset_file(*s, ui, CLEARANCE_TEST_DATA "/long_header_texts.zev", "long_header_texts.zev").ok);
    ttsc_command(*s, ui);
    ASSERT_EQ(s->shell.method_text, "TTSC");

    struct Doc {
        std::string title;
        std::optional<PrintDocument> doc;
    };
    std::vector<Doc> docs;
    docs.push_back({analysis_report_title(s->shell.method_text), print_report(*s, ui)});
    docs.push_back({wt_list_title, print_wt_list(*s, ui)});
    docs.push_back({data_listing_title, print_data_file(*s, ui)});
    for (const Doc& d : docs) {
        ASSERT_TRUE(d.doc) << d.title;
        const DocumentInfo info{d.title, s->dataset.data_name, 0};
        const QString file = printed([&](Ui& u) { return print_document(*d.doc, nullptr, &u, info); });
        ASSERT_FALSE(file.isEmpty());
        PdfBook book(info);
        book.add_document(*d.doc);
        const QString pdf = exported(book, "export.pdf");
        expect_same_sheets(file, pdf, d.title);
        // The header line is there on the paper too, and the species text stays whole on the sheet.
        const QString text = clearance::testing::pdf_pages(file).join("\n");
        EXPECT_TRUE(text.contains(QString::fromStdString(d.title))) << text.toStdString();
        EXPECT_TRUE(text.contains("page 1 of")) << text.toStdString();
    }
}

TEST_F(RealPrinter, APlotPrintoutIsHeadedByTitleAndFile) {
    QImage picture(631, 388, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const DocumentInfo info{"Plot window", "study.zev", 0};
    const QString file = printed([&](Ui& u) { return print_picture(picture, nullptr, &u, info); });
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(clearance::testing::pdf_page_count(file), 1);
    const QString text = clearance::testing::pdf_pages(file).join("\n");
    EXPECT_TRUE(text.contains("Plot window - study.zev")) << text.toStdString();
    EXPECT_TRUE(text.contains("page 1 of 1")) << text.toStdString();
}

}  // namespace
}  // namespace clearance::gui
