#pragma once

#include <string>

#include "dataset/file_replace.h"
#include "model/dataset.h"

namespace clearance {

// The dataset as a residue table in the long layout: its header fields as "# key: value" lines,
// then the header row animal,time,replicate,concentration and one row per stored replicate.
// Numbers are the shortest texts that read back to the same values, so importing the table gives
// the dataset again and saving it writes the same .zev file.
std::string format_csv(const Dataset& ds);

// Writes format_csv(ds) to path through replace_file.
ReplaceResult export_csv(const Dataset& ds, const std::string& path);

}  // namespace clearance
