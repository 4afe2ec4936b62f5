// Font files: cvfont glyph fonts read by the library, and files that cannot be read.
#include <fstream>
#include <iterator>

#include "FontCacheFixture.h"

namespace {

// Writes small font files to the temp folder, opens them through the library and checks what is
// measured, drawn, counted and logged. The well-formed cvfont text is opened with GlyphParams, the
// broken files with a plain size. The library keeps its faces and counters between tests, so the
// face count is compared with a value read just after a CleanUp. A font has to be released before
// CleanUp can free its face, which is why fonts live in inner scopes.
class FontFilesTest : public FontCacheTest {
 protected:
  static TQFParams GlyphParams(float Height) {
    TQFParams P = Sized(Height);
    P.FontFlags = 0x20;
    return P;
  }
  // A short or missing file is no error here: substr returns what there is, down to an empty
  // string.
  static std::string SansPrefix(size_t Bytes) {
    std::ifstream File(SansPath(), std::ios::binary);
    std::string All((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    return All.substr(0, Bytes);
  }
};

// Ten units per em at a height of 10: one unit is one pixel. The cursor's ink reaches 1.5 px left of
// and 0.5 px above its hot spot.
const char* const CursorFont =
    "# a test glyph font\n"
    "cvfont 1\n"
    "units 10\n"
    "ascent 8\n"
    "descent 2\n"
    "glyph A\n"
    "advance 6\n"
    "M -1.5 -0.5\n"
    "L 4.5 -0.5\n"
    "L 4.5 3.5\n"
    "L -1.5 3.5\n"
    "end\n"
    "glyph U+FFFD\n"
    "advance 4\n"
    "M 0 0\n"
    "Q 3 0 3 3\n"
    "C 2 4 1 4 0 3\n"
    "end\n";

TEST_F(FontFilesTest, AGlyphFontMeasuresItsInkAndTheHotSpot) {
  const std::string Path = WriteTemp("cursor.cvfont", CursorFont);
  TFont Font = Open(Path, GlyphParams(10));
  // The default box starts at 0,0, so the box written back is the ink relative to the pen, with
  // negative left and top edges.
  TTextJob Job = Measure(*Font, u"A", 0);
  EXPECT_NEAR(Job.X1, -1.5, 1.0 / 64);
  EXPECT_NEAR(Job.Y1, -0.5, 1.0 / 64);
  EXPECT_NEAR(Job.X2, 4.5, 1.0 / 64);
  EXPECT_NEAR(Job.Y2, 3.5, 1.0 / 64);
  // Drawn with the origin at the box's top-left: the square spans 8.5..14.5 across and 9.5..13.5 down.
  TCanvas Canvas(30, 30);
  Draw(*Font, Canvas, u"A", 10, 10, 30, 30, qtfGlyphCenter);
  int Inked = 0;
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 30; ++X) {
      // The square half covers columns 8 and 14 and rows 9 and 13; those pixels may hold ink but
      // are not opaque.
      const bool Inside = X >= 8 && X <= 14 && Y >= 9 && Y <= 13;
      if (!Inside) {
        ASSERT_EQ(Canvas.At(X, Y), 0u) << X << "," << Y;
      }
      Inked += Canvas.At(X, Y) == 0xFF000000;
    }
  // Full coverage is left for columns 9 to 13 and rows 10 to 12: 5 x 3 = 15 pixels.
  EXPECT_EQ(Inked, 15);
  TFontMetrics M;
  Font->GetMetrics(&M);
  EXPECT_EQ(M.Ascent, 8);
  EXPECT_EQ(M.Descent, 2);
  EXPECT_FLOAT_EQ(M.LineSpacing, 10);
}

TEST_F(FontFilesTest, AGlyphFontDrawsItsReplacementGlyphForUnknownCharacters) {
  TFont Font = Open(WriteTemp("replacement.cvfont", CursorFont), GlyphParams(10));
  TCanvas Unknown(20, 20), Lone(20, 20), Replacement(20, 20);
  Draw(*Font, Unknown, u"z", 5, 5, 20, 20);
  Draw(*Font, Lone, u"\xD800", 5, 5, 20, 20);
  Draw(*Font, Replacement, u"\uFFFD", 5, 5, 20, 20);
  // Without ink here, the two comparisons below would also pass on three blank canvases.
  EXPECT_GT(Replacement.Changed(), 0);
  EXPECT_EQ(Unknown.Pixels, Replacement.Pixels);
  EXPECT_EQ(Lone.Pixels, Replacement.Pixels);
}

std::string Repeated(const std::string& Part, int Count) {
  std::string Result;
  for (int I = 0; I < Count; ++I) Result += Part;
  return Result;
}

struct TBadCase {
  const char* Name;
  std::string Bytes;
  bool Written = true;  // false: no file at all
};

TEST_F(FontFilesTest, AnUnreadableFontDrawsNothingMeasuresNothingAndIsReportedOnce) {
  // A well-formed glyph block, so the cases that use it differ from a good file only in the
  // version, an unknown command or the missing units line.
  const std::string Glyph = "glyph A\nadvance 5\nM 0 0\nL 5 0\nL 5 5\nend\n";
  const TBadCase Cases[] = {
      {"missing.ttf", "", false},
      {"empty.ttf", std::string()},
      {"truncated.ttf", SansPrefix(400)},
      {"garbage.ttf", std::string(3000, '\x9c')},
      {"magic.cvfont", "cvfont 2\nunits 10\n" + Glyph},
      {"command.cvfont", "cvfont 1\nunits 10\n" + Glyph + "glyph B\nZ 1 1\nend\n"},
      {"outside.cvfont", "cvfont 1\nunits 10\nL 1 1\n"},
      {"noend.cvfont", "cvfont 1\nunits 10\nglyph A\nM 0 0\nL 5 5\n"},
      {"range.cvfont", "cvfont 1\nunits 10\nglyph A\nM 0 0\nL 10001 5\nend\n"},
      {"points.cvfont", "cvfont 1\nunits 10\nglyph A\nM 0 0\n" + Repeated("L 1 1\n", 4096) + "end\n"},
      {"glyphs.cvfont", "cvfont 1\nunits 10\n" + Repeated("glyph U+41\nend\n", 1) +
                            [] {
                              // The numbers 1000 to 2023 differ from each other and from 41, so
                              // with the glyph before them the file holds 1025 distinct glyphs.
                              // Likewise, the points case has one M and 4096 L, 4097 points.
                              std::string S;
                              for (int I = 0; I < 1024; ++I) S += "glyph U+" + std::to_string(1000 + I) + "\nend\n";
                              return S;
                            }()},
      {"nounits.cvfont", "cvfont 1\n" + Glyph},
      {"nonumber.cvfont", "cvfont 1\nunits 10\nglyph A\nM 0 x\nend\n"},
  };
  // Capture has to be on before the first open, or its report would be missed.
  sys::CaptureDebugOutput(true);
  for (const TBadCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = C.Written ? WriteTemp(C.Name, C.Bytes) : ::testing::TempDir() + "qfc-no-such-font.ttf";
    for (int Round = 0; Round < 2; ++Round) {
      CleanUp();  // the second round reads the file again
      // Released at the end of each round, so the next CleanUp finds the face unused and can drop
      // it.
      TFont Font = Open(Path, Sized(12));
      ASSERT_NE(Font, nullptr);
      TCanvas Canvas(40, 20);
      Draw(*Font, Canvas, u"AB", 0, 0, 40, 20);
      EXPECT_EQ(Canvas.Changed(), 0);
      // The box goes in with a real size, so equal edges can only have been written back by the
      // library.
      TTextJob Job = Measure(*Font, u"AB", 0, 3, 4, 40, 20);
      EXPECT_EQ(Job.X1, Job.X2);
      EXPECT_EQ(Job.Y1, Job.Y2);
    }
    // Two rounds leave one line, so the report must not repeat after CleanUp. Taking the lines
    // here also keeps them out of the next case's count.
    auto Lines = sys::TakeDebugOutput();
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0], sys::Utf8ToUtf16("QuickFontCache: cannot read font " + Path));
  }
  sys::CaptureDebugOutput(false);
}

