#pragma once
// The drawing tools and the image classes of the class library.
//
//   TRect            an integer rectangle, right and bottom exclusive (the system's RECT)
//   TGraphicsObject  the base of the tools: OnChange fires once for each change of a value
//   TFont, TPen, TBrush
//   TGraphic         the abstract image: size, transparency, drawing onto a canvas, streaming
//   TSharedImage     image data shared by several images, freed with its last reference
//   TPicture         holds one graphic of any class, which it owns
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Colors.h"
#include "Events.h"
#include "Geometry.h"

class TCanvas;
class TStream;

// The same alias as the controls' one, so both headers may be included together.
using TRect = sys::RECT;

class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;
  const char16_t* ClassName() const override;

 protected:
  // Fires OnChange when assigned. Setters call it only when a value really changes.
  virtual void Changed();
  template <typename T>
  void SetField(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
};

// Horizontal and vertical placement of text in a box.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles.
class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> Styles) {
    for (TFontStyle Style : Styles) Include(Style);
  }
  constexpr bool Contains(TFontStyle Style) const { return (Bits & Bit(Style)) != 0; }
  constexpr void Include(TFontStyle Style) { Bits = static_cast<uint8_t>(Bits | Bit(Style)); }
  constexpr void Exclude(TFontStyle Style) { Bits = static_cast<uint8_t>(Bits & ~Bit(Style)); }
  constexpr bool Empty() const { return Bits == 0; }
  bool operator==(const TFontStyles&) const = default;

 private:
  static constexpr uint8_t Bit(TFontStyle Style) { return static_cast<uint8_t>(1u << Style); }
  uint8_t Bits = 0;
};

enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2;

// A font description. Height in pixels: negative is the character height, positive the cell height;
// Size in points is derived from it through PixelsPerInch (96 unless set): Size = -Height * 72 / PPI, rounded.
class TFont : public TGraphicsObject {
 public:
  const char16_t* ClassName() const override;
  void Assign(const TPersistent* Source) override;

  const std::u16string& Name() const { return FData.Name; }
  void SetName(const std::u16string& Value) { SetField(FData.Name, Value); }
  int Height() const { return FData.Height; }
  void SetHeight(int Value) { SetField(FData.Height, Value); }
  int Size() const;
  void SetSize(int Value);
  TFontStyles Style() const { return FData.Style; }
  void SetStyle(TFontStyles Value) { SetField(FData.Style, Value); }
  TColor Color() const { return FData.Color; }
  void SetColor(TColor Value) { SetField(FData.Color, Value); }
  TFontCharset Charset() const { return FData.Charset; }
  void SetCharset(TFontCharset Value) { SetField(FData.Charset, Value); }
  TFontPitch Pitch() const { return FData.Pitch; }
  void SetPitch(TFontPitch Value) { SetField(FData.Pitch, Value); }
  // Escapement in tenths of a degree.
  int Orientation() const { return FData.Orientation; }
  void SetOrientation(int Value) { SetField(FData.Orientation, Value); }
  // The resolution Size is measured against; changing it keeps Height and fires nothing.
  int PixelsPerInch = 96;

 private:
  struct TData {
    std::u16string Name = u"Tahoma";
    int Height = -11;  // 8 points at 96 pixels per inch
    TFontStyles Style;
    TColor Color = clWindowText;
    TFontCharset Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;
    int Orientation = 0;
    bool operator==(const TData&) const = default;
  };
  TData FData;
};

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen : public TGraphicsObject {
 public:
  const char16_t* ClassName() const override;
  void Assign(const TPersistent* Source) override;

  TColor Color() const { return FData.Color; }
  void SetColor(TColor Value) { SetField(FData.Color, Value); }
  int Width() const { return FData.Width; }
  void SetWidth(int Value) { SetField(FData.Width, Value); }
  TPenStyle Style() const { return FData.Style; }
  void SetStyle(TPenStyle Value) { SetField(FData.Style, Value); }

 private:
  struct TData {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    bool operator==(const TData&) const = default;
  };
  TData FData;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                             bsDiagCross };

class TBrush : public TGraphicsObject {
 public:
  const char16_t* ClassName() const override;
  void Assign(const TPersistent* Source) override;

