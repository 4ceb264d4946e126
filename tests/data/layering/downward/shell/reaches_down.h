#include "../methods/ttsc.h"
#include <model/dataset.h>
#include "methods/../model/outcome.h"
#include "clearance/clearance.h"
#include "shell/settings_commands.h"
#include <vector>
#include <nlohmann/json.hpp>
