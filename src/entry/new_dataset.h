#pragma once

#include <optional>
#include <string>

#include "model/dataset.h"
#include "model/session.h"

namespace clearance {

// Texts for the main window's data panel. A box whose text is not given keeps what it shows.
struct PanelTexts {
    std::optional<std::string> dataset;  // "Dataset:"
    std::optional<std::string> exp_no;   // "Exp No:"
    std::optional<std::string> date;     // "Date:"
    std::optional<std::string> species;  // "Species:"
    std::optional<std::string> ntot;     // "Ntot:"
    std::optional<std::string> mrl;      // "MRL"
    std::optional<std::string> loq;      // "LOQ"
    std::optional<std::string> cv_method;         // "CVmethod"
    std::optional<std::string> animals_per_tank;  // "An./tank"
};

// The records' part of File > "new data file": the entry flags, an empty dataset, the provisional
// display settings and no plot-window axis texts. Returns what the data panel shows now: its boxes
// emptied, 0 animals and 1 animal a tank (the setting itself is not changed). mrl, loq and
// cv_method keep their values until new ones are typed in the general parameters dialog.
PanelTexts begin_new_dataset(Session& s);

// The header of the dataset as the general parameters dialog's "next" shows it in the data panel.
PanelTexts entered_header_texts(const Dataset& ds);

}  // namespace clearance
