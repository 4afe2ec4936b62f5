// The in-process clipboard and the picture's registry of file extensions and clipboard formats.
#include "Clipbrd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "Graphics.h"
#include "GraphicsFixtures.h"
#include "Streams.h"
#include "SysUtils.h"
#include "Unicode.h"

namespace {

constexpr uint16_t CF_SOLID = 0x4000;  // a format of the test's own

// A solid graphic that travels through the clipboard as its colour.
class TClipSolid : public TSolidGraphic {
 public:
  using TSolidGraphic::TSolidGraphic;
  // The size check comes before the copy so that memcpy cannot read past a short block; a foreign
  // format or a wrong size is left to the base class. Changed follows the copy so that listeners
  // see the new colour.
  void LoadFromClipboardFormat(uint16_t Format, const std::vector<uint8_t>& Data) override {
    if (Format != CF_SOLID || Data.size() != sizeof Color) return TGraphic::LoadFromClipboardFormat(Format, Data);
    std::memcpy(&Color, Data.data(), sizeof Color);
    Changed();
  }
  // Only the colour is put in the block. Width and height do not travel, so a graphic loaded from
  // it keeps the size it already had.
  void SaveToClipboardFormat(uint16_t& Format, std::vector<uint8_t>& Data) const override {
    Format = CF_SOLID;
    Data.resize(sizeof Color);
    std::memcpy(Data.data(), &Color, sizeof Color);
  }
  std::unique_ptr<TGraphic> CreateEmpty() const override { return std::make_unique<TClipSolid>(); }
};

// The pointer to this function identifies the class in the picture registry: one
// UnregisterGraphicClass call with it removes both the extension and the clipboard format.
std::unique_ptr<TGraphic> NewClipSolid() { return std::make_unique<TClipSolid>(); }

class ClipbrdTest : public ::testing::Test {
 protected:
  // The registry and the clipboard are shared by the whole process, so each test registers its
  // class anew and starts from an empty clipboard.
  void SetUp() override {
    TPicture::RegisterFileFormat(u"sld", u"Solid colour", NewClipSolid);
    TPicture::RegisterClipboardFormat(CF_SOLID, NewClipSolid);
    Clipboard().Clear();
  }
  void TearDown() override {
    // The last test has already unregistered the class by this point, so the call must also cope
    // with a class that is no longer there.
    TPicture::UnregisterGraphicClass(NewClipSolid);
    Clipboard().Clear();
  }
};

TEST_F(ClipbrdTest, BlocksAreKeptByFormat) {
  Clipboard().SetAsHandle(CF_DIB, {1, 2});
  Clipboard().SetAsHandle(CF_SOLID, {3});
  // A second block in the same format replaces the first, while blocks in other formats stay:
  // CF_DIB now holds {4} and CF_SOLID still {3}.
  Clipboard().SetAsHandle(CF_DIB, {4});
  ASSERT_TRUE(Clipboard().HasFormat(CF_DIB));
  EXPECT_EQ(*Clipboard().GetAsHandle(CF_DIB), std::vector<uint8_t>{4});
  EXPECT_EQ(*Clipboard().GetAsHandle(CF_SOLID), std::vector<uint8_t>{3});
  Clipboard().Clear();
  EXPECT_FALSE(Clipboard().HasFormat(CF_DIB));
  EXPECT_EQ(Clipboard().GetAsHandle(CF_DIB), nullptr);
}

TEST_F(ClipbrdTest, AGraphicTravelsThroughTheClipboardIntoAGraphicOrAPicture) {
  // A leftover block in another format, there only to show that Assign clears it.
  Clipboard().SetAsHandle(CF_DIB, {9});
  TClipSolid Red(2, 2, clRed);
  Clipboard().Assign(&Red);
  EXPECT_FALSE(Clipboard().HasFormat(CF_DIB)) << "assigning empties the clipboard first";

  TClipSolid Into;
  Into.Assign(&Clipboard());
  EXPECT_EQ(Into.Color, clRed);
  // Starts without a graphic, so the picture must create one itself from the class registered for
  // CF_SOLID.
  TPicture Picture;
  Picture.Assign(&Clipboard());
  ASSERT_NE(dynamic_cast<TClipSolid*>(Picture.Graphic()), nullptr);
  EXPECT_EQ(static_cast<TClipSolid*>(Picture.Graphic())->Color, clRed);
}

TEST_F(ClipbrdTest, UnsupportedGraphicsAndFormatsRaiseAndKeepTheContents) {
  Clipboard().SetAsHandle(CF_DIB, {9});
  TSolidGraphic Plain(1, 1, clRed);
  // The graphic has no clipboard form. The error has to come before the clipboard is emptied, or
  // the CF_DIB block checked next would be lost.
  EXPECT_THROW(Clipboard().Assign(&Plain), EInvalidGraphic);
  EXPECT_TRUE(Clipboard().HasFormat(CF_DIB));
  EXPECT_THROW(Plain.Assign(&Clipboard()), EConvertError) << "no registered format on the clipboard";
  TPicture Picture;
  // No class is registered for CF_DIB here, so the picture refuses it and still has no graphic.
  EXPECT_THROW(Picture.LoadFromClipboardFormat(CF_DIB, {}), EInvalidGraphic);
  EXPECT_EQ(Picture.Graphic(), nullptr);
}

TEST_F(ClipbrdTest, PicturesLoadFilesByTheirRegisteredExtensionInAnyCase) {
  // Upper case on purpose, as the extension was registered as "sld".
  const auto Path = std::filesystem::temp_directory_path() / "clipbrd-test.SLD";
  {
    // The inner block closes the file before the picture opens it for reading.
    TFileStream File(sys::Utf8ToUtf16(Path.string()), fmCreate);
    // TClipSolid inherits its streaming unchanged, so it can read what the plain base class
    // writes.
    TSolidGraphic(1, 1, clRed).SaveToStream(&File);
  }
  TPicture Picture;
  TChangeCounter Changes;
  Picture.OnChange = Changes.Event();
  Picture.LoadFromFile(sys::Utf8ToUtf16(Path.string()));
  ASSERT_NE(dynamic_cast<TClipSolid*>(Picture.Graphic()), nullptr);
  EXPECT_EQ(static_cast<TClipSolid*>(Picture.Graphic())->Color, clRed);
  EXPECT_EQ(Changes.Count, 1);
  EXPECT_EQ(TPicture::FileFormatDescription(u"SLD"), u"Solid colour");
  std::filesystem::remove(Path);

  try {
    // No such file is needed: the extension is rejected before the file matters.
    Picture.LoadFromFile(u"picture.xyz");
    ADD_FAILURE() << "an unknown extension loaded";
  } catch (const EInvalidGraphic& E) {
    EXPECT_EQ(E.Message, u"Unknown picture file extension (.xyz)");
  }
  TPicture::UnregisterGraphicClass(NewClipSolid);
  EXPECT_FALSE(TPicture::SupportsClipboardFormat(CF_SOLID));
  EXPECT_EQ(TPicture::FileFormatDescription(u"sld"), u"");
}

}  // namespace
