#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

#include "gui/printer_setup.h"

namespace clearance::testing {

// Printing without a printer, into the PDF file a test names, for as long as it lives. Counts the
// file questions and keeps the title of the last one.
class PdfPrinting {
public:
    PdfPrinting() {
        gui::set_print_environment({[] { return false; },
                                    [this](QWidget*, const QString& title, const QString&) {
                                        ++asked;
                                        title_asked = title;
                                        return next_file;
                                    }});
    }
    ~PdfPrinting() { gui::reset_print_environment(); }
    PdfPrinting(const PdfPrinting&) = delete;
    PdfPrinting& operator=(const PdfPrinting&) = delete;

    QString next_file;  // the answer to the file question; empty is Cancel
    int asked = 0;
    QString title_asked;
};

inline QString run_tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF file with every run of blanks made one blank, page by page (pdftotext ends
// each page with a form feed).
inline QStringList pdf_pages(const QString& file) {
    QString text = run_tool("pdftotext", {"-layout", file, "-"});
    text.replace(QRegularExpression("[ \\t]+"), " ");
    // The PDF keeps the font's ligatures; the tests compare letters.
    text.replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl");
    QStringList pages = text.split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

inline int pdf_page_count(const QString& file) {
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(run_tool("pdfinfo", {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A word of a PDF page with the left end of its box, in points.
struct PdfWord {
    int page = 0;
    double x = 0;
    double y = 0;
    QString text;
};

inline std::vector<PdfWord> pdf_words(const QString& file) {
    const QString html = run_tool("pdftotext", {"-bbox", file, "-"});
    std::vector<PdfWord> words;
    int page = 0;
    static const QRegularExpression tag(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>");
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        QString text = m.captured(3);
        text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
        words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), text});
    }
    return words;
}

}  // namespace clearance::testing
