#include "cli/run.h"
#include "scan/screen.h"
