#include <shell/analysis_commands.h>
