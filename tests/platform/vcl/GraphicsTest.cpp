/*
 * Checks change events, copying and unit conversion of fonts, pens and brushes, then reference
 * counting of shared images and ownership inside a picture. A TChangeCounter bound to OnChange
 * shows how often an object fires and who it names as sender. The picture tests use TSolidGraphic,
 * whose Live count reveals copies that are kept or freed.
 */
#include "Graphics.h"

#include <gtest/gtest.h>

#include <functional>

#include "GraphicsFixtures.h"
#include "SysUtils.h"

namespace {

// Set takes the object by reference so the same change can be applied to it twice; Name identifies
// the case in a failure.
template <typename T>
struct TSetterCase {
  const char* Name;
  std::function<void(T&)> Set;
};

// Each setter fires OnChange once; setting the same value again fires nothing.
template <typename T>
void ExpectOneChangePerNewValue(const std::vector<TSetterCase<T>>& Cases) {
  for (const TSetterCase<T>& Case : Cases) {
    // A fresh object for each case means the setter meets default values. A case must therefore
    // use a value other than the default, or its first call would fire nothing.
    T Object;
    TChangeCounter Counter;
    Object.OnChange = Counter.Event();
    Case.Set(Object);
    EXPECT_EQ(Counter.Count, 1) << Case.Name;
    EXPECT_EQ(Counter.LastSender, &Object) << Case.Name;
    Case.Set(Object);
    EXPECT_EQ(Counter.Count, 1) << Case.Name;
  }
}

TEST(GraphicsObjects, FontFiresOncePerChange) {
  ExpectOneChangePerNewValue<TFont>({
      {"Name", [](TFont& F) { F.SetName(u"Verdana"); }},
      {"Height", [](TFont& F) { F.SetHeight(-20); }},
      {"Size", [](TFont& F) { F.SetSize(14); }},
      {"Style", [](TFont& F) { F.SetStyle({fsBold, fsStrikeOut}); }},
      {"Color", [](TFont& F) { F.SetColor(clRed); }},
      {"Charset", [](TFont& F) { F.SetCharset(SYMBOL_CHARSET); }},
      {"Pitch", [](TFont& F) { F.SetPitch(fpFixed); }},
      {"Orientation", [](TFont& F) { F.SetOrientation(900); }},
  });
}

TEST(GraphicsObjects, PenAndBrushFireOncePerChange) {
  ExpectOneChangePerNewValue<TPen>({
      {"Color", [](TPen& P) { P.SetColor(clBlue); }},
      {"Width", [](TPen& P) { P.SetWidth(3); }},
      {"Style", [](TPen& P) { P.SetStyle(psDot); }},
  });
  ExpectOneChangePerNewValue<TBrush>({
      {"Color", [](TBrush& B) { B.SetColor(clBtnFace); }},
      {"Style", [](TBrush& B) { B.SetStyle(bsClear); }},
  });
}

TEST(GraphicsObjects, DefaultValuesFireNothing) {
  TFont Font;
  TChangeCounter Counter;
  Font.OnChange = Counter.Event();
  // These are the values a new font already has, so silence here confirms the defaults.
  Font.SetSize(8);
  Font.SetColor(clWindowText);
  Font.SetStyle({});
  EXPECT_EQ(Counter.Count, 0);
  TPen Pen;
  EXPECT_EQ(Pen.Color(), clBlack);
  EXPECT_EQ(Pen.Width(), 1);
  TBrush Brush;
  EXPECT_EQ(Brush.Color(), clWhite);
  EXPECT_EQ(Brush.Style(), bsSolid);
}

TEST(GraphicsObjects, FontAssignCopiesEverythingWithOneChange) {
  TFont Source;
  Source.SetName(u"Courier");
  Source.SetHeight(-17);
  Source.SetStyle({fsItalic, fsUnderline});
  Source.SetColor(clMaroon);
  Source.SetPitch(fpFixed);
  Source.SetOrientation(450);
  TFont Dest;
  TChangeCounter Counter;
  Dest.OnChange = Counter.Event();
  // Six properties differ, yet the copy must report a single change. Assigning the same source
  // again changes nothing and stays silent.
  Dest.Assign(&Source);
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_EQ(Dest.Name(), u"Courier");
  EXPECT_EQ(Dest.Height(), -17);
  EXPECT_EQ(Dest.Style(), (TFontStyles{fsItalic, fsUnderline}));
  EXPECT_FALSE(Dest.Style().Contains(fsBold));
  EXPECT_EQ(Dest.Color(), clMaroon);
  EXPECT_EQ(Dest.Pitch(), fpFixed);
  EXPECT_EQ(Dest.Orientation(), 450);
  Dest.Assign(&Source);
  EXPECT_EQ(Counter.Count, 1);
}

TEST(GraphicsObjects, AssigningAnotherKindRaises) {
  TFont Font;
  TPen Pen;
  TBrush Brush;
  EXPECT_THROW(Font.Assign(&Pen), EConvertError);
  EXPECT_THROW(Pen.Assign(&Brush), EConvertError);
  // A null source raises here, whereas TPicture below takes null as a request to clear itself.
  EXPECT_THROW(Brush.Assign(nullptr), EConvertError);
  Pen.SetWidth(4);
  TPen Copy;
  Copy.Assign(&Pen);
  EXPECT_EQ(Copy.Width(), 4);
}

TEST(GraphicsObjects, FontSizeAndHeightAgreeAt96PixelsPerInch) {
  struct TCase {
    int Size;
    int Height;
  };
  // Height is the negated size times 96 / 72, rounded: 8 gives 10.67 and so -11, and back, 11 * 72
  // / 96 = 8.25 gives 8. A negative size maps to a positive height.
  for (TCase Case : {TCase{8, -11}, {9, -12}, {10, -13}, {12, -16}, {72, -96}, {0, 0}, {-10, 13}}) {
    TFont Font;
    Font.SetSize(Case.Size);
    EXPECT_EQ(Font.Height(), Case.Height) << Case.Size;
    Font.SetHeight(Case.Height);
    EXPECT_EQ(Font.Size(), Case.Size) << Case.Height;
  }
  TFont Font;
  Font.SetHeight(22);  // a positive height is the cell height
  // 22 * 72 / 96 is 16.5, rounded away from zero to 17, with the sign reversed.
  EXPECT_EQ(Font.Size(), -17);
}

TEST(GraphicsObjects, FontSizeFollowsPixelsPerInch) {
  TFont Font;
  Font.PixelsPerInch = 120;
  Font.SetSize(10);
  EXPECT_EQ(Font.Height(), -17);
  // Size 10 at 120 gives 16.67, so the height is -17. Changing the resolution leaves that height
  // alone, and the size is worked out anew: 17 * 72 / 96 = 12.75, rounded to 13.
  Font.PixelsPerInch = 96;
  EXPECT_EQ(Font.Size(), 13);
}

TEST(Graphic, TransparentChangeMarksModified) {
  TSolidGraphic Image(2, 2);
  TChangeCounter Counter;
  Image.OnChange = Counter.Event();
  // False is the initial value, so neither the event nor Modified may react.
  Image.SetTransparent(false);
  EXPECT_EQ(Counter.Count, 0);
  EXPECT_FALSE(Image.Modified);
  Image.SetTransparent(true);
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_TRUE(Image.Transparent());
  EXPECT_TRUE(Image.Modified);
}

class TCountedImage : public TSharedImage {
 public:
  // Counts through a pointer to the test's variable, which can still be read after the last
  // Release.
  explicit TCountedImage(int* Freed) : Freed(Freed) {}

