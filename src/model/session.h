#pragma once

#include "model/data_units.h"
#include "model/dataset.h"
#include "model/entry_state.h"
#include "model/outcome.h"
#include "model/scpm_record.h"
#include "model/sclr_record.h"
#include "model/total_record.h"
#include "model/ttsc_record.h"
#include "model/preprocessed_series.h"
#include "model/analysis_settings.h"
#include "model/shell_state.h"

namespace clearance {

// Every process-wide record, one instance each. The GUI and the CLI own one Session.
struct Session {
    Dataset dataset;
    AnalysisSettings settings;
    ShellState shell;
    MainControls controls;
    EntryState entry;
    PreprocessedSeries series;
    TtscRecord ttsc;
    ScpmRecord scpm;
    SclrRecord sclr;
    TotalRecord total;
    // What the last method run came to; the views decide from it what to draw and print.
    Outcome outcome;
    // The units of the open dataset's times and concentrations as far as they are known, and what
    // this run knows of the files it wrote; a file that is opened takes its entry from there.
    DataUnits units;
    UnitsOfFiles units_of_files;
};

}  // namespace clearance
