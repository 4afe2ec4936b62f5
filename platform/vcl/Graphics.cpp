#include "Graphics.h"

namespace {

// a * b / c rounded half away from zero, as the system's MulDiv.
int MulDiv(int A, int B, int C) {
  const int64_t Product = static_cast<int64_t>(A) * B;
  const int64_t Half = C / 2;
  return static_cast<int>((Product >= 0 ? Product + Half : Product - Half) / C);
}

}  // namespace

// --- TGraphicsObject ---

const char16_t* TGraphicsObject::ClassName() const { return u"TGraphicsObject"; }

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// --- TFont, TPen, TBrush ---

const char16_t* TFont::ClassName() const { return u"TFont"; }

int TFont::Size() const { return -MulDiv(FData.Height, 72, PixelsPerInch); }

void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, PixelsPerInch, 72)); }

void TFont::Assign(const TPersistent* Source) {
  if (const auto* Font = dynamic_cast<const TFont*>(Source))
    SetField(FData, Font->FData);
  else
    TGraphicsObject::Assign(Source);
}

const char16_t* TPen::ClassName() const { return u"TPen"; }

void TPen::Assign(const TPersistent* Source) {
  if (const auto* Pen = dynamic_cast<const TPen*>(Source))
    SetField(FData, Pen->FData);
  else
    TGraphicsObject::Assign(Source);
}

const char16_t* TBrush::ClassName() const { return u"TBrush"; }

void TBrush::Assign(const TPersistent* Source) {
  if (const auto* Brush = dynamic_cast<const TBrush*>(Source))
    SetField(FData, Brush->FData);
  else
    TGraphicsObject::Assign(Source);
}

// --- TGraphic, TSharedImage ---

const char16_t* TGraphic::ClassName() const { return u"TGraphic"; }

void TGraphic::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() {
  Modified = true;
  if (OnChange) OnChange(this);
}

void TSharedImage::Release() {
  if (--FRefCount > 0) return;
  FreeHandle();
  delete this;
}

// --- TPicture ---

const char16_t* TPicture::ClassName() const { return u"TPicture"; }

void TPicture::Assign(const TPersistent* Source) {
  if (!Source)
    SetGraphic(nullptr);
  else if (const auto* Picture = dynamic_cast<const TPicture*>(Source))
    SetGraphic(Picture->Graphic());
  else if (const auto* Image = dynamic_cast<const TGraphic*>(Source))
    SetGraphic(Image);
  else
    TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest) const {
  if (FGraphic && dynamic_cast<TGraphic*>(Dest))
    Dest->Assign(FGraphic.get());
  else
    TPersistent::AssignTo(Dest);
}

void TPicture::SetGraphic(const TGraphic* Value) {
  if (Value == FGraphic.get() && Value) return;
  std::unique_ptr<TGraphic> Copy;
  if (Value) {
    Copy = Value->CreateEmpty();
    Copy->Assign(Value);
    Copy->OnChange = TNotifyEvent::Bind<&TPicture::Changed>(this);
  }
  FGraphic = std::move(Copy);
  Changed(this);
}

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}
