// Icon 128: the program's icon.
#pragma once

#include "platform/FramePort.h"

CToolBarImage AppIconImage();
