// The glyph fonts we author, read and drawn by the built library the way the cursor maker draws them:
// a black outline pass (Weight 1.25), then the white face (Weight 0), each glyph's origin on the pen.
#include <algorithm>
#include <string>

#include "FontCacheFixture.h"
#include "ReferenceImage.h"

namespace {

// Every character of the framework's two cursor tables, and the menu glyph kinds 0 to 11.
constexpr char16_t CursorChars[] = u"ZAGHONMIJUPRlqnsCDEFVmWQtuv";
constexpr char16_t MenuChars[] = u"abcdefghijkl";

constexpr int Cell = 40, Columns = 8;
constexpr int CursorOrigin = 14;  // room for the centred cursors and for the hand's thumb
constexpr int MenuOrigin = 4;
constexpr uint32_t DarkFlags = qtfHeavy | qtfTextOption | qtfGlyphCenter;
constexpr uint32_t FaceFlags = qtfTextOption | qtfGlyphCenter;
constexpr uint32_t Black = 0xFF000000, White = 0xFFFFFFFF;

class GlyphFontsTest : public FontCacheTest {
 protected:
  // The outline and the face of one font file, at 16 pixels.
  struct TPair {
    TFont Dark, Face;
  };

  static TPair Fonts(const char* File) {
    const std::string Path = std::string(TROVANELLA_SHARED_DIR) + "Artwork/Fonts/" + File;
    TQFParams Params = Sized(16);
    Params.FontFlags = 0x20;
    Params.WeightAspect = 1;  // the outline all round, as the cursors have it
    Params.Weight = 1.25f;
    TFont Dark = Open(Path, Params);
    Params.Weight = 0;
    return {std::move(Dark), Open(Path, Params)};
  }

  static void DrawGlyph(TGlyphCache& Font, TCanvas& Canvas, char16_t Char, int X, int Y, uint32_t Flags,
                        uint32_t Color) {
    Draw(Font, Canvas, std::u16string(1, Char), X, Y, X + Cell, Y + Cell, Flags, Color);
  }

  // Draws each character in its own cell from cell First on, with its origin at (Origin, Origin).
  static void DrawAll(const char* File, std::u16string_view Chars, int First, int Origin, TCanvas& Canvas) {
    const TPair Pair = Fonts(File);
    for (size_t I = 0; I < Chars.size(); ++I) {
      const int X = int(First + I) % Columns * Cell + Origin, Y = int(First + I) / Columns * Cell + Origin;
      DrawGlyph(*Pair.Dark, Canvas, Chars[I], X, Y, DarkFlags, Black);
      DrawGlyph(*Pair.Face, Canvas, Chars[I], X, Y, FaceFlags, White);
    }
  }

  // The pixels the face of one character covers, relative to its origin: [X1, X2) x [Y1, Y2).
  struct TInk {
    int X1 = 1 << 20, Y1 = 1 << 20, X2 = -(1 << 20), Y2 = -(1 << 20);
  };

  static TInk FaceInk(TGlyphCache& Face, char16_t Char) {
    constexpr int Origin = 24;
    TCanvas Canvas(64, 64);
    DrawGlyph(Face, Canvas, Char, Origin, Origin, FaceFlags, White);
    TInk Ink;
    for (int Y = 0; Y < Canvas.H; ++Y) {
      for (int X = 0; X < Canvas.W; ++X) {
        if ((Canvas.At(X, Y) >> 24) < 32) continue;
        Ink = {std::min(Ink.X1, X - Origin), std::min(Ink.Y1, Y - Origin), std::max(Ink.X2, X + 1 - Origin),
               std::max(Ink.Y2, Y + 1 - Origin)};
      }
    }
    return Ink;
  }

  static int Rows(size_t Count) { return int(Count + Columns - 1) / Columns; }
};

// Faces (without the outline) in pixels, relative to the glyph's origin.
TEST_F(GlyphFontsTest, EveryCursorFitsACursorImage) {
  const TPair Pair = Fonts("CVCursors.cvfont");
  for (const char16_t Char : std::u16string_view(CursorChars)) {
    SCOPED_TRACE(sys::Utf16ToUtf8(std::u16string(1, Char)));
    const TInk Ink = FaceInk(*Pair.Face, Char);
    for (const int Size : {Ink.X2 - Ink.X1, Ink.Y2 - Ink.Y1}) {
      EXPECT_GE(Size, 3);
      EXPECT_LE(Size, 24);  // with outline and shadow still inside 32 pixels
    }
  }
  const TInk Arrow = FaceInk(*Pair.Face, u'Z');
  EXPECT_EQ(Arrow.X1, 0);  // the tip is the hot spot
  EXPECT_EQ(Arrow.Y1, 0);
  EXPECT_NEAR(Arrow.X2, 11, 1);
  EXPECT_NEAR(Arrow.Y2, 18, 1);
}

// A menu glyph is drawn in a gutter as wide as the glyph height: its picture is centred in that square.
TEST_F(GlyphFontsTest, EveryMenuGlyphIsCentredInItsCell) {
  const TPair Pair = Fonts("CVGlyphsEx.cvfont");
  for (const char16_t Char : std::u16string_view(MenuChars)) {
    SCOPED_TRACE(sys::Utf16ToUtf8(std::u16string(1, Char)));
    const TInk Ink = FaceInk(*Pair.Face, Char);
    EXPECT_GE(std::max(Ink.X2 - Ink.X1, Ink.Y2 - Ink.Y1), 4);
    EXPECT_GE(std::min(Ink.X1, Ink.Y1), 2);
    EXPECT_LE(std::max(Ink.X2, Ink.Y2), 14);
    EXPECT_NEAR(Ink.X1 + Ink.X2, 16, 2);  // twice the centre
    EXPECT_NEAR(Ink.Y1 + Ink.Y2, 16, 2);
  }
}

// The hot spot is a point of the cursor: the outline covers a pixel that meets it (an arrow's tip lies
// at a pixel corner, a centred cursor has ink in its middle).
TEST_F(GlyphFontsTest, EveryCursorHasInkAtItsHotSpot) {
  const size_t Count = std::size(CursorChars) - 1;
  TCanvas Canvas(Columns * Cell, Rows(Count) * Cell);
  DrawAll("CVCursors.cvfont", CursorChars, 0, CursorOrigin, Canvas);
  for (size_t I = 0; I < Count; ++I) {
    SCOPED_TRACE(sys::Utf16ToUtf8(std::u16string(1, CursorChars[I])));
    const int X = int(I) % Columns * Cell + CursorOrigin, Y = int(I) / Columns * Cell + CursorOrigin;
    uint32_t Alpha = 0;
    for (const int DY : {-1, 0})
      for (const int DX : {-1, 0}) Alpha = std::max(Alpha, Canvas.At(X + DX, Y + DY) >> 24);
    EXPECT_GE(Alpha, 96u);
  }
}

TEST_F(GlyphFontsTest, ContactSheetMatchesTheReference) {
  const size_t Cursors = std::size(CursorChars) - 1, Menus = std::size(MenuChars) - 1;
  TCanvas Canvas(Columns * Cell, (Rows(Cursors) + Rows(Menus)) * Cell);
  DrawAll("CVCursors.cvfont", CursorChars, 0, CursorOrigin, Canvas);
  DrawAll("CVGlyphsEx.cvfont", MenuChars, Rows(Cursors) * Columns, MenuOrigin, Canvas);
  EXPECT_TRUE(Canvas.GuardIntact());
  EXPECT_TRUE(testing_support::MatchesReference("glyph-fonts", Canvas.Origin(), Canvas.W, Canvas.H, Canvas.Stride()));
}

}  // namespace