  TColor Color() const { return FData.Color; }
  void SetColor(TColor Value) { SetField(FData.Color, Value); }
  TBrushStyle Style() const { return FData.Style; }
  void SetStyle(TBrushStyle Value) { SetField(FData.Style, Value); }

 private:
  struct TData {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool operator==(const TData&) const = default;
  };
  TData FData;
};

// The base of every image class. A derived class keeps its pixels, calls Changed() after each change and
// says how to make an empty image of its own class (CreateEmpty), so a picture can copy any graphic.
class TGraphic : public TPersistent {
 public:
  TNotifyEvent OnChange;
  const char16_t* ClassName() const override;

  virtual int Width() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual int Height() const = 0;
  virtual void SetHeight(int Value) = 0;
  virtual bool Empty() const = 0;
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  // Set by Changed(); cleared by whoever saves the image.
  bool Modified = false;

  // Draws the whole image stretched to Rect of Canvas. [ui-thread]
  virtual void Draw(TCanvas* Canvas, const TRect& Rect) = 0;
  // Replaces the image with the data at the stream's position; SaveToStream writes it there.
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) const = 0;
  // A new empty image of the same class; the caller owns it.
  virtual std::unique_ptr<TGraphic> CreateEmpty() const = 0;
  // The image as a clipboard block of a format (see Clipbrd.h) and back. This base knows no format and
  // raises EInvalidGraphic "Unsupported clipboard format".
  virtual void LoadFromClipboardFormat(uint16_t Format, const std::vector<uint8_t>& Data);
  virtual void SaveToClipboardFormat(uint16_t& Format, std::vector<uint8_t>& Data) const;

 protected:
  // Marks the image modified and fires OnChange.
  virtual void Changed();

 private:
  bool FTransparent = false;
};

// Image data shared among images: each holder calls Reference once and Release once; the last Release
// calls FreeHandle and deletes the object, so it must be created with new.
class TSharedImage {
 public:
  virtual ~TSharedImage() = default;
  void Reference() { ++FRefCount; }
  void Release();
  int RefCount() const { return FRefCount; }

 protected:
  // Frees the system objects behind the data, before the object goes.
  virtual void FreeHandle() = 0;

 private:
  int FRefCount = 0;
};

// Holds a copy of a graphic, owned by the picture; OnChange fires when the graphic is replaced or changes.
// Graphic classes register the file extensions and clipboard formats they read, by a factory that makes
// an empty instance; the picture loads those by making one.
class TPicture : public TPersistent {
 public:
  using TGraphicFactory = std::unique_ptr<TGraphic> (*)();

  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;
  const char16_t* ClassName() const override;

  // Takes a picture, a graphic (copied) or nullptr (clears).
  void Assign(const TPersistent* Source) override;
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Replaces the graphic with a copy of Value, or with none.
  void SetGraphic(const TGraphic* Value);
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // Replaces the graphic with one of the class registered for the file's extension (any case), read from
  // the file; raises EInvalidGraphic "Unknown picture file extension (.ext)" for other extensions.
  void LoadFromFile(const std::u16string& FileName);
  // Replaces the graphic with one of the class registered for Format, read from Data; raises
  // EInvalidGraphic "Unsupported clipboard format" for other formats.
  void LoadFromClipboardFormat(uint16_t Format, const std::vector<uint8_t>& Data);

  // Extension without the point, e.g. u"dib"; a later registration of an extension replaces the earlier.
  static void RegisterFileFormat(const std::u16string& Extension, const std::u16string& Description,
                                 TGraphicFactory Factory);
  static void RegisterClipboardFormat(uint16_t Format, TGraphicFactory Factory);
  // Removes every extension and clipboard format registered with Factory.
  static void UnregisterGraphicClass(TGraphicFactory Factory);
  static bool SupportsClipboardFormat(uint16_t Format);
  // The description registered with the extension, or empty.
  static std::u16string FileFormatDescription(const std::u16string& Extension);

  TNotifyEvent OnChange;

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  void Changed(TObject* Sender);
  // Takes a freshly loaded graphic as the picture's own.
  void Adopt(std::unique_ptr<TGraphic> Loaded);
  std::unique_ptr<TGraphic> FGraphic;
};
