/*
 * Turns a CSV file or pasted table into a dataset and saves it. The text area is the single
 * source: load_file decodes a file into it, and each change of its text fills the header boxes and
 * rebuilds the preview, from which the summary and grid are drawn. A box's "typed" property
 * records that the user's value outranks the table's header line, and settle_header_conflicts asks
 * where the two differ. save_dataset refreshes, settles conflicts and empty cells, and then saves
 * through a separate session.
 */
#include "gui/import_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "dataset/cp1252.h"
#include "dataset/zev_file.h"
#include "model/session.h"
#include "shell/file_commands.h"

namespace clearance::gui {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Shades of the preview: a censored value, a censored mark replaced by half the LOQ, and an empty
// cell whose meaning is asked on saving.
const QColor below_loq_colour(255, 224, 192);
const QColor replaced_colour(255, 192, 192);
const QColor empty_colour(255, 255, 128);

}  // namespace

ImportDialog::ImportDialog(Ui& ui, QWidget* parent) : QDialog(parent), ui_(ui), preview_(new ImportPreview) {
    setObjectName("import_dialog");
    setWindowTitle("import data (CSV or pasted)");
    auto* layout = new QVBoxLayout(this);

    auto* file_row = new QHBoxLayout;
    file_row->addWidget(new QLabel("File:", this));
    file_ = new QLineEdit(this);
    file_->setObjectName("import_file");
    file_->setReadOnly(true);
    file_->setPlaceholderText("none: the table pasted below");
    file_row->addWidget(file_, 1);
    auto* choose = new QPushButton("choose file...", this);
    choose->setObjectName("choose_file");
    file_row->addWidget(choose);
    layout->addLayout(file_row);

    layout->addWidget(new QLabel("Table (CSV text, or a block copied from a spreadsheet and pasted here):", this));
    table_ = new QPlainTextEdit(this);
    table_->setObjectName("import_table");
    table_->setLineWrapMode(QPlainTextEdit::NoWrap);
    table_->setPlaceholderText(
        "long layout: columns animal, time, concentration (and replicate)\n"
        "wide layout: time, then one column per animal (replicates side by side under the same name)\n"
        "censored: <LOQ, <0.5, ND, BLQ, LOQ = half the LOQ; * = sample not taken; empty cells are asked about");
    table_->setMinimumHeight(120);
    layout->addWidget(table_, 1);

    // The header fields in two columns, so the preview keeps the room.
    auto* fields = new QGridLayout;
    // Fields fill three rows downwards, each taking a label and a box column. The fifth box has
    // field_no 4, so row 4 % 3 = 1 and col (4 / 3) * 2 = 2: its label is in column 2 and the box
    // in column 3.
    int field_no = 0;
    auto add_box = [&](const char* name, const char* caption) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        const int row = field_no % 3, col = (field_no / 3) * 2;
        ++field_no;
        fields->addWidget(new QLabel(caption, this), row, col);
        fields->addWidget(box, row, col + 1);
        connect(box, &QLineEdit::textEdited, this, [this, box] {
            // Stays set even when the user empties the box, so a deliberately blank field is not
            // filled from the table again. Only settle_header_conflicts clears it.
            box->setProperty("typed", true);
            box->setToolTip("typed here; replaces the table's line");
            refresh();
        });
        return box;
    };
    exp_no_ = add_box("import_exp_no", "Exp No:");
    date_ = add_box("import_date", "Date:");
    species_ = add_box("import_species", "Species:");

    mrl_ = add_box("import_mrl", "MRL:");
    loq_ = add_box("import_loq", "LOQ:");
    cv_ = add_box("import_cv", "CVmeth:");
    cv_->setPlaceholderText("-1: from the replicates");
    layout->addLayout(fields);

    summary_ = new QLabel(this);
    summary_->setObjectName("import_summary");
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    grid_ = new QTableWidget(this);
    grid_->setObjectName("import_preview");
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setMinimumHeight(160);
    layout->addWidget(grid_, 2);
    // The hex colours repeat the preview constants above, for example 255, 224, 192 is #ffe0c0;
    // change both together.
    auto* legend = new QLabel(
        "<span style='background:#ffe0c0'>&nbsp;below the LOQ&nbsp;</span> "
        "<span style='background:#ffc0c0'>&nbsp;censored cell set to half the LOQ&nbsp;</span> "
        "<span style='background:#ffff80'>&nbsp;empty cell: asked on saving&nbsp;</span>",
        this);
    layout->addWidget(legend);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    save_ = new QPushButton("Save Dataset", this);
    save_->setObjectName("save_dataset");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancel_import");
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "import data (CSV or pasted)", QString(),
                                                          "tables (*.csv *.tsv *.txt);;all files (*)");
        if (!path.isEmpty()) load_file(path);
    });
    // Also fires for setPlainText, so load_file needs no refresh of its own. The boxes are filled
    // first because refresh reads them.
    connect(table_, &QPlainTextEdit::textChanged, this, [this] {
        fill_boxes_from_table();
        refresh();
    });
    connect(save_, &QPushButton::clicked, this, [this] { save_dataset(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 640);
    refresh();
}

QLineEdit* ImportDialog::header_box(const char* name) const { return findChild<QLineEdit*>(name); }

// A file that cannot be read gives a message and leaves the table, the boxes and the file name as
// they were.
void ImportDialog::load_file(const QString& path) {
    std::string text, reason;
    if (!read_table_file(ss(path), text, reason)) {
        ui_.message(reason, program_message, MessageIcon::question);
        return;
    }
    file_->setText(path);
    // Kept for the name offered on saving: "trial.a.csv" gives "trial.a", and later "trial.a.zev".
    source_name_ = QFileInfo(path).completeBaseName();
    // A spreadsheet on Windows may save its table in Windows-1252; the text area holds Unicode.
    // UTF-16 ("Unicode text") and CR-only line ends are decoded as the importer decodes them.
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    QString shown;
    // A byte order mark selects UTF-16 and its byte order; mid(2) then drops the mark from the
    // text.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decode = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                                     QStringDecoder::Flag::Stateless);
        shown = decode(bytes.mid(2));
    } else {
        shown = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
        // Decoding and encoding again shows whether the bytes were valid UTF-8. A lone byte E9, an
        // accented e in Windows-1252, becomes the replacement character and comes back as EF BF
        // BD; the difference selects the Windows-1252 reading.
        if (shown.toUtf8() != (bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes))
            shown = qs(cp1252_to_utf8(text));
    }
    // The pairs go first; otherwise each CR LF would turn into two line ends.
    shown.replace("\r\n", "\n").replace('\r', '\n');
    // Settled before the text is set, so the refresh started by setPlainText already works with
    // the values the user chose.
    settle_header_conflicts(import_csv(ss(shown)).file_fields);
    table_->setPlainText(shown);
}

