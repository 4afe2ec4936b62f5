// The rendering parameters and filters on one face, compared with a reference image.
#include "FontCacheFixture.h"
#include "ReferenceImage.h"

namespace {

// Draws a sheet with one row for each parameter set, labelled with the setting it shows, and
// compares the whole sheet with a stored image. The rows are collected first because their number
// sets the canvas height. Their order is part of the reference: a row put in the middle moves
// those below it.
class RenderingTest : public FontCacheTest {};

struct TRow {
  const char16_t* Label;
  TQFParams Params;
  uint32_t Flags;
};

// Change is a plain function pointer, so the lambdas passed in cannot capture anything.
TQFParams With(void (*Change)(TQFParams&)) {
  TQFParams P;
  P.Height = 12;
  Change(P);
  return P;
}

TEST_F(RenderingTest, ParametersAndFiltersMatchTheReference) {
  std::vector<TRow> Rows;
  const char16_t* FilterNames[] = {u"None", u"Default",      u"Sharper",       u"Smoother", u"Greyscale",
                                   u"Blur", u"Light shadow", u"Strong shadow", u"Glow",     u"Out-glow"};
  // F is both the filter number and the index of its name, so the names must stay in filter order.
  for (uint16_t F = 0; F < 10; ++F) {
    TQFParams P = Sized(12);
    P.Filter = F;
    Rows.push_back({FilterNames[F], P, 0});
  }
  Rows.push_back({u"Weight 1", With([](TQFParams& P) { P.Weight = 1; }), 0});
  Rows.push_back({u"Weight 1, aspect 1", With([](TQFParams& P) { P.Weight = 1, P.WeightAspect = 1; }), 0});
  Rows.push_back({u"Weight -0.4", With([](TQFParams& P) { P.Weight = -0.4f; }), 0});
  Rows.push_back({u"Italic 0.25", With([](TQFParams& P) { P.Italic = 0.25f; }), 0});
  Rows.push_back({u"Aspect 0.8", With([](TQFParams& P) { P.Aspect = 0.8f; }), 0});
  Rows.push_back({u"Sharpness 2", With([](TQFParams& P) { P.Sharpness = 2; }), 0});
  Rows.push_back({u"No hinting", With([](TQFParams& P) { P.Hinting = 0; }), 0});
  Rows.push_back({u"Light hinting", With([](TQFParams& P) { P.Hinting = 2; }), 0});
  Rows.push_back({u"Auto hinting", With([](TQFParams& P) { P.Hinting = 3; }), 0});
  Rows.push_back({u"Heavy", Sized(12), qtfHeavy});
  constexpr int RowHeight = 18;
  // Ten filters and ten other settings give 20 rows, 360 pixels high.
  TCanvas Canvas(120, RowHeight * int(Rows.size()), 0xFFFFFFFF);
  for (size_t I = 0; I < Rows.size(); ++I) {
    const double Top = double(I) * RowHeight;
    // The temporary font lives until the end of this statement, so it is released only after the
    // drawing.
    Draw(*Open(SansPath(), Rows[I].Params), Canvas, Rows[I].Label, 4, Top, 116, Top + RowHeight,
         Rows[I].Flags | qtfSingleLineVCenter, 0xFF203040);
  }
  EXPECT_TRUE(testing_support::MatchesReference("parameters-and-filters", Canvas.Origin(), Canvas.W, Canvas.H,
                                                Canvas.Stride()));
}

}  // namespace
