#pragma once
// The path renderer side of TDIB: finding the renderer's factory in the pixel-kernel library, and the
// TDIB methods that drive it (Vector, RotateAbout, KnobCap and the gradient tables).
//
// Order of calls: InitDIBmpAgg once the library is loaded (from InitDIBmp), then any number of
// TDIB::Vector requests, then FinalizeDIBmpAgg before the library is freed (from FinalizeDIBmp).
#include "SysTypes.h"

// Looks up the renderer factory in Library once; a null library or a missing export leaves no factory,
// and every later TDIB::Vector answers null. [ui-thread]
void InitDIBmpAgg(sys::HMODULE Library);
// Forgets the factory; objects already made stay with their bitmaps until released. [ui-thread]
void FinalizeDIBmpAgg();
// The main displays' scale, which later Vector objects take their resolution hint from (1 until the
// display metrics set it). [ui-thread]
void SetVectorDisplayScale(double Scale);
