// The file layer of the WebAssembly build. The page draws its pictures as SVG and makes its PDFs
// itself from the recordings and the documents' text, so the cairo surfaces are not built there;
// what the shared code calls of them refuses with a reason instead of writing a file.

#include "render/pdf_book.h"
#include "render/picture_file.h"

namespace clearance {
namespace {

const char* const made_by_the_page = "the page makes this file itself";

}  // namespace

RenderedFile render_picture(const Picture&, OutputFormat, const DocumentInfo&) { return {false, {}, made_by_the_page}; }

bool save_picture(const Picture&, const std::string& path, std::string& reason, const DocumentInfo&) {
    reason = path + ": " + made_by_the_page;
    return false;
}

struct PdfBook::Part {};

PdfBook::PdfBook(DocumentInfo info) : info_(std::move(info)) {}
PdfBook::~PdfBook() = default;
void PdfBook::add_document(const PrintDocument&) {}
void PdfBook::add_picture(const Picture&, const std::string&) {}
void PdfBook::add_image(const unsigned char*, int, int, int) {}
RenderedFile PdfBook::render() const { return {false, {}, made_by_the_page}; }

RenderedFile render_document_pdf(const PrintDocument&, const DocumentInfo&) { return {false, {}, made_by_the_page}; }

bool save_document_pdf(const PrintDocument&, const DocumentInfo&, const std::string& path, std::string& reason) {
    reason = path + ": " + made_by_the_page;
    return false;
}

bool PdfPrintSink::print_document(const PrintDocument&) {
    reason_ = made_by_the_page;
    return false;
}

}  // namespace clearance
