// One libFuzzer program; FUZZ_TARGET names the entry it drives.
#include "entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzEntry entry = fuzzEntryNamed(FUZZ_TARGET);
    return entry(data, size);
}
