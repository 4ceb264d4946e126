#include "clearance/outcome.h"
