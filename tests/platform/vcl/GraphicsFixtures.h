#pragma once
// Helpers shared by the graphics tests: an event counter, a one-colour image and a memory surface.
#include <memory>

#include "Canvases.h"
#include "Gdi.h"
#include "Streams.h"

// Counts the events it is bound to and remembers the last sender.
class TChangeCounter {
 public:
  void Hit(TObject* Sender) {
    ++Count;
    LastSender = Sender;
  }
  TNotifyEvent Event() { return TNotifyEvent::Bind<&TChangeCounter::Hit>(this); }
  int Count = 0;
  TObject* LastSender = nullptr;
};

// An image of one colour; Live counts the instances so tests can see who frees them.
class TSolidGraphic : public TGraphic {
 public:
  TSolidGraphic(int W = 0, int H = 0, TColor C = clBlack) : Color(C), FWidth(W), FHeight(H) { ++Live; }
  ~TSolidGraphic() override { --Live; }
  void Assign(const TPersistent* Source) override {
    const auto* Solid = dynamic_cast<const TSolidGraphic*>(Source);
    if (!Solid) return TGraphic::Assign(Source);
    FWidth = Solid->FWidth;
    FHeight = Solid->FHeight;
    Color = Solid->Color;
    Changed();
  }
  int Width() const override { return FWidth; }
  void SetWidth(int Value) override {
    FWidth = Value;
    Changed();
  }
  int Height() const override { return FHeight; }
  void SetHeight(int Value) override {
    FHeight = Value;
    Changed();
  }
  bool Empty() const override { return FWidth <= 0 || FHeight <= 0; }
  void Draw(TCanvas* Canvas, const TRect& Rect) override {
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(Rect);
  }
  void LoadFromStream(TStream* Stream) override {
    Stream->ReadBuffer(&Color, sizeof Color);
    Changed();
  }
  void SaveToStream(TStream* Stream) const override { Stream->WriteBuffer(&Color, sizeof Color); }
  std::unique_ptr<TGraphic> CreateEmpty() const override { return std::make_unique<TSolidGraphic>(); }

  static inline int Live = 0;
  TColor Color;

 private:
  int FWidth;
  int FHeight;
};

// A black 32-bit DIB section selected into a memory context, freed with the object.
class TMemorySurface {
 public:
  TMemorySurface(int Width, int Height) : DC(sys::CreateCompatibleDC(nullptr)) {
    sys::BITMAPINFO Info{};
    Info.bmiHeader = {sizeof(sys::BITMAPINFOHEADER), Width, -Height, 1, 32, sys::BI_RGB, 0, 0, 0, 0, 0};
    void* Bits = nullptr;
    Bitmap = sys::CreateDIBSection(DC, &Info, sys::DIB_RGB_COLORS, &Bits, nullptr, 0);
    Previous = sys::SelectObject(DC, Bitmap);
  }
  ~TMemorySurface() {
    sys::SelectObject(DC, Previous);
    sys::DeleteObject(Bitmap);
    sys::DeleteDC(DC);
  }
  TMemorySurface(const TMemorySurface&) = delete;
  TMemorySurface& operator=(const TMemorySurface&) = delete;

  sys::HDC DC;
  sys::HBITMAP Bitmap = nullptr;
  sys::HGDIOBJ Previous = nullptr;
};