 protected:
  void FreeHandle() override { ++*Freed; }

 private:
  int* Freed;
};

TEST(SharedImage, LastReleaseFreesTheData) {
  int Freed = 0;
  auto* Image = new TCountedImage(&Freed);
  // A new image starts with no references, so two calls give 2, and the data must survive the
  // first Release.
  Image->Reference();
  Image->Reference();
  EXPECT_EQ(Image->RefCount(), 2);
  Image->Release();
  EXPECT_EQ(Freed, 0);
  EXPECT_EQ(Image->RefCount(), 1);
  Image->Release();
  EXPECT_EQ(Freed, 1);
}

TEST(Picture, OwnsACopyOfItsGraphic) {
  // Live is shared by the whole program, so the tests compare with its value at the start and do
  // not assume zero.
  const int LiveBefore = TSolidGraphic::Live;
  {
    TSolidGraphic Source(3, 4, clLime);
    TPicture Picture;
    TChangeCounter Counter;
    Picture.OnChange = Counter.Event();
    Picture.SetGraphic(&Source);
    EXPECT_EQ(Counter.Count, 1);
    ASSERT_NE(Picture.Graphic(), nullptr);
    EXPECT_NE(Picture.Graphic(), &Source);
    EXPECT_EQ(Picture.Width(), 3);
    EXPECT_EQ(Picture.Height(), 4);
    EXPECT_EQ(static_cast<TSolidGraphic*>(Picture.Graphic())->Color, clLime);
    // Two more instances: Source and the picture's own copy, with no temporary left over.
    EXPECT_EQ(TSolidGraphic::Live, LiveBefore + 2);
    Source.SetWidth(9);
    EXPECT_EQ(Picture.Width(), 3);
    EXPECT_EQ(Counter.Count, 1);
  }
  EXPECT_EQ(TSolidGraphic::Live, LiveBefore);
}

TEST(Picture, ChangesOfItsGraphicReachOnChange) {
  TSolidGraphic Source(1, 1);
  TPicture Picture;
  Picture.SetGraphic(&Source);
  TChangeCounter Counter;
  // Bound after SetGraphic so that the assignment itself is not counted.
  Picture.OnChange = Counter.Event();
  Picture.Graphic()->SetHeight(5);
  EXPECT_EQ(Counter.Count, 1);
  // The picture passes on its graphic's event under its own name.
  EXPECT_EQ(Counter.LastSender, &Picture);
  EXPECT_EQ(Picture.Height(), 5);
}

TEST(Picture, AssignCopiesClearsAndExports) {
  const int LiveBefore = TSolidGraphic::Live;
  TSolidGraphic Source(2, 3, clTeal);
  TPicture First;
  First.Assign(&Source);
  TPicture Second;
  Second.Assign(&First);
  ASSERT_NE(Second.Graphic(), nullptr);
  EXPECT_NE(Second.Graphic(), First.Graphic());
  EXPECT_EQ(Second.Width(), 2);
  TSolidGraphic Exported;
  // TSolidGraphic::Assign finds that a picture is not of its own class and hands over to
  // TGraphic::Assign, which must end with the picture's graphic copied into Exported.
  Exported.Assign(&Second);
  EXPECT_EQ(Exported.Color, clTeal);
  EXPECT_EQ(Exported.Height(), 3);
  Second.Assign(nullptr);
  EXPECT_EQ(Second.Graphic(), nullptr);
  EXPECT_EQ(Second.Width(), 0);
  // Source, the copy in First and Exported remain; the copy in Second was freed when null was
  // assigned.
  EXPECT_EQ(TSolidGraphic::Live, LiveBefore + 3);
  TFont Font;
  EXPECT_THROW(Second.Assign(&Font), EConvertError);
}

}  // namespace
