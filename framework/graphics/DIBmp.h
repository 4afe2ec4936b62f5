#pragma once
// TDIB: the off-screen bitmap every control paints into, and TDIBmp, a TDIB holding a horizontal strip
// of frames with a draw mode.
//
// Pixels are 32-bit B, G, R, A words (0xAARRGGBB) with premultiplied colour, top row first; the row
// stride is ((Width * BitCount + 31) / 32) * 4. 1, 4, 8, 16 and 24-bit images are held for loading
// and conversion. Coordinates of every drawing call are relative to the drawing origin and limited
// by ClipRect and by the bitmap's pixels, even where the clip reaches past them; pixel access is not
// bounds-checked (callers stay inside ClipRect). Opacities and weights run 0..256, 256 opaque.
// Painting thread only.
//
// The methods are implemented by several units: DIBmp (images, fills, copies, resampling, margins,
// origin and clip), RGBAlphaColorFillDIBRect (fills and blends with alpha), DIBmp_GFX (the analytic
// shapes), DIBmp_AGG (the path renderer and gradient tables), DIBmpFiles (BMP, PNG, TGA data) and
// QuickFont (text).
#include <cstdint>
#include <memory>
#include <string>

#include "Canvases.h"
#include "Components.h"
#include "Gdi.h"
#include "Graphics.h"
#include "SysUtils.h"

class TDIB;
class TQuickFont;
class TAggVector;
class TQuickList;

// One channel of a pixel format: the mask, the bits it holds, the left shift from an 8-bit value into
// the mask and the right shift back.
struct TPixelChannel {
  uint32_t Mask = 0;
  int32_t Bits = 0;
  int32_t LeftShift = 0;
  int32_t RightShift = 0;
  bool operator==(const TPixelChannel&) const = default;
};

struct TPixelFormat {
  TPixelChannel Red, Green, Blue;
  bool operator==(const TPixelFormat&) const = default;
  // 8-8-8 (24 and 32 bits), or 5-5-5 for 16 bits.
  static TPixelFormat ForBitCount(int BitCount);
  // From three masks, as a BMP file with compression 3 gives them.
  static TPixelFormat FromMasks(uint32_t Red, uint32_t Green, uint32_t Blue);
  uint32_t Pack(uint8_t R, uint8_t G, uint8_t B) const;
  // Each field expanded to 8 bits by repeating its top bits.
  void Unpack(uint32_t Pixel, uint8_t& R, uint8_t& G, uint8_t& B) const;
};

// The reference-counted pixel store. Memory-only images keep plain heap memory and have no device
// context; the others are a DIB section selected into their own memory context.
class TDIBSharedImage : public TSharedImage {
 public:
  TDIBSharedImage() = default;
  ~TDIBSharedImage() override;
  TDIBSharedImage(const TDIBSharedImage&) = delete;
  TDIBSharedImage& operator=(const TDIBSharedImage&) = delete;

  int32_t BitCount = 0;
  sys::BITMAPINFO* BitmapInfo = nullptr;  // header, masks for 16 bits, colour table
  int32_t BitmapInfoSize = 0;
  sys::RGBQUAD ColorTable[256] = {};
  int32_t ColorTableOffset = 0;
  sys::HDC DC = nullptr;
  sys::HBITMAP DIBSection = nullptr;
  sys::HGDIOBJ OldBitmap = nullptr;
  void* Palette = nullptr;  // the palette manager's entry, images of 8 bits or less
  int32_t ColorCount = 0;
  uint8_t* Bits = nullptr;
  TPixelFormat PixelFormat;
  int32_t Size = 0;
  int32_t Stride = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Compressed = false;  // RLE data as read, decoded on first change or conversion
  bool MemoryOnly = false;
  bool PaletteDirty = false;

 protected:
  void FreeHandle() override;
};

enum TDIBmpDrawMode : uint8_t { dmNormal, dmTransparent, dmBlend, dmAlphaBlend };

// Pixel write modes of SetPixelMode.
constexpr uint8_t pmCopy = 0, pmAdd = 1, pmSubtract = 2, pmChannel = 3;

