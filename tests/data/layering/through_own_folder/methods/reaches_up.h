#include "methods/../shell/analysis_commands.h"
