#pragma once

#include "res/ResourceTable.h"

// The Japanese resources compiled into the program.
KestrelResourceTable BuiltinJapaneseResources();
