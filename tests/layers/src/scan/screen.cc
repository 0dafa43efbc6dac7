#include "scan/screen.h"

#include "testing/fake.h"
