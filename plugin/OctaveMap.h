#pragma once
// The octave map view's work: painting the mapping as a grid and editing it with the mouse. The editor
// form's MapVisual handlers call these with the form's scaled geometry.
//
// Row i (key i) spans y from (11 - i) * RowHeight to (12 - i) * RowHeight; the key names take x from 0 to
// LabelWidth; column c (0..35) stands for target c - 12 and starts at LabelWidth + c * CellWidth.
#include <cstdint>
#include <string>

#include "Controls.h"
#include "TestPlug.h"

class TDIB;
class TQuickFont;

struct TMapGeometry {
  int CellWidth;
  int RowHeight;
  int LabelWidth;
};

// The part of the view that row Key paints: its cells and the line below them that its frames reach.
TRect OctaveMapRowRect(int Key, const TMapGeometry& Geometry);

// The note names, indexed 0..11 from C.
const std::u16string& NoteName(int Note);

// Paints every row of Keys, named from BaseKey, into DIB; BoxPixel is the paint box's colour. [ui-thread]
void PaintOctaveMap(TDIB& DIB, const TKeyRecord (&Keys)[KeyCount], int BaseKey, const TMapGeometry& Geometry,
                    TQuickFont* KeyFont, uint32_t BoxPixel);

// The click at X, Y: left toggles the target, right makes it the row's only one, middle, Alt or a click on the
// key names resets the row to its own key; the edit runs inside the host lock. Returns the row edited.
// [ui-thread]
int EditOctaveMap(TTestPlug& Plugin, TMouseButton Button, TShiftState Shift, int X, int Y,
                   const TMapGeometry& Geometry);
