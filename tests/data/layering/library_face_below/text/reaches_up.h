#include <clearance/clearance.h>
