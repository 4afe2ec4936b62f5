// Layout and measuring through the job record: modes, alignment, breaks, ellipsis, filling, keeping inside.
#include <cmath>

#include "FontCacheFixture.h"

namespace {

// Lays out short strings in one sans face and checks the box that each job ends up with, so
// nothing here looks at pixels. A test sets flags, box and spacings, runs the job through
// RenderText or the Measure helper, and reads X1, Y1, X2 and Y2 from the same job. The box is
// therefore input and output at once: it goes in as the room for the text and comes back as the
// extent of the text. Expected numbers are built from widths and metrics of the same font, which
// keeps most checks free of fixed pixel sizes. LinesOf turns a measured height back into a line
// count for the wrapping tests.
class TextLayoutTest : public FontCacheTest {};

// The face has no line gap, so a line box is one line spacing high.
int LinesOf(TGlyphCache& Font, const TTextJob& Job) {
  // Rounding to the nearest whole number keeps a small deviation in height from changing the
  // count. It suits jobs without extra line spacing: two lines with YSpacing 2 measure three
  // spacings high and would count as 3.
  TFontMetrics M;
  Font.GetMetrics(&M);
  return int(std::lround((Job.Y2 - Job.Y1) / M.LineSpacing));
}

struct TModeCase {
  const char* Name;
  uint32_t Flags;
  bool WritesBack;
};

// With qtfNoDraw alone the far corner of the box stays as it was set. Adding either mode bit or
// qtfMeasureInBox makes RenderText replace it with the end of the text.
TEST_F(TextLayoutTest, MeasuringModesWriteTheExtentBackAndLayOutOnly) {
  const TModeCase Cases[] = {
      {"lay out only", qtfNoDraw, false},
      {"mode 1", qtfNoDraw | 0x100000, true},
      {"mode 2", qtfNoDraw | 0x200000, true},
      {"box measuring", qtfNoDraw | qtfMeasureInBox, true},
  };
  TFont Font = Sans();
  // The job holds a bare pointer into this string, so the string has to outlive every RenderText
  // call in the loop.
  const std::u16string Text = u"Pitch slide";
  for (const TModeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTextJob Job;
    Job.Text = Text.c_str();
    Job.Flags = C.Flags;
    // An origin away from zero tells a corner from a size, and a box much larger than the text
    // shows whether X2 and Y2 were really replaced.
    Job.X1 = 5, Job.Y1 = 7, Job.X2 = 500, Job.Y2 = 300;
    Font->RenderText(&Job);
    if (!C.WritesBack) {
      EXPECT_EQ(Job.X2, 500);
      EXPECT_EQ(Job.Y2, 300);
      // The checks below would fail on an untouched box, whose width is still 495.
      continue;
    }
    EXPECT_DOUBLE_EQ(Job.X1, 5);
    EXPECT_DOUBLE_EQ(Job.Y1, 7);
    EXPECT_GT(Job.X2 - Job.X1, 40);
    EXPECT_LT(Job.X2 - Job.X1, 80);
    EXPECT_NEAR(Job.Y2 - Job.Y1, LineSpacing(*Font), 1);
  }
}

// The box is 200 wide, from 10 to 210. For a text 60 wide, alignment 0 starts it at 10, 1 ends it
// at 210 and so starts at 150, and 2 leaves 70 on each side and starts at 80.
TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheBox) {
  TFont Font = Sans();
  const double W = Width(*Font, u"Pitch slide");
  const struct {
    uint32_t Align;
    double Left;
  } Cases[] = {{0, 10}, {1, 210 - W}, {2, 10 + (200 - W) / 2}};
  for (auto& C : Cases) {
    TTextJob Job = Measure(*Font, u"Pitch slide", C.Align, 10, 0, 210, 50);
    EXPECT_NEAR(Job.X1, C.Left, 1e-6) << "alignment " << C.Align;
    EXPECT_NEAR(Job.X2 - Job.X1, W, 1e-6);
  }
}

