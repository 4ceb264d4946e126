// A methods source that reaches up the layer order; it must not compile.
#include "methods/ttsc.h"
#include <clearance/clearance.h>

int layer_probe_up_library_face() { return 0; }
