#pragma once
// The clipboard of the process: blocks of bytes by format number, as the home platform's clipboard holds
// global memory blocks. One instance, Clipboard(). [ui-thread]
//
// Putting a graphic on it (Assign) empties it and stores the graphic's SaveToClipboardFormat block;
// assigning the clipboard to a graphic or picture loads the first format, in number order, that the
// picture class has a graphic class registered for.
#include <cstdint>
#include <map>
#include <vector>

#include "Classes.h"

constexpr uint16_t CF_DIB = 8;

class TClipboard : public TPersistent {
 public:
  // A graphic, a picture (its graphic) or nullptr (empties the clipboard).
  void Assign(const TPersistent* Source) override;
  void Clear();
  bool HasFormat(uint16_t Format) const;
  // The block of Format, or nullptr; valid until the clipboard changes.
  const std::vector<uint8_t>* GetAsHandle(uint16_t Format) const;
  // Adds or replaces the block of Format, keeping the other formats.
  void SetAsHandle(uint16_t Format, std::vector<uint8_t> Data);
  const char16_t* ClassName() const override;

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  std::map<uint16_t, std::vector<uint8_t>> Blocks;
};

TClipboard& Clipboard();
