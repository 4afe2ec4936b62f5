#pragma once
// The font parameter enumerations TQFFilter and TQFHinting: they are values of the glyph cache
// library's parameter record, so its contract header defines them.
#include "QuickFontCacheAbi.h"
