#include <iconv.h>
#include <string>
