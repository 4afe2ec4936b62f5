#pragma once
// TDIBmpList: a component holding one glyph strip that controls take their frames from.
#include <memory>

#include "Components.h"
#include "DIBmp.h"

class TDIBmpList : public TComponent {
 public:
  explicit TDIBmpList(TComponent* AOwner);
  ~TDIBmpList() override;
  const char16_t* ClassName() const override;

  // The owned strip; SetGlyph copies Value in (null empties it). [ui-thread]
  TDIBmp* Glyph() const { return FGlyph.get(); }
  void SetGlyph(const TDIBmp* Value);
  // The glyph's frame size, refreshed whenever the glyph changes; streamed, so a form may also set them.
  int DefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int Value) { FDefaultWidth = Value; }
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int Value) { FDefaultHeight = Value; }
  // Rescales the glyph to a new resolution (TDIB::SetDPI).
  void SetDPI(int NewDPI, int Flags);

 private:
  void GlyphChanged(TObject* Sender);
  std::unique_ptr<TDIBmp> FGlyph;
  int FDefaultWidth = 0;
  int FDefaultHeight = 0;
};

// Registers TDIBmpList for form streaming (Glyph, DefaultWidth, DefaultHeight); once is enough. [ui-thread]
void InitBmpLists();
