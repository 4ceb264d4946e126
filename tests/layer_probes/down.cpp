// A methods source that includes downwards only: it must compile, so the refusals of the other
// probes come from the layer folders and not from a probe that cannot build at all.
#include "methods/ttsc.h"
#include "model/dataset.h"
#include "numerics/normal.h"
#include "clearance/outcome.h"

int layer_probe_down() { return clearance::Dataset{}.ntot; }