// The largest 32-bit value: a scratch bitmap whose ClipRect.Left holds it is free.
constexpr int32_t ScratchFree = 2147483647;

// Text boxes: x1, y1, x2, y2.
struct TFloatBox {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct TFloatRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TDIB : public TGraphic {
 public:
  TDIB();
  TDIB(int Width, int Height, int BitCount, bool MemoryOnly);  // CreateSize; sizes below 1 become 1
  TDIB(const TDIB& Source, bool CopyPixels);                   // CreateCopy
  // CreateOnBuffer: over caller memory, which the bitmap never frees.
  static std::unique_ptr<TDIB> CreateOnBuffer(void* Bits, int Width, int Height, int Stride, int BitCount);
  ~TDIB() override;
  TDIB(const TDIB&) = delete;
  TDIB& operator=(const TDIB&) = delete;
  const char16_t* ClassName() const override;

  // --- Size and image (DIBmp) ---
  int Width() const override { return FWidth; }
  void SetWidth(int Value) override;
  int Height() const override { return FHeight; }
  void SetHeight(int Value) override;
  bool Empty() const override;
  void SetSize(int Width, int Height, int BitCount);
  void SetBitCount(int BitCount);
  void MakeEmpty();
  bool MemoryOnly() const;
  // Copies a shared or compressed image so that a change stays private.
  void MakePrivate();

  // --- Pixel access ---
  uint8_t* PixelPtr(int X, int Y) const { return Data + Y * Stride + X * BytesPerPixel; }
  uint8_t* ScanLine(int Y) const;
  uint8_t* Bits() const;
  void SetPixelMode(uint8_t Mode);
  void PutPixel(int X, int Y, uint32_t Color);

  // --- Fills and frames ---
  void FillRect(const TRect& Rect, uint32_t Color, int Alpha);
  void FrameRect(const TRect& Rect, uint32_t Color, int Thickness, int Alpha);
  void BevelFrame(const TRect& Rect, uint32_t LightColor, int Alpha, uint32_t DarkColor);
  void FramedFill(const TRect& Rect, uint32_t FrameColor, int Thickness, int Alpha, uint32_t FillColor);
  void SetAlphaOpaque(const TRect& Rect);
  void ScaleColors(const TRect& Rect, double Factor);
  void Premultiply(const TRect& Rect);
  void Unpremultiply(const TRect& Rect);
  void BoxBlur(const TRect& Rect, int MaskWidth, int MaskHeight, int AnchorX, int AnchorY);

  // --- Copies and blends ---
  void DrawTo(TDIB* Dest, int X, int Y, const TRect& SrcRect) const;
  void BlendTo(TDIB* Dest, int X, int Y, const TRect& SrcRect, int Opacity) const;
  void CrossFadeTo(TDIB* Dest, int X, int Y, const TRect& SrcRect, int Opacity) const;
  void Composite(const TDIB* Src2, sys::POINT Src2Pos, TDIB* Dest, sys::POINT DestPos, const TRect& SrcRect,
                 int Op, int Alpha1, int Alpha2) const;
  void CopyWithBorder(TDIB* Dest, int X, int Y, bool Replicate, const TRect& Border, const TRect& SrcRect) const;

  // --- Device output ---
  void Draw(TCanvas* Canvas, const TRect& Rect) override;
  void DrawToDC(sys::HDC DC, int X, int Y, const TRect& SrcRect);
  void AlphaBlendToDC(sys::HDC DC, int X, int Y, int Opacity, const TRect& SrcRect);
  TCanvas* Canvas();
  sys::HDC Handle();

  // --- Resampling and resolution ---
  void Resample(const TDIB* Source, const TRect& SrcRect, const TRect& DestRect, int Interpolation,
                double XFactor, double YFactor, double XShift, double YShift);
  virtual void Rescale(int Flags, double YFactor, double XFactor);
  virtual void SetDPI(int NewDPI, int Flags);

  // --- Margins ---
  void AddMargins(const TRect& Margins, int Mode, uint32_t Color);
  void Trim();

