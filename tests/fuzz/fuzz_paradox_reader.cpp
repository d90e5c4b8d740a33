// A Paradox .DB table (and its .MB blob file) read to its end.
#include "FuzzTableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::readTable(data, size, "T.DB", "T.MB");
}
