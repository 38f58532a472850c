// The built-in Japanese resources.
#include "res/BuiltinResources.h"

// Each KESTREL_TEXT pair in the included data yields its first text, so kResourceTable holds the
// Japanese set.
#define KESTREL_TEXT(japanese, english) japanese
#include "res/ResourceData.inc"
#undef KESTREL_TEXT

const KestrelResourceTable& BuiltinJapaneseResources() { return kResourceTable; }