  // --- Origin and clip (flag bit 0 passes them on to the Vector object) ---
  void SetClipRect(const TRect& Rect, int Flags);
  bool IntersectClip(const TRect& Rect, int Flags);
  void ResetClip();
  TRect GetClipRect() const { return ClipRect; }
  bool ClipIsEmpty() const;
  bool ClipIntersects(const TRect& Rect) const;
  bool ClipContains(const TRect& Rect) const;
  void MoveOrigin(int DX, int DY, int Flags);
  TRect BoundsRect() const { return TRect{0, 0, FWidth, FHeight}; }
  void SetDitherOrigin(int X, int Y);
  void ResetDitherOrigin();

  // --- Assignment ---
  void Assign(const TPersistent* Source) override;
  std::unique_ptr<TGraphic> CreateEmpty() const override;

  // --- Analytic shapes (DIBmp_GFX); coordinates origin-relative, Opacity 0..1 ---
  void FillDisc(uint32_t Color, double CX, double CY, double Inner, double Radius, double Opacity);
  void FillDiscSubpixel(uint32_t Color, double CX, double CY, double Inner, double Radius, double Opacity);
  void FillRoundRect(const TRect& Rect, int Radius, uint32_t Color, int Alpha, bool RoundTL, bool RoundTR,
                     bool RoundBL, bool RoundBR);
  void FillRoundRectGradient(const TRect& Rect, int Radius, uint32_t TopColor, uint32_t BottomColor, int Alpha,
                             bool RoundTL, bool RoundTR, bool RoundBL, bool RoundBR);
  void FrameRoundRect(const TRect& Rect, int Radius, int Thickness, uint32_t Color, int Alpha, bool RoundTL,
                      bool RoundTR, bool RoundBL, bool RoundBR);
  void FillRectFrac(const TFloatRect& Rect, uint32_t Color, int Alpha, int GammaIndex);
  void FillGradientV(const TRect& Rect, uint32_t TopColor, uint32_t BottomColor, int Alpha, int Flags);
  void FillShadedDisc(uint32_t Color, int32_t Lobes, float CX, float CY, float Inner, float Radius, float Opacity,
                      uint8_t Flags, float Angle, float RippleFreq, float RippleDepth, float Offset);
  void FillSoftEllipse(uint32_t Color, double CX, double CY, double Radius, double Aspect, double Opacity,
                       double Hardness);

  // --- Path renderer (DIBmp_AGG) ---
  // Created on first use; null when the renderer library or its factory is missing.
  TAggVector* Vector();
  void RotateAbout(double CX, double CY, double Angle, double DX, double DY);
  void KnobCap(double CX, double CY, double Radius, double Rim);
  void GradientTwo(uint32_t Color1, uint32_t Color2, double Curve, int Flags, int Target);
  void GradientThree(uint32_t Color1, uint32_t Color2, uint32_t Color3, int Split, double Curve1, double Curve2,
                     int Flags, int Target);
  void GradientShade(uint32_t Color, int Flags, double Light1, double Light2, double Curve, int Target);
  void GradientShadeFrom(uint32_t Color, int Start, double Light1, double Light2, double Curve, int Target);

  // --- Text (QuickFont); Box and Rect are origin-relative ---
  void DrawText(TQuickFont* Font, const std::u16string& Text, int Opacity, uint32_t Color, uint32_t Flags,
                TFloatBox& Box);
  void DrawTextRect(TQuickFont* Font, const std::u16string& Text, int Opacity, uint32_t Color, uint32_t Flags,
                    TRect& Rect);

