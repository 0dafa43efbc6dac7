#include "io/reader.h"

#include "os/sink.h"
#include "testing/fake.h"
