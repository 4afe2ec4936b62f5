/*
 * Implements change notification for drawing tools and images, shared image lifetime, and a
 * picture that loads graphics through registered factories. Two tables, by file extension and by
 * clipboard format, lead to a factory; the new graphic reads its data and only then replaces the
 * picture's old one. The picture hooks OnChange of the graphic it owns and passes changes on as
 * its own.
 */
#include "Graphics.h"

#include <map>

#include "Streams.h"
#include "SysUtils.h"

namespace {

struct TFileFormat {
  std::u16string Description;
  TPicture::TGraphicFactory Factory;
};

// Registered formats; file extensions by their upper-case spelling.
std::map<std::u16string, TFileFormat>& FileFormats() {
  // Built on first use, so a static initialiser in another unit can register a format whatever the
  // initialisation order.
  static std::map<std::u16string, TFileFormat> Formats;
  return Formats;
}

std::map<uint16_t, TPicture::TGraphicFactory>& ClipboardFormats() {
  static std::map<uint16_t, TPicture::TGraphicFactory> Formats;
  return Formats;
}

std::u16string UpperCase(std::u16string Text) {
  // Only a to z are changed. Registration and lookup both come through here, so "dib" and "DIB"
  // are one key.
  for (char16_t& C : Text)
    if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - u'a' + u'A');
  return Text;
}

// The extension after the last point of the file's name, without the point.
std::u16string ExtensionOf(const std::u16string& FileName) {
  const size_t Dot = FileName.rfind(u'.');
  const size_t Slash = FileName.rfind(u'/');
  // A point before the last slash belongs to a directory: "a.b/c" has no extension, while
  // "a.b/c.tar.gz" gives "gz".
  if (Dot == std::u16string::npos || (Slash != std::u16string::npos && Slash > Dot)) return {};
  return FileName.substr(Dot + 1);
}

[[noreturn]] void UnsupportedClipboardFormat() { throw EInvalidGraphic(u"Unsupported clipboard format"); }

}  // namespace

// --- TGraphicsObject ---

const char16_t* TGraphicsObject::ClassName() const { return u"TGraphicsObject"; }

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// --- TFont, TPen, TBrush ---

const char16_t* TFont::ClassName() const { return u"TFont"; }

// MulDiv rounds to the nearest integer: Height -11 at 96 pixels per inch gives 8.25, so Size 8. A
// positive cell height comes out as a negative Size.
int TFont::Size() const { return -sys::MulDiv(FData.Height, 72, PixelsPerInch); }

// The result is negative to mean character height. Size 10 at 96 pixels per inch gives -13, which
// reads back as 9.75, rounded to 10.
void TFont::SetSize(int Value) { SetHeight(-sys::MulDiv(Value, PixelsPerInch, 72)); }

// The data is compared and copied as one record, so several differences fire OnChange once and
// none fire nothing. PixelsPerInch is not copied: fonts with different values share the Height but
// may differ in Size.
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
  // Set before the event, so a handler already sees the image as modified.
  Modified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromClipboardFormat(uint16_t, const std::vector<uint8_t>&) { UnsupportedClipboardFormat(); }

void TGraphic::SaveToClipboardFormat(uint16_t&, std::vector<uint8_t>&) const { UnsupportedClipboardFormat(); }

void TSharedImage::Release() {
  // The count starts at 0, so a holder calls Reference first. With two holders, the first Release
  // leaves 1 and returns, and the second frees.
  if (--FRefCount > 0) return;
  // Has to be called here: from the base destructor the derived override could no longer be
  // reached.
  FreeHandle();
  delete this;
}

// --- TPicture ---

const char16_t* TPicture::ClassName() const { return u"TPicture"; }

void TPicture::Assign(const TPersistent* Source) {
  // Null is tested first, since the casts below would also yield null and send it to the base
  // class instead of clearing.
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
  // Setting the picture's own graphic again does nothing. Null goes on even when the picture is
  // already empty, so clearing fires OnChange each time.
  if (Value == FGraphic.get() && Value) return;
  std::unique_ptr<TGraphic> Copy;
  if (Value) {
    // The copy is finished before FGraphic is touched, so an exception leaves the old graphic in
    // place. OnChange is bound after Assign, so copying does not notify the picture.
    Copy = Value->CreateEmpty();
    Copy->Assign(Value);
    Copy->OnChange = TNotifyEvent::Bind<&TPicture::Changed>(this);
  }
  FGraphic = std::move(Copy);
  Changed(this);
}

void TPicture::Changed(TObject*) {
  // The sender becomes the picture, not the graphic that changed.
  if (OnChange) OnChange(this);
}

void TPicture::LoadFromFile(const std::u16string& FileName) {
  const std::u16string Extension = ExtensionOf(FileName);
  auto Found = FileFormats().find(UpperCase(Extension));
  // Checked before the file is opened, so an unknown extension is reported even for a file that
  // does not exist.
  if (Found == FileFormats().end())
    throw EInvalidGraphic(u"Unknown picture file extension (." + Extension + u")");
  std::unique_ptr<TGraphic> Loaded = Found->second.Factory();
  TFileStream Stream(FileName, fmOpenRead);
  Loaded->LoadFromStream(&Stream);
  Adopt(std::move(Loaded));
}

void TPicture::LoadFromClipboardFormat(uint16_t Format, const std::vector<uint8_t>& Data) {
  auto Found = ClipboardFormats().find(Format);
  if (Found == ClipboardFormats().end()) UnsupportedClipboardFormat();
  std::unique_ptr<TGraphic> Loaded = Found->second();
  // As with files, data that fails to load raises before Adopt, and the current graphic stays.
  Loaded->LoadFromClipboardFormat(Format, Data);
  Adopt(std::move(Loaded));
}

void TPicture::Adopt(std::unique_ptr<TGraphic> Loaded) {
  Loaded->OnChange = TNotifyEvent::Bind<&TPicture::Changed>(this);
  // Deletes the previous graphic, so a pointer obtained earlier from Graphic() is no longer valid.
  // Loading took place before the hook was set, so the whole replacement fires OnChange once.
  FGraphic = std::move(Loaded);
  Changed(this);
}

void TPicture::RegisterFileFormat(const std::u16string& Extension, const std::u16string& Description,
                                  TGraphicFactory Factory) {
  FileFormats()[UpperCase(Extension)] = {Description, Factory};
}

void TPicture::RegisterClipboardFormat(uint16_t Format, TGraphicFactory Factory) {
  ClipboardFormats()[Format] = Factory;
}

void TPicture::UnregisterGraphicClass(TGraphicFactory Factory) {
  // Entries are matched by function pointer, so the caller must pass the very factory it
  // registered. Graphics already made are unaffected.
  std::erase_if(FileFormats(), [Factory](const auto& Entry) { return Entry.second.Factory == Factory; });
  std::erase_if(ClipboardFormats(), [Factory](const auto& Entry) { return Entry.second == Factory; });
}

bool TPicture::SupportsClipboardFormat(uint16_t Format) { return ClipboardFormats().contains(Format); }

std::u16string TPicture::FileFormatDescription(const std::u16string& Extension) {
  auto Found = FileFormats().find(UpperCase(Extension));
  // An empty result can also mean a format registered with an empty description.
  return Found == FileFormats().end() ? std::u16string() : Found->second.Description;
}