// The last word has no space in it and is wider than Room, so with word breaks alone it sticks out
// of the box. Character breaks split it, also when both flags are set.
TEST_F(TextLayoutTest, BreaksWrapAtTheBoxWidthAndLongWordsBreakOnlyWithCharacterBreaks) {
  TFont Font = Sans();
  const std::u16string Text = u"alpha beta gamma delta epsilonzetaetatheta";
  const double Room = Width(*Font, u"alpha beta") + 2;
  const struct {
    uint32_t Flags;
    bool LongWordFits;
  } Cases[] = {{qtfWordBreak, false}, {qtfCharBreak, true}, {qtfWordBreak | qtfCharBreak, true}};
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Flags);
    TTextJob Job = Measure(*Font, Text, C.Flags, 0, 0, Room, 1000);
    EXPECT_GE(LinesOf(*Font, Job), 3);
    // Comparing the two booleans checks both directions: the overlong word must stick out in the
    // first case and must not in the others.
    EXPECT_EQ(Job.X2 - Job.X1 <= Room, C.LongWordFits);
  }
  // Without a break flag the text stays on one line, however narrow the box is.
  EXPECT_EQ(LinesOf(*Font, Measure(*Font, Text, 0, 0, 0, Room, 1000)), 1);
  // Room for a little less than two words: each line holds one whole word.
  const double Word = Width(*Font, u"mmmm"), TwoWords = Width(*Font, u"mmmm mmmm");
  TTextJob Whole = Measure(*Font, u"mmmm mmmm mmmm", qtfWordBreak, 0, 0, TwoWords - 1, 1000);
  EXPECT_EQ(LinesOf(*Font, Whole), 3);
  // The measured width is that of one bare word, so the space at which a line breaks adds nothing
  // to it.
  EXPECT_NEAR(Whole.X2 - Whole.X1, Word, 1e-6);
  // A carriage return with its line feed counts as one break, while the single-line mode takes no
  // break at all.
  EXPECT_EQ(LinesOf(*Font, Measure(*Font, u"one\ntwo\r\nthree", 0)), 3);
  EXPECT_EQ(LinesOf(*Font, Measure(*Font, u"one\ntwo", qtfSingleLineVCenter)), 1);
}

TEST_F(TextLayoutTest, BoxMeasuringWrapsAtTheBoxAndTheExtraValueLimitsTheLines) {
  TFont Font = Sans();
  const std::u16string Text = u"one two three four five six seven";
  const double Room = Width(*Font, u"three") + 1;
  // The last argument is the limit on lines, and 0 sets none. At least four lines are needed here,
  // or the limits 1 to 3 below would have nothing to cut.
  const int All = LinesOf(*Font, Measure(*Font, Text, qtfMeasureInBox, 0, 0, Room, 100, 0));
  EXPECT_GE(All, 4);
  for (int Limit : {1, 2, 3})
    EXPECT_EQ(LinesOf(*Font, Measure(*Font, Text, qtfMeasureInBox, 0, 0, Room, 100, Limit)), Limit);
}

TEST_F(TextLayoutTest, EllipsisShortensAnOverlongLineToTheBox) {
  TFont Font = Sans();
  const std::u16string Text = u"/usr/share/trovanella/presets/Bright.state";
  // Half the full width forces shortening. The lower bound of Room / 2 catches a result that
  // throws away far more text than it has to.
  const double Full = Width(*Font, Text), Room = Full / 2;
  for (uint32_t Flag : {qtfEndEllipsis, qtfPathEllipsis}) {
    TTextJob Job = Measure(*Font, Text, Flag, 0, 0, Room, 100);
    EXPECT_LE(Job.X2 - Job.X1, Room) << Flag;
    EXPECT_GT(Job.X2 - Job.X1, Room / 2) << Flag;
  }
  // The path keeps its file name: the elided text is wider than what an end ellipsis leaves of the head.
  const double Tail = Width(*Font, u"\u2026/Bright.state");
  // The box has one unit more than the ellipsis and file name need, so a path ellipsis has to fill
  // at least their width. X2 serves as the width because the line starts at 0.
  EXPECT_GE(Measure(*Font, Text, qtfPathEllipsis, 0, 0, Tail + 1, 100).X2, Tail - 1e-6);
  // A text that already fits keeps its natural width.
  EXPECT_NEAR(Width(*Font, u"short"), Measure(*Font, u"short", qtfEndEllipsis, 0, 0, 500, 100).X2, 1e-6);
}

