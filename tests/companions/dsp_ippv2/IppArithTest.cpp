// Constant arithmetic and the three-channel fill against per-byte loops, with the scale factor's
// rounding (halves to even) and saturation.
#include <cmath>
#include <cstring>

#include "IppTestSupport.h"

namespace {

using ipptest::OddSizes;
using ipptest::SeedOf;
using ipptest::TImage;

// The published result of one channel: (P op V) * 2^-ScaleFactor, halves to even, saturated.
Ipp8u Reference(int Op, int P, int V, int ScaleFactor) {
  // A negative scale factor enlarges: -1 doubles the result. With factor 7, 200 * 90 = 18000 is
  // divided by 128 and gives 140.6, so 141.
  const double Exact = (Op == 0 ? P + V : Op == 1 ? P - V : double(P) * V) * std::ldexp(1.0, -ScaleFactor);
  // In the default rounding mode nearbyint takes halves to the even neighbour, where std::round
  // would go away from zero. The clamp has to come before the cast, as 1 - 128 is negative and
  // does not fit a byte.
  return static_cast<Ipp8u>(std::clamp(std::nearbyint(Exact), 0.0, 255.0));
}

struct TArithCase {
  const char* Name;
  // The three-channel kernels share this signature, so one pointer type serves all cases.
  TippiAddC_8u_C4IRSfs Kernel;
  int Op;  // 0 add, 1 subtract, 2 multiply
  int Channels;
};

TEST(IppArithTest, ConstantArithmeticMatchesTheScaledSaturatedResult) {
  const TArithCase Cases[] = {{"AddC C3", IPP_KERNEL(ippiAddC_8u_C3IRSfs), 0, 3},
                              {"AddC C4", IPP_KERNEL(ippiAddC_8u_C4IRSfs), 0, 4},
                              {"SubC C3", IPP_KERNEL(ippiSubC_8u_C3IRSfs), 1, 3},
                              {"SubC C4", IPP_KERNEL(ippiSubC_8u_C4IRSfs), 1, 4},
                              {"MulC C3", IPP_KERNEL(ippiMulC_8u_C3IRSfs), 2, 3}};
  // Each row has a constant for four channels; cases with three channels compare against the first
  // three.
  const Ipp8u Values[][4] = {{0, 0, 0, 0}, {1, 128, 255, 7}, {200, 3, 90, 255}};
  for (const TArithCase& Case : Cases)
    for (const int ScaleFactor : {0, 1, 2, 7, -1})
      for (const auto& Value : Values)
        for (IppiSize Size : {IppiSize{1, 1}, IppiSize{7, 3}, IppiSize{16, 2}}) {
          TImage Image(Size.width, Size.height, Case.Channels, SeedOf(Size, ScaleFactor + Value[0]), 5, 1);
          // Taken before the kernel runs, because the kernel works in place and destroys its
          // input.
          TImage Expected = Image;
          for (int Y = 0; Y < Size.height; ++Y)
            for (int X = 0; X < Size.width; ++X)
              for (int C = 0; C < Case.Channels; ++C) {
                Ipp8u& P = Expected.At(X, Y)[C];
                P = Reference(Case.Op, P, Value[C], ScaleFactor);
              }
          ASSERT_EQ(Case.Kernel(Value, Image.Data(), Image.Step, Size, ScaleFactor), ippStsNoErr);
          ASSERT_EQ(Image.Bytes, Expected.Bytes) << Case.Name << " scale " << ScaleFactor << " value "
                                                 << int(Value[0]) << " " << Size.width << "x" << Size.height;
        }
}

TEST(IppArithTest, HalvesRoundToEven) {
  // 1 + 2 = 3 scaled by 1/2 is 1.5 -> 2; 3 + 2 = 5 -> 2.5 -> 2; 7 + 2 = 9 scaled by 1/4 is 2.25 -> 2.
  Ipp8u Pixel[3] = {1, 3, 7};
  const Ipp8u Two[3] = {2, 2, 2};
  ASSERT_EQ(IPP_KERNEL(ippiAddC_8u_C3IRSfs)(Two, Pixel, 3, {1, 1}, 1), ippStsNoErr);
  // (1 + 2) / 2 = 1.5 goes up to the even 2, and the next channel's 2.5 goes down to the same 2.
  EXPECT_EQ(Pixel[0], 2);
  EXPECT_EQ(Pixel[1], 2);
  // (7 + 2) / 2 = 4.5 goes to 4; rounding halves up would give 5.
  EXPECT_EQ(Pixel[2], 4);
}

TEST(IppArithTest, SetWritesTheThreeBytesOfEveryPixel) {
  const Ipp8u Value[3] = {9, 8, 7};
  for (IppiSize Size : OddSizes()) {
    TImage Image(Size.width, Size.height, 3, SeedOf(Size), 4, 1);
    // The copy keeps the bytes beyond each row's pixels, so a fill that runs too far makes the
    // comparison fail.
    TImage Expected = Image;
    for (int Y = 0; Y < Size.height; ++Y)
      for (int X = 0; X < Size.width; ++X) std::memcpy(Expected.At(X, Y), Value, 3);
    ASSERT_EQ(IPP_KERNEL(ippiSet_8u_C3R)(Value, Image.Data(), Image.Step, Size), ippStsNoErr);
    ASSERT_EQ(Image.Bytes, Expected.Bytes) << Size.width << "x" << Size.height;
  }
  // Null pointers have to be reported with the size and step otherwise valid, so that the status
  // can come from nothing else.
  EXPECT_EQ(IPP_KERNEL(ippiSet_8u_C3R)(nullptr, nullptr, 3, {1, 1}), ippStsNullPtrErr);
}

}  // namespace
