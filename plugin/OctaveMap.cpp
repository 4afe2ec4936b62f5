/*
 * Draws the key mapping as a grid of 12 rows by 36 cells and turns mouse clicks into changes of a
 * key's target list. PaintOctaveMap walks the rows that meet the clip and leaves each to the name
 * and cell painters, while EditOctaveMap uses the same geometry to turn a point back into a row
 * and a target. Both work directly on the keys' target lists, whose pointer slots hold plain
 * numbers.
 */
#include "OctaveMap.h"

#include <algorithm>

#include "AllTools.h"
#include "DIBmp.h"
#include "QuickFont.h"

namespace {

constexpr uint32_t Off = 0x00E3E7EE;   // not a target; the base of frames and key names
constexpr uint32_t On = 0x00E89B9B;    // a target other than the key itself
constexpr uint32_t Self = 0x00FFC17D;  // the key's own target
constexpr uint32_t TextOnKeys = 0xFFFFFFFF;
constexpr uint32_t TextOnCells = 0xFF000000;

bool IsBlackKey(int Note) { return Note == 1 || Note == 3 || Note == 6 || Note == 8 || Note == 10; }

bool HasTarget(const TQuickList& Targets, int32_t Target) {
  for (int32_t j = 0; j < Targets.Count; ++j)
    if (static_cast<int32_t>(reinterpret_cast<intptr_t>(Targets.Items[j])) == Target) return true;
  return false;
}

void PaintKeyName(TDIB& DIB, TRect R, int Note, int RowShade, TQuickFont* KeyFont, uint32_t BoxPixel) {
  DIB.FrameRect(R, BoxPixel, 1, 256);
  --R.right;
  --R.bottom;
  DIB.FillRect(R, Brighten(Off, -RowShade - 128), 256);
  R.right -= 3;
  DIB.DrawTextRect(KeyFont, NoteName(Note), 232, TextOnKeys, 0x21, R);
}

void PaintCell(TDIB& DIB, TRect C, int Row, int Column, int Note, int RowShade, bool Present, TQuickFont* KeyFont) {
  uint32_t Colour = Brighten(!Present ? Off : Column - 12 == Row ? Self : On, -RowShade);
  uint32_t FrameBase = Off;
  if (Column < 12 || Column >= 24) {
    Colour = Brighten(Colour, -0x20);
    FrameBase = Brighten(FrameBase, -0x20);
  }
  if (IsBlackKey(Note)) Colour = Brighten(Colour, -0x10);
  TRect F = C;
  // Rows are painted from the bottom up, so this extra line lies over the top of the row below,
  // which is already drawn.
  ++F.bottom;
  if (Column >= 24 && Note == 0) --F.left;
  DIB.FrameRect(F, Brighten(FrameBase, -0x38), 1, 256);
  // The fill stops one pixel short on the right and leaves out the extra bottom line, so the frame
  // stays visible there.
  --C.right;
  DIB.FillRect(C, Colour, 256);
  if (!Present) return;
  DIB.FrameRect(C, Brighten(Colour, 32), 1, 256);
  DIB.DrawTextRect(KeyFont, NoteName(Note), 170, TextOnCells, 0x22, C);
}

// On a list that was just emptied this can only add, which is how a reset or a right click ends
// with exactly one target.
void ToggleTarget(TQuickList& Targets, int32_t Target) {
  void* Slot = reinterpret_cast<void*>(static_cast<intptr_t>(Target));
  const int32_t i = Targets.IndexOf(Slot);
  if (i >= 0)
    Targets.Delete(i);
  else
    Targets.Add(Slot);
}

}  // namespace

TRect OctaveMapRowRect(int Key, const TMapGeometry& G) {
  return Rect(0, (11 - Key) * G.RowHeight, G.LabelWidth + 36 * G.CellWidth, (12 - Key) * G.RowHeight + 1);
}

const std::u16string& NoteName(int Note) {
  static const std::u16string Names[12] = {u"C",  u"C#", u"D",  u"D#", u"E",  u"F",
                                           u"F#", u"G",  u"G#", u"A",  u"A#", u"B"};
  // The second addition brings negative notes into range: -1 gives 11, the name B.
  return Names[((Note % 12) + 12) % 12];
}

void PaintOctaveMap(TDIB& DIB, const TKeyRecord (&Keys)[KeyCount], int BaseKey, const TMapGeometry& G,
                    TQuickFont* KeyFont, uint32_t BoxPixel) {
  for (int i = 0; i < KeyCount; ++i) {
    const int Top = (11 - i) * G.RowHeight, Bottom = (12 - i) * G.RowHeight;
    if (!DIB.ClipIntersects(OctaveMapRowRect(i, G))) continue;  // it would draw nothing
    const int RowNote = (i + BaseKey) % 12;
    const int RowShade = IsBlackKey(RowNote) ? 0x10 : 0;
    PaintKeyName(DIB, Rect(0, Top, G.LabelWidth, Bottom), RowNote, RowShade, KeyFont, BoxPixel);
    for (int c = 0; c < 36; ++c) {
      const int Left = G.LabelWidth + c * G.CellWidth;
      PaintCell(DIB, Rect(Left, Top, Left + G.CellWidth, Bottom), i, c, (c + BaseKey) % 12, RowShade,
                HasTarget(*Keys[i].Targets, c - 12), KeyFont);
    }
  }
}

int EditOctaveMap(TTestPlug& Plugin, TMouseButton Button, TShiftState Shift, int X, int Y, const TMapGeometry& G) {
  // With 20-pixel cells and rows and 40-pixel labels, the point (300, 50) gives row 11 - 2 = 9 and
  // target 260 / 20 - 12 = 1. Points outside the grid go to the nearest row and column.
  const int Row = std::clamp(11 - Y / G.RowHeight, 0, 11);
  int Target = std::clamp((X - G.LabelWidth) / G.CellWidth - 12, -12, 23);
  const bool Reset = Button == mbMiddle || Shift.Contains(ssAlt) || X < G.LabelWidth;
  if (Reset) Target = Row;
  TQuickList& Targets = *Plugin.Keys[Row].Targets;
  // Emptying, refilling and the new gains form one step under the lock, so no other holder of it
  // meets an empty list or a gain that does not fit the count.
  Plugin.HostObject->EnterLock();
  if (Button != mbLeft || Reset) {
    Targets.SetCount(0);
    Targets.SetCapacity(0);
  }
  ToggleTarget(Targets, Target);
  Plugin.UpdateGainComp();
  Plugin.HostObject->LeaveLock();
  return Row;
}
