/*
 * Keeps the contents in an ordered map from format number to bytes. Assign turns a graphic into
 * one block; AssignTo walks the map and hands a supported block to the target. Both defer to
 * TPersistent for classes they don't know.
 */
#include "Clipbrd.h"

#include "Graphics.h"

void TClipboard::Assign(const TPersistent* Source) {
  const auto* Picture = dynamic_cast<const TPicture*>(Source);
  // A picture without a graphic leaves Image null and so, like a null Source, just empties the
  // clipboard.
  const TGraphic* Image = Picture ? Picture->Graphic() : dynamic_cast<const TGraphic*>(Source);
  if (Source && !Picture && !Image) {
    TPersistent::Assign(Source);
    return;
  }
  uint16_t Format = 0;
  std::vector<uint8_t> Data;
  if (Image) Image->SaveToClipboardFormat(Format, Data);  // before Clear: a failure keeps the old contents
  Clear();
  if (Image) SetAsHandle(Format, std::move(Data));
}

void TClipboard::AssignTo(TPersistent* Dest) const {
  auto* Picture = dynamic_cast<TPicture*>(Dest);
  auto* Image = dynamic_cast<TGraphic*>(Dest);
  for (const auto& [Format, Data] : Blocks) {
    if (!TPicture::SupportsClipboardFormat(Format)) continue;
    if (Picture) {
      Picture->LoadFromClipboardFormat(Format, Data);
      return;
    }
    if (Image) {
      Image->LoadFromClipboardFormat(Format, Data);
      return;
    }
  }
  // Reached when no block is supported or Dest is neither picture nor graphic; the base raises
  // EConvertError.
  TPersistent::AssignTo(Dest);
}

void TClipboard::Clear() { Blocks.clear(); }

bool TClipboard::HasFormat(uint16_t Format) const { return Blocks.contains(Format); }

const std::vector<uint8_t>* TClipboard::GetAsHandle(uint16_t Format) const {
  auto Found = Blocks.find(Format);
  return Found == Blocks.end() ? nullptr : &Found->second;
}

void TClipboard::SetAsHandle(uint16_t Format, std::vector<uint8_t> Data) { Blocks[Format] = std::move(Data); }

const char16_t* TClipboard::ClassName() const { return u"TClipboard"; }

TClipboard& Clipboard() {
  static TClipboard Instance;
  return Instance;
}