  // --- Files and streams (DIBmpFiles) ---
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) const override;
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream) const;
  void LoadFromFile(const std::u16string& FileName);
  void SaveToFile(const std::u16string& FileName, int Options = 0) const;
  // PNG and TGA data at the stream's position, as LoadFromFile reads them by extension; PNG writing
  // with Options bit 0 for compression level 0, as SaveToFile writes it.
  void LoadPngFromStream(TStream* Stream);
  void LoadTgaFromStream(TStream* Stream);
  void SavePngToStream(TStream* Stream, int Options) const;
  // Replaces a compressed (RLE) image by its decoded pixels; does nothing for other images. Whatever
  // changes, converts, copies or reads the pixels of an image calls it first.
  void DecodeCompressed();
  // CF_DIB: the WriteData bytes.
  void LoadFromClipboardFormat(uint16_t Format, const std::vector<uint8_t>& Data) override;
  void SaveToClipboardFormat(uint16_t& Format, std::vector<uint8_t>& Data) const override;

  // --- Fields, in the documented order ---
  TDIBSharedImage* Image = nullptr;
  uint8_t* Data = nullptr;  // the pixel at the drawing origin
  int32_t OriginX = 0, OriginY = 0;
  int32_t BitCount = 0;
  int32_t BytesPerPixel = 0;
  int32_t Stride = 0;
  TPixelFormat* PixelFormatPtr = nullptr;
  TPixelFormat PixelFormat;
  int32_t DPI = 96;
  uint8_t PixelMode = pmCopy;
  int32_t Channel = 0;
  bool PremultipliedAlpha = true;
  uint8_t DitherX = 0, DitherY = 0;
  TRect ClipRect{0, 0, 0, 0};
  sys::BITMAPINFO* BitmapInfo = nullptr;
  sys::RGBQUAD* ColorTable = nullptr;
  int32_t TrimLeft = 0, TrimTop = 0;
  bool External = false;
  uint8_t* ExternalBits = nullptr;
  // The per-pixel routines chosen by SetPixelMode.
  uint32_t (*GetPixel)(const TDIB& Self, int X, int Y) = nullptr;
  void (*SetPixel)(TDIB& Self, int X, int Y, uint32_t Color) = nullptr;
  void (*BlendPixel)(TDIB& Self, int X, int Y, int Weight, uint32_t Color) = nullptr;

 protected:
  // Replaces the image: releases the old one, reloads the size fields and Data, re-attaches the
  // Vector object, rebinds the canvas and resets ClipRect. The origin stays.
  void SetImage(TDIBSharedImage* NewImage);
  // Replaces the image with a private copy of its pixels, memory-only or a device image; ClipRect stays.
  void ReplaceImage(bool NewMemoryOnly);
  // A 32-bit device image with the same pixels, for the device calls that cannot read this one.
  std::unique_ptr<TDIB> DeviceCopy() const;

 private:
  // Points the Vector object, when there is one, at the current image's pixels (DIBmp_AGG).
  void AttachVector();
  int32_t FWidth = 0, FHeight = 0;
  TAggVector* FVector = nullptr;
  std::unique_ptr<TCanvas> FCanvas;
};

class TDIBmp : public TDIB {
 public:
  using TDIB::TDIB;
  const char16_t* ClassName() const override;
  void Assign(const TPersistent* Source) override;
  std::unique_ptr<TGraphic> CreateEmpty() const override;

  // Frames in the strip; a negative value is minus the frame width in pixels.
  int32_t CVCount = 1;
  TDIBmpDrawMode DrawMode = dmNormal;

  int FrameCount() const;
  int FrameWidth() const;
  TRect FrameBounds(int Index) const;
  // One area to another bitmap, blending with dmAlphaBlend on 32 bits, else copying.
  void DrawArea(TDIB* Dest, int X, int Y, const TRect& SrcRect) const;
  void Rescale(int Flags, double YFactor, double XFactor) override;
};

// Scratch bitmaps for painting, pooled for the life of the unit.
TDIB* AcquireScratch(int Width, int Height, bool MemoryOnly);
void ReleaseScratch(TDIB* Bitmap);
// Frees every pooled bitmap (display metrics changed).
void EmptyScratchPool();

// Unit start-up and finalisation, called in order from the library's load and unload hooks.
void InitDIBmp();
void FinalizeDIBmp();

// The pixel-kernel library that InitDIBmp loaded (null when it is missing), which also carries the path
// renderer's factory.
sys::HMODULE DIBmpLibrary();
