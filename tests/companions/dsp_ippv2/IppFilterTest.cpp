// The in-place box filter against the plain mean of each neighbourhood, inside a larger image whose
// surroundings are read but never written.
#include "IppTestSupport.h"

namespace {

using ipptest::TImage;

// Anchor is the cell of the mask that lies over the pixel being written. Mask {5, 2} with anchor
// {4, 0} averages that pixel, the four to its left and the same five columns one row down.
struct TBoxCase {
  IppiSize Roi, Mask;
  IppiPoint Anchor;
};

// N is the channel count. The three-channel kernel passes through the four-channel pointer type
// too, so both must keep the same signature.
template <int N>
void ExpectBoxFilter(const TBoxCase& Case, TippiFilterBox_8u_C4IR Kernel) {
  // Margin of the largest mask around the region: it stands for the pixels the filter may read.
  const int Margin = 5;
  TImage Image(Case.Roi.width, Case.Roi.height, N, ipptest::SeedOf(Case.Roi, Case.Mask.width * 10 + N), 3, Margin);
  // The kernel overwrites its own input, so the means are taken from this untouched copy.
  const TImage Before = Image;
  TImage Expected = Image;
  const int Area = Case.Mask.width * Case.Mask.height;
  for (int Y = 0; Y < Case.Roi.height; ++Y)
    for (int X = 0; X < Case.Roi.width; ++X)
      for (int C = 0; C < N; ++C) {
        int Sum = 0;
        for (int J = 0; J < Case.Mask.height; ++J)
          for (int I = 0; I < Case.Mask.width; ++I)
            Sum += Before.At(X - Case.Anchor.x + I, Y - Case.Anchor.y + J)[C];
        // Adding half the area rounds to nearest: for a 3x3 mask a sum of 13 gives 17 / 9 = 1, and
        // 14 gives 18 / 9 = 2.
        Expected.At(X, Y)[C] = Ipp8u((Sum + Area / 2) / Area);
      }
  ASSERT_EQ(Kernel(Image.Data(), Image.Step, Case.Roi, Case.Mask, Case.Anchor), ippStsNoErr);
  // Comparing all the bytes also covers the margin and the row slack, which must stay as they
  // were.
  EXPECT_EQ(Image.Bytes, Expected.Bytes) << "C" << N << " roi " << Case.Roi.width << "x" << Case.Roi.height
                                         << " mask " << Case.Mask.width << "x" << Case.Mask.height << " anchor "
                                         << Case.Anchor.x << "," << Case.Anchor.y;
}

TEST(IppFilterTest, EachPixelBecomesTheRoundedMeanOfItsMask) {
  const TBoxCase Cases[] = {{{1, 1}, {1, 1}, {0, 0}}, {{1, 1}, {3, 3}, {1, 1}}, {{7, 5}, {3, 3}, {1, 1}},
                            {{9, 4}, {5, 2}, {4, 0}}, {{6, 6}, {2, 5}, {0, 3}}, {{17, 3}, {4, 4}, {2, 1}},
                            {{3, 8}, {1, 5}, {0, 2}}};
  for (const TBoxCase& Case : Cases) {
    ExpectBoxFilter<3>(Case, IPP_KERNEL(ippiFilterBox_8u_C3IR));
    ExpectBoxFilter<4>(Case, IPP_KERNEL(ippiFilterBox_8u_C4IR));
  }
}

TEST(IppFilterTest, BadMasksAndAnchorsAreRefused) {
  TImage Image(4, 4, 4, 1, 3, 2);
  const std::vector<Ipp8u> Before = Image.Bytes;
  const auto Filter = IPP_KERNEL(ippiFilterBox_8u_C4IR);
  EXPECT_EQ(Filter(Image.Data(), Image.Step, {4, 4}, {0, 3}, {0, 0}), ippStsMaskSizeErr);
  // An anchor must lie inside the mask: for width 3 that is 0 to 2, so 3 is just past it.
  EXPECT_EQ(Filter(Image.Data(), Image.Step, {4, 4}, {3, 3}, {3, 0}), ippStsAnchorErr);
  EXPECT_EQ(Filter(Image.Data(), Image.Step, {4, 4}, {3, 3}, {0, -1}), ippStsAnchorErr);
  EXPECT_EQ(Filter(Image.Data(), Image.Step, {0, 4}, {3, 3}, {1, 1}), ippStsSizeErr);
  EXPECT_EQ(Filter(nullptr, Image.Step, {4, 4}, {3, 3}, {1, 1}), ippStsNullPtrErr);
  EXPECT_EQ(Image.Bytes, Before);
}

}  // namespace
