// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PictureSource.h"

#include "marquelle/platform/ScreenPictureLoading.h"

namespace marquelle::platform {

// The one way every picture is read, whatever asks: errors without the file's name.
ScreenPictureLoad loadScreenPicture(PictureSource& source, Size screen, PixelLayout opaqueLayout,
                                    const PicturePlacement& place);

} // namespace marquelle::platform
