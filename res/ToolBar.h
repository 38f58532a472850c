// Toolbar 128 and accelerator table 128; the same in every user-interface language.
#pragma once

#include <vector>

#include "platform/FramePort.h"

// The buttons in order, 0 for a separator.
const std::vector<UINT>& ToolBarButtons();
CToolBarImage ToolBarImage();
const std::vector<CAccelerator>& Accelerators();