TEST_F(TextLayoutTest, FillWidthSpreadsUpToMaxSpacingPerGap) {
  TFont Font = Sans();
  const std::u16string Text = u"abcde";
  const double Natural = Width(*Font, Text);
  // Five characters have four gaps, and the box offers 20 of slack. A maximum of 1 per gap allows
  // only 4, so the line stays short of the box; a maximum of 100 would allow 400, so the slack
  // decides and each gap takes 5.
  for (double MaxSpacing : {1.0, 100.0}) {
    TTextJob Job;
    Job.Text = Text.c_str();
    Job.Flags = qtfFillWidth | qtfNoDraw | 0x100000;
    Job.X2 = Natural + 20, Job.Y2 = 50;
    Job.MaxXSpacing = MaxSpacing;
    Font->RenderText(&Job);
    EXPECT_NEAR(Job.X2 - Job.X1, std::min(Natural + 4 * MaxSpacing, Natural + 20), 1e-6) << MaxSpacing;
  }
}

TEST_F(TextLayoutTest, SpacingsWidenTheLineAndTheLinePitch) {
  TFont Font = Sans();
  TTextJob Job;
  const std::u16string Text = u"ab\ncd";
  Job.Text = Text.c_str();
  Job.Flags = qtfNoDraw | 0x100000;
  Job.X2 = Job.Y2 = 1000;
  Job.XSpacing = 3;
  Job.YSpacing = 2;
  Font->RenderText(&Job);
  // Two characters have one gap, so 3 is added once and nothing follows the last character.
  EXPECT_NEAR(Job.X2 - Job.X1, std::max(Width(*Font, u"ab"), Width(*Font, u"cd")) + 3, 1e-6);
  TFontMetrics M;
  Font->GetMetrics(&M);
  // YSpacing is a factor on the line spacing: the second line starts two spacings below the first
  // and adds its own height of one, three in all.
  EXPECT_NEAR(Job.Y2 - Job.Y1, 2 * M.LineSpacing + M.LineSpacing, 1.0);
}

TEST_F(TextLayoutTest, VerticalModesCentreTheLineInTheBox) {
  TFont Font = Sans();
  const double Line = Measure(*Font, u"Hx", 0).Y2;
  TTextJob Centred = Measure(*Font, u"Hx", qtfSingleLineVCenter, 0, 0, 200, 100);
  // Y1 + Y2 is twice the middle of the line, so 100 puts that middle at 50 in a box from 0 to 100.
  EXPECT_NEAR(Centred.Y1 + Centred.Y2, 100, 1e-6);
  EXPECT_NEAR(Centred.Y2 - Centred.Y1, Line, 1e-6);
  TFontMetrics M;
  Font->GetMetrics(&M);
  // The capital height's middle sits in the box's middle.
  TTextJob Upper = Measure(*Font, u"Hx", qtfVCenterUpper, 0, 0, 200, 100);
  // Y1 + Ascent is the baseline, and half of TextHeight above it is the middle of a capital.
  EXPECT_NEAR(Upper.Y1 + M.Ascent - M.TextHeight / 2, 50, 1);
}

TEST_F(TextLayoutTest, KeepInsideMovesOverhangingTextBackIntoTheBox) {
  TFont Font = Sans();
  const double W = Width(*Font, u"Pitch slide");
  // This line fits across the box, so it must not move sideways although the box is only 5 high.
  TTextJob Job = Measure(*Font, u"Pitch slide", qtfKeepInside, 100, 0, 100 + W + 10, 5);
  EXPECT_NEAR(Job.X1, 100, 1e-6);
  // Aligned right in a box half its width, the text would start at 100 - W / 2; the flag brings
  // its start back to the left edge. The last check repeats the job without the flag to show that
  // overhang.
  Job = Measure(*Font, u"Pitch slide", 1 | qtfKeepInside, 100, 0, 100 + W / 2, 100);
  EXPECT_NEAR(Job.X1, 100, 1e-6);
  EXPECT_NEAR(Measure(*Font, u"Pitch slide", 1, 100, 0, 100 + W / 2, 100).X1, 100 - W / 2, 1e-6);
}

}  // namespace
