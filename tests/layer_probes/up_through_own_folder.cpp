// A methods source that reaches up the layer order; it must not compile.
#include "methods/ttsc.h"
#include "methods/../shell/analysis_commands.h"

int layer_probe_up_through_own_folder() { return 0; }
