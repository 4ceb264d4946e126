/*
 * Prints the data listing of a dataset, either as stored or after pre-processing. The output name
 * is checked first, then the session is prepared, the chosen listing is built as a document and
 * emit_document delivers it; the first step that gives a code other than exit_ok ends the run with
 * that code.
 */
#include <memory>

#include "cli/commands.h"
#include "cli/session_setup.h"
#include "render/output_format.h"
#include "reports/document_titles.h"
#include "reports/data_listings.h"

namespace clearance::cli {
namespace {

struct ListOptions {
    SessionOptions session;
    bool preprocessed = false;
    std::string output;
};

int run_list(const ListOptions& o) {
    if (int rc = check_document_output(o.output, "list"); rc != exit_ok) return rc;
    auto session = std::make_unique<Session>();
    RecordingUi ui;
    if (int rc = prepare_session(*session, ui, o.session); rc != exit_ok) return rc;

    std::optional<PrintDocument> doc =
        o.preprocessed ? print_preprocessed_data(*session, ui) : print_data_file(*session, ui);
    // The title is picked by the same flag as the document above, so a further kind of listing
    // must be added in both places.
    const DocumentInfo info{o.preprocessed ? preprocessed_listing_title : data_listing_title, dataset_file_name(o.session)};
    return emit_document(doc, ui, o.output, "list", info);
}

}  // namespace

Runner add_list_command(CLI::App& app) {
    auto o = std::make_shared<ListOptions>();
    CLI::App* sub = app.add_subcommand("list", "print the data listing of a .zev file as text, one page per animal");
    add_session_options(*sub, o->session);
    sub->add_flag("--preprocessed", o->preprocessed,
                  "the pre-processed listing (censored means, then after the LOQ floor and the monotonic regression)");
    sub->add_option("-o,--output", o->output, "write the listing to this file instead of standard output: FILE.txt as text, FILE.pdf as PDF");
    return [o] { return run_list(*o); };
}

}  // namespace clearance::cli
