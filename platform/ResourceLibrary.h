// Loading a resource library (the English one) at run time.
#pragma once

#include "platform/ResourceFormat.h"

// Finds `fileName` in the folder named by the environment variable KESTREL2_RESOURCE_DIR,
// then in ../lib/kestrel2 and ../lib beside the running program, then on the library
// search path. The
// library stays loaded for the rest of the run. Null when it is missing or has no table.
const KestrelResourceTable* LoadResourceLibrary(const char* fileName);
