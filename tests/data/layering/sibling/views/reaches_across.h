#include "reports/print_document.h"