// Gives empty text for boxes the user has not typed into, so a value copied from the table does
// not count as the user's own.
ImportBoxes ImportDialog::typed_boxes() const {
    const auto typed = [](const QLineEdit* box) {
        return box->property("typed").toBool() ? ss(box->text()) : std::string();
    };
    // Filled by position: the order must match the members of ImportBoxes, here and in boxes().
    return {typed(exp_no_), typed(date_), typed(species_), typed(mrl_), typed(loq_), typed(cv_)};
}

void ImportDialog::settle_header_conflicts(const CsvHeaderFields& file) {
    for (const HeaderConflict& c : header_conflicts(file, typed_boxes())) {
        // The key holds both texts, for example "LOQ|0.5|0.1", so the same pair is asked once
        // whatever the answer, and a change on either side asks again.
        const std::string key = c.caption + "|" + c.file_text + "|" + c.typed_text;
        if (decided_.count(key)) continue;
        decided_.insert(key);
        if (!ui_.ask_yes_no(header_conflict_question(c), program_message, MessageIcon::question)) continue;
        QLineEdit* box = c.caption == "MRL" ? mrl_ : c.caption == "LOQ" ? loq_ : cv_;
        // The box follows the table again from here on, so a later edit of the header line reaches
        // it.
        box->setProperty("typed", false);
        box->setText(qs(c.file_text));
        box->setToolTip("from the table's \"# key: value\" line");
    }
}

ImportBoxes ImportDialog::boxes() const {
    return {ss(exp_no_->text()), ss(date_->text()), ss(species_->text()),
            ss(mrl_->text()),    ss(loq_->text()),  ss(cv_->text())};
}

// Boxes the user has not typed into show what the table's "# key: value" lines say.
void ImportDialog::fill_boxes_from_table() {
    const CsvImport header_only = import_csv(ss(table_->toPlainText()));
    const ImportBoxes suggested = boxes_from_table(header_only.file_fields);
    const std::pair<QLineEdit*, const std::string*> pairs[] = {
        {exp_no_, &suggested.exp_no}, {date_, &suggested.date}, {species_, &suggested.species},
        {mrl_, &suggested.mrl},       {loq_, &suggested.loq},   {cv_, &suggested.cv}};
    // Each box says where its value came from.
    for (auto [box, text] : pairs)
        if (!box->property("typed").toBool()) {
            // setText does not fire textEdited, so the box stays unmarked and no refresh starts
            // from here; the caller refreshes once after all boxes are filled.
            box->setText(qs(*text));
            box->setToolTip(text->empty() ? QString() : QString("from the table's \"# key: value\" line"));
        }
}

