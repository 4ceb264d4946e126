#  include   "shell/analysis_commands.hpp"
