#pragma once

#include <string>
#include <vector>

#include "reports/print_document.h"

namespace clearance::study_layout {

// The rule under and over the study report's headings.
std::string rule();

// A label of the settings and identity lists, padded so the values start in one column.
DocumentBuilder& field(DocumentBuilder& b, const std::string& label, const std::string& value);

// A number as a reader writes it, to three decimals: 12, 0.5, -0.25.
std::string number_text(double v);

// A number with `digits` significant digits, enough to recompute a result by hand: 0.00826912.
std::string significant(double v, int digits = 6);

// A number with `decimals` fixed decimals: 4.930253.
std::string fixed(double v, int decimals = 6);

// A heading between two rules, marked to be repeated on a continuation sheet.
void heading(DocumentBuilder& b, const std::string& title);

// Words cut into lines of at most width characters, the later ones indented.
std::vector<std::string> wrap_words(const std::string& text, std::size_t width, const std::string& indent);

// A paragraph of running text at the report's indent.
void paragraph(DocumentBuilder& b, const std::string& text);

}  // namespace clearance::study_layout