// Rebuilds the whole preview from the current text and boxes, which also discards an answer about
// empty cells stored by save_dataset.
void ImportDialog::refresh() {
    *preview_ = preview_import(ss(table_->toPlainText()), boxes());
    const bool ok = preview_->import.ok;
    // A blank table gets a neutral text in place of the importer's summary.
    summary_->setText(table_->toPlainText().trimmed().isEmpty() ? QString("no table yet")
                                                                : qs(preview_->summary));
    summary_->setStyleSheet(ok ? "" : "color: #a00000");
    fill_grid();
}

void ImportDialog::fill_grid() {
    const ImportPreview& p = *preview_;
    // Deletes the items and headers but keeps the table's dimensions, so both counts and the
    // labels are set again below.
    grid_->clear();
    const int reps = p.replicate_columns;
    grid_->setColumnCount(3 + reps);
    grid_->setRowCount(static_cast<int>(p.rows.size()));
    QStringList head = {"animal", "sample", "time"};
    for (int r = 1; r <= reps; ++r) head << QString("replicate %1").arg(r);
    grid_->setHorizontalHeaderLabels(head);
    for (int i = 0; i < static_cast<int>(p.rows.size()); ++i) {
        const PreviewRow& row = p.rows[i];
        grid_->setItem(i, 0, new QTableWidgetItem(qs(row.animal)));
        grid_->setItem(i, 1, new QTableWidgetItem(QString::number(row.sample)));
        grid_->setItem(i, 2, new QTableWidgetItem(qs(row.time)));
        // Cells beyond the row's own replicates get no item and stay blank.
        for (int r = 0; r < static_cast<int>(row.replicates.size()); ++r) {
            const PreviewCell& c = row.replicates[r];
            auto* item = new QTableWidgetItem(qs(c.text));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The first matching test decides the shade: empty comes before replaced, and replaced
            // before below the LOQ, so a cell with several marks shows the earliest.
            if (c.empty) {
                item->setBackground(empty_colour);
                item->setToolTip("empty cell: asked on saving whether below the LOQ or not taken");
            } else if (c.replaced) {
                item->setBackground(replaced_colour);
                item->setToolTip("censored cell, stored as half the LOQ");
            } else if (c.below_loq) {
                item->setBackground(below_loq_colour);
                item->setToolTip("below the LOQ");
            }
            // The first three columns hold animal, sample and time, so replicate 1 (r = 0) goes to
            // column 3.
            grid_->setItem(i, 3 + r, item);
        }
    }
    grid_->resizeColumnsToContents();
}

// Runs its checks in a fixed order, and each failure or refusal returns with the dialog still open
// and its table and boxes kept.
void ImportDialog::save_dataset() {
    refresh();
    // A pasted table's header lines may differ from typed boxes too; each such pair is asked once.
    settle_header_conflicts(import_csv(ss(table_->toPlainText())).file_fields);
    // Needed a second time because settling a conflict changes a box with setText, which does not
    // refresh the preview by itself.
    refresh();
    const std::string problem = import_save_problem(*preview_, boxes());
    if (!problem.empty()) {
        ui_.message(problem, program_message, MessageIcon::question);
        return;
    }
    if (preview_->import.empty_cells > 0) {
        const bool censored = ui_.ask_yes_no(empty_cells_question(preview_->import), program_message,
                                             MessageIcon::question);
        // The table is read again with the answer applied to its empty cells; the result replaces
        // the preview only if that import succeeds.
        const ImportPreview answered = preview_with_empty_cells(ss(table_->toPlainText()), boxes(),
                                                                censored ? EmptyCells::censored : EmptyCells::not_taken);
        if (!answered.import.ok) {
            ui_.message(answered.import.reason, program_message, MessageIcon::question);
            return;
        }
        *preview_ = answered;
    }
    // The imported dataset goes through the save path of "save data file as..." in a session of its
    // own, so a cancelled name leaves the open dataset untouched.
    auto scratch = std::make_unique<Session>();
    scratch->dataset = *preview_->import.dataset;
    // A pasted table has no file name to build on and is offered as "imported.zev".
    scratch->dataset.data_name = ss(source_name_.isEmpty() ? QString("imported.zev") : source_name_ + ".zev");
    // After a false return the user can press save again; that run starts with refresh, so the
    // question about empty cells is asked anew.
    if (!save_data_file_as(*scratch, ui_)) return;
    const std::string path = scratch->dataset.data_path;
    // Set before on_saved runs, so the handler can read it; accept() has closed the dialog by
    // then.
    saved_units = preview_->import.data_units;
    accept();
    if (on_saved) on_saved(path);
}

}  // namespace clearance::gui
