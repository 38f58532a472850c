#pragma once

#include "platform/ResourceFormat.h"

// The Japanese resources compiled into the program.
const KestrelResourceTable& BuiltinJapaneseResources();
