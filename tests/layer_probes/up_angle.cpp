// A methods source that reaches up the layer order; it must not compile.
#include "methods/ttsc.h"
#include <shell/analysis_commands.h>

int layer_probe_up_angle() { return 0; }
