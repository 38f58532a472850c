// The English resource library: the same ids and layouts as the built-in resources.
#include "platform/ResourceFormat.h"

#define KESTREL_TEXT(japanese, english) english
#include "res/ResourceData.inc"
#undef KESTREL_TEXT

extern "C" __attribute__((visibility("default"))) const KestrelResourceTable* KestrelResources(void) {
    return &kResourceTable;
}
