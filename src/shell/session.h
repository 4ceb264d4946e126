#pragma once

#include "dataset/dataset.h"
#include "entry/entry_state.h"
#include "methods/scpm_record.h"
#include "methods/sclr_record.h"
#include "methods/total_record.h"
#include "methods/ttsc_record.h"
#include "preprocess/preprocessed_series.h"
#include "shell/analysis_settings.h"
#include "shell/shell_state.h"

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
};

}  // namespace clearance
