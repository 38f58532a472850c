// Pictures given as rows of palette letters, as Qt images.
#pragma once

#include <QImage>

#include "platform/FramePort.h"

QImage PaletteImage(const CToolBarImage& image);
