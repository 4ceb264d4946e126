#pragma once

#include "model/dataset.h"

namespace clearance {

// The limits a method needs, one test each for every command that asks: positive, so that a value
// that is no number at all (which passes no comparison) is refused like 0.
inline bool has_mrl(const Dataset& ds) { return ds.mrl > 0; }
inline bool has_loq(const Dataset& ds) { return ds.loq > 0; }
// Single-replicate data need the CV of the method; replicated data give their own.
inline bool has_cv_method(const Dataset& ds) { return ds.repl != 1 || ds.cv_method > 0; }

}  // namespace clearance