TEST_F(FontFilesTest, CleanUpFreesTheFacesNoFontUses) {
  CleanUp();
  const int32_t Before = Stat(0);
  {
    TFont A = Sans(10), B = Sans(20);
    // Two heights of one file share a single face, so counter 0 rises by one, not two.
    EXPECT_EQ(Stat(0), Before + 1);
    EXPECT_GE(Stat(1), 2);
    CleanUp();
    EXPECT_EQ(Stat(0), Before + 1);
  }
  CleanUp();
  EXPECT_EQ(Stat(0), Before);
}

TEST_F(FontFilesTest, TheLibraryHasFourCountersAndNoThreadBank) {
  EXPECT_EQ(Stats(nullptr, 0), 4);
  // The -1 values act as markers: a buffer longer than the four counters shows whether the library
  // respects its own count.
  int32_t Values[6] = {-1, -1, -1, -1, -1, -1};
  EXPECT_EQ(Stats(Values, 6), 4);
  EXPECT_EQ(Values[4], -1);  // nothing written past the counters
  auto ThreadBank = LibraryFunction<TAcquireSharedThreadBank>(Module, "AcquireSharedThreadBank");
  ASSERT_NE(ThreadBank, nullptr);
  EXPECT_EQ(ThreadBank(), nullptr);
}

}  // namespace
