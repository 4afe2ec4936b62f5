// Premultiplication and constant-alpha composition against the Porter-Duff formulas in floating
// point, rounded to nearest.
#include <cmath>

#include "IppTestSupport.h"

namespace {

using ipptest::SeedOf;
using ipptest::TImage;

// The published result of one channel of A (alpha1) composed with B (alpha2).
Ipp8u Compose(IppiAlphaType Type, double A, double B, double Alpha1, double Alpha2) {
  // Only the alphas are brought to 0..1; A and B stay in 0..255. The first six operations multiply
  // the channels by their alpha, while the Premul ones take them as already multiplied and use
  // alpha just for the cover factors.
  const double A1 = Alpha1 / 255, A2 = Alpha2 / 255;
  double R = 0;
  switch (Type) {
    case ippAlphaOver: R = A1 * A + (1 - A1) * A2 * B; break;
    case ippAlphaIn: R = A1 * A * A2; break;
    case ippAlphaOut: R = A1 * A * (1 - A2); break;
    case ippAlphaATop: R = A1 * A * A2 + (1 - A1) * A2 * B; break;
    case ippAlphaXor: R = A1 * A * (1 - A2) + (1 - A1) * A2 * B; break;
    case ippAlphaPlus: R = A1 * A + A2 * B; break;
    case ippAlphaOverPremul: R = A + (1 - A1) * B; break;
    case ippAlphaInPremul: R = A * A2; break;
    case ippAlphaOutPremul: R = A * (1 - A2); break;
    case ippAlphaATopPremul: R = A * A2 + (1 - A1) * B; break;
    case ippAlphaXorPremul: R = A * (1 - A2) + (1 - A1) * B; break;
    case ippAlphaPlusPremul: R = A + B; break;
  }
  // No term is negative, so only the top needs a limit: a sum such as 200 + 100 becomes 255.
  return static_cast<Ipp8u>(std::min(255.0, std::round(R)));
}

TEST(IppAlphaTest, CompositionMatchesThePorterDuffFormulas) {
  // The pairs take in both ends, 0 and 255, and values next to them, where a shortcut for full or
  // empty alpha or a rounding slip would show.
  const struct {
    Ipp8u Alpha1, Alpha2;
  } Alphas[] = {{255, 255}, {0, 255}, {128, 255}, {77, 255}, {255, 0}, {200, 90}, {1, 254}, {0, 0}};
  for (const int Channels : {3, 4})
    for (int Type = ippAlphaOver; Type <= ippAlphaPlusPremul; ++Type)
      for (const auto& Alpha : Alphas)
        for (IppiSize Size : {IppiSize{1, 1}, IppiSize{5, 2}, IppiSize{21, 3}}) {
          const auto Kernel = Channels == 3 ? IPP_KERNEL(ippiAlphaCompC_8u_C3R) : IPP_KERNEL(ippiAlphaCompC_8u_C4R);
          const TImage A(Size.width, Size.height, Channels, SeedOf(Size, Type), 3);
          const TImage B(Size.width, Size.height, Channels, SeedOf(Size, Type + 50), 9);
          TImage Dst(Size.width, Size.height, Channels, SeedOf(Size, 99), 1, 1);
          // Expected starts as a copy of the random destination, so the comparison of all bytes
          // also catches a write outside the region.
          TImage Expected = Dst;
          for (int Y = 0; Y < Size.height; ++Y)
            for (int X = 0; X < Size.width * Channels; ++X)
              Expected.At(0, Y)[X] = Compose(IppiAlphaType(Type), A.At(0, Y)[X], B.At(0, Y)[X], Alpha.Alpha1,
                                             Alpha.Alpha2);
          ASSERT_EQ(Kernel(A.At(0, 0), A.Step, Alpha.Alpha1, B.At(0, 0), B.Step, Alpha.Alpha2, Dst.Data(), Dst.Step,
                           Size, IppiAlphaType(Type)),
                    ippStsNoErr);
          ASSERT_EQ(Dst.Bytes, Expected.Bytes) << "type " << Type << " alphas " << int(Alpha.Alpha1) << ","
                                               << int(Alpha.Alpha2) << " C" << Channels << " " << Size.width;
        }
}

TEST(IppAlphaTest, CrossFadeInPlaceOverEveryByteValue) {
  // Every pair of byte values through the in-place constant-alpha OVER with the second alpha 255.
  TImage A(256, 64, 4, 1, 0), B(256, 64, 4, 2, 0);
  // A holds its column number in all four channels, and B runs through 4 * Y + channel. Row 63,
  // channel 3 gives 255, so 256 columns against 64 rows of 4 channels meet in every pair.
  for (int Y = 0; Y < 64; ++Y)
    for (int X = 0; X < 256 * 4; ++X) A.At(0, Y)[X] = Ipp8u(X / 4), B.At(0, Y)[X] = Ipp8u(Y * 4 + X % 4);
  for (const Ipp8u Alpha : {Ipp8u(0), Ipp8u(1), Ipp8u(127), Ipp8u(128), Ipp8u(254), Ipp8u(255)}) {
    TImage Dst = B, Expected = B;
    for (size_t I = 0; I < Expected.Bytes.size(); ++I)
      Expected.Bytes[I] = Compose(ippAlphaOver, A.Bytes[I], B.Bytes[I], Alpha, 255);
    // The destination is also the second source, so the kernel must read each byte of B before it
    // overwrites it.
    ASSERT_EQ(IPP_KERNEL(ippiAlphaCompC_8u_C4R)(A.Data(), A.Step, Alpha, Dst.Data(), Dst.Step, 255, Dst.Data(),
                                                Dst.Step, {256, 64}, ippAlphaOver),
              ippStsNoErr);
    ASSERT_EQ(Dst.Bytes, Expected.Bytes) << int(Alpha);
  }
}

TEST(IppAlphaTest, PremultiplyScalesColourByAlphaAndKeepsAlpha) {
  for (IppiSize Size : ipptest::OddSizes()) {
    TImage Image(Size.width, Size.height, 4, SeedOf(Size), 3, 1);
    TImage Expected = Image;
    for (int Y = 0; Y < Size.height; ++Y)
      for (int X = 0; X < Size.width; ++X) {
        Ipp8u* P = Expected.At(X, Y);
        // P[3] is read for each colour but not written, so all three use the same alpha. A colour
        // of 200 at alpha 128 becomes 100.39 and so 100.
        for (int C = 0; C < 3; ++C) P[C] = Ipp8u(std::lround(P[C] * P[3] / 255.0));
      }
    ASSERT_EQ(IPP_KERNEL(ippiAlphaPremul_8u_AC4IR)(Image.Data(), Image.Step, Size), ippStsNoErr);
    ASSERT_EQ(Image.Bytes, Expected.Bytes) << Size.width << "x" << Size.height;
  }
}

TEST(IppAlphaTest, UnknownOperationIsRefused) {
  TImage Image(2, 2, 4, 1);
  const std::vector<Ipp8u> Before = Image.Bytes;
  // The twelve operations count from 0, so 12 is the first value past them. The image is source
  // and destination at once and must come back unchanged.
  EXPECT_EQ(IPP_KERNEL(ippiAlphaCompC_8u_C4R)(Image.Data(), Image.Step, 1, Image.Data(), Image.Step, 1, Image.Data(),
                                              Image.Step, {2, 2}, IppiAlphaType(12)),
            ippStsBadArgErr);
  EXPECT_EQ(Image.Bytes, Before);
}

}  // namespace
