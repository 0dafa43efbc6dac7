// Below io/: may not read lines.
#include "io/reader.h"
