// The square-pixel resize: nearest against the published mapping of pixel areas, supersampling
// against block means, linear against its two-tap formula, every kernel and edge flag against a plain
// per-pixel version of its definition, and for every kernel: identity at factor 1, constant images,
// reading only the source rectangle and writing only the destination pixels.
// Work buffers have exactly the size the library asks for, so an overrun shows under the sanitizer.
#include <cmath>
#include <cstdlib>

#include "IppTestSupport.h"
#include "ResizeReference.h"

namespace {

using ipptest::TImage;

// The kernels that give the source samples back where a destination centre meets a source centre.
constexpr int SampleKeepingKernels[] = {IPPI_INTER_NN,
                                        IPPI_INTER_LINEAR,
                                        IPPI_INTER_CUBIC,
                                        IPPI_INTER_CUBIC2P_CATMULLROM,
                                        IPPI_INTER_SUPER,
                                        IPPI_INTER_LANCZOS};

constexpr int EveryKernel[] = {IPPI_INTER_NN,
                               IPPI_INTER_LINEAR,
                               IPPI_INTER_CUBIC,
                               IPPI_INTER_CUBIC2P_BSPLINE,
                               IPPI_INTER_CUBIC2P_CATMULLROM,
                               IPPI_INTER_CUBIC2P_B05C03,
                               IPPI_INTER_SUPER,
                               IPPI_INTER_LANCZOS};

using TMapping = reference::TResizeMapping;

IppStatus Resize(const TImage& Src, IppiRect SrcRoi, TImage& Dst, IppiRect DstRoi, TMapping M, int Interpolation) {
  int Size = 0;
  EXPECT_EQ(IPP_KERNEL(ippiResizeGetBufSize)(SrcRoi, DstRoi, Src.Channels, Interpolation, &Size), ippStsNoErr);
  std::vector<Ipp8u> Buffer(static_cast<size_t>(Size));
  const auto Kernel = Src.Channels == 1   ? IPP_KERNEL(ippiResizeSqrPixel_8u_C1R)
                      : Src.Channels == 3 ? IPP_KERNEL(ippiResizeSqrPixel_8u_C3R)
                                          : IPP_KERNEL(ippiResizeSqrPixel_8u_C4R);
  return Kernel(Src.At(0, 0), Src.Size(), Src.Step, SrcRoi, Dst.At(0, 0), Dst.Step, DstRoi, M.XFactor, M.YFactor,
                M.XShift, M.YShift, Interpolation, Buffer.data());
}

IppiRect Whole(const TImage& I) { return {0, 0, I.Width, I.Height}; }

// Whether the centre of destination pixel (X, Y) maps into the source rectangle.
bool MapsInside(int X, int Y, TMapping M, IppiRect R) {
  const double SX = (X + 0.5 - M.XShift) / M.XFactor, SY = (Y + 0.5 - M.YShift) / M.YFactor;
  return SX >= R.x && SX < R.x + R.width && SY >= R.y && SY < R.y + R.height;
}

TEST(IppResizeTest, NearestTakesThePixelUnderEachCentre) {
  const struct {
    IppiRect SrcRoi, DstRoi;
    TMapping M;
  } Cases[] = {{{0, 0, 7, 5}, {0, 0, 14, 10}, {2, 2, 0, 0}},      {{0, 0, 7, 5}, {0, 0, 3, 2}, {0.5, 0.5, 0, 0}},
               {{1, 2, 5, 3}, {2, 1, 9, 8}, {1.7, 2.5, 0.3, -4}}, {{0, 0, 9, 9}, {0, 0, 3, 3}, {0.33, 0.33, 0, 0}},
               {{2, 0, 5, 9}, {0, 0, 12, 12}, {1, 1, 3, 2}}};
  for (const int Channels : {1, 3, 4})
    for (const auto& Case : Cases) {
      const TImage Src(9, 9, Channels, uint32_t(Channels * 13 + Case.DstRoi.width));
      TImage Dst(16, 16, Channels, 77, 3, 1);
      TImage Expected = Dst;
      for (int Y = Case.DstRoi.y; Y < Case.DstRoi.y + Case.DstRoi.height; ++Y)
        for (int X = Case.DstRoi.x; X < Case.DstRoi.x + Case.DstRoi.width; ++X) {
          if (!MapsInside(X, Y, Case.M, Case.SrcRoi)) continue;
          const int SX = int(std::floor((X + 0.5 - Case.M.XShift) / Case.M.XFactor));
          const int SY = int(std::floor((Y + 0.5 - Case.M.YShift) / Case.M.YFactor));
          std::copy_n(Src.At(SX, SY), Channels, Expected.At(X, Y));
        }
      ASSERT_EQ(Resize(Src, Case.SrcRoi, Dst, Case.DstRoi, Case.M, IPPI_INTER_NN), ippStsNoErr);
      ASSERT_EQ(Dst.Bytes, Expected.Bytes) << "C" << Channels << " factors " << Case.M.XFactor << ","
                                           << Case.M.YFactor;
    }
}

TEST(IppResizeTest, SupersamplingGivesTheMeanOfEachBlock) {
  for (const int Block : {2, 3, 5})
    for (const int Channels : {1, 4}) {
      const TImage Src(4 * Block, 3 * Block, Channels, uint32_t(Block * Channels));
      TImage Dst(4, 3, Channels, 1);
      TImage Expected = Dst;
      for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 4; ++X)
          for (int C = 0; C < Channels; ++C) {
            int Sum = 0;
            for (int J = 0; J < Block; ++J)
              for (int I = 0; I < Block; ++I) Sum += Src.At(X * Block + I, Y * Block + J)[C];
            // Halves round up.
            Expected.At(X, Y)[C] = Ipp8u((2 * Sum + Block * Block) / (2 * Block * Block));
          }
      ASSERT_EQ(Resize(Src, Whole(Src), Dst, Whole(Dst), {1.0 / Block, 1.0 / Block, 0, 0}, IPPI_INTER_SUPER),
                ippStsNoErr);
      ASSERT_EQ(Dst.Bytes, Expected.Bytes) << "block " << Block << " C" << Channels;
    }
}

TEST(IppResizeTest, SupersamplingALongRowToOnePixelAveragesIt) {
  TImage Src(1000, 1, 1, 0, 0);
  for (int X = 0; X < 1000; ++X) *Src.At(X, 0) = Ipp8u(X % 2 ? 200 : 100);
  TImage Dst(1, 1, 1, 0);
  ASSERT_EQ(Resize(Src, Whole(Src), Dst, Whole(Dst), {0.001, 1, 0, 0}, IPPI_INTER_SUPER), ippStsNoErr);
  EXPECT_EQ(*Dst.At(0, 0), 150);
}

TEST(IppResizeTest, LinearDoublingWeighsTheTwoNearestCentres) {
  // Destination centres fall a quarter pixel from source centres: 3/4 of the nearer, 1/4 of the other.
  TImage Src(9, 1, 3, 5);
  TImage Dst(18, 1, 3, 6);
  ASSERT_EQ(Resize(Src, Whole(Src), Dst, Whole(Dst), {2, 1, 0, 0}, IPPI_INTER_LINEAR), ippStsNoErr);
  for (int X = 0; X < 18; ++X)
    for (int C = 0; C < 3; ++C) {
      const int Near = X / 2, Far = std::clamp(X % 2 ? Near + 1 : Near - 1, 0, 8);
      const int Exact4 = 3 * Src.At(Near, 0)[C] + Src.At(Far, 0)[C];
      EXPECT_EQ(Dst.At(X, 0)[C], (Exact4 + 2) / 4) << X << "," << C;
    }
}

// The first byte (rows, slack and margins included) that is more than one apart, the float rounding of
// the library against the reference's double; -1 when there is none.
ptrdiff_t FirstByteApart(const TImage& Got, const TImage& Want) {
  for (size_t I = 0; I < Got.Bytes.size(); ++I)
    if (std::abs(Got.Bytes[I] - Want.Bytes[I]) > 1) return static_cast<ptrdiff_t>(I);
  return -1;
}

TEST(IppResizeTest, EveryKernelAndEdgeFlagFollowsItsDefinitionOnSeededImages) {
  // Up, down and mixed, with shifts that put the source's edges between destination pixels.
  const TMapping Mappings[] = {{1.7, 2.3, 0.4, -0.6}, {0.45, 0.6, 0, 0.3}, {2.5, 0.7, -1.2, 0.5}, {1, 1, 0.5, 0}};
  constexpr int ChannelCounts[] = {1, 3, 4};
  int Case = 0;
  for (const int Kernel : EveryKernel)
    for (const int Flag : {0, IPPI_SUBPIXEL_EDGE, IPPI_SMOOTH_EDGE})
      for (const IppiSize Size : ipptest::OddSizes())
        for (const TMapping& M : Mappings) {
          const int Channels = ChannelCounts[Case++ % 3];
          // Guard pixels around the source must not be read, around the destination not written.
          const TImage Src(Size.width, Size.height, Channels, ipptest::SeedOf(Size, Case), 5, 2);
          const int Width = int(std::ceil(Size.width * M.XFactor + M.XShift)) + 2;
          const int Height = int(std::ceil(Size.height * M.YFactor + M.YShift)) + 2;
          TImage Dst(Width, Height, Channels, uint32_t(Case), 3, 1);
          TImage Want = Dst;
          reference::Resize(Src.At(0, 0), Src.Step, Whole(Src), Want.At(0, 0), Want.Step, Whole(Want), Channels, M,
                            Kernel | Flag);
          ASSERT_EQ(Resize(Src, Whole(Src), Dst, Whole(Dst), M, Kernel | Flag), ippStsNoErr);
          const ptrdiff_t Apart = FirstByteApart(Dst, Want);
          ASSERT_EQ(Apart, -1) << "kernel " << Kernel << " flag " << Flag << " size " << Size.width << "x"
                               << Size.height << " factors " << M.XFactor << "," << M.YFactor << " C" << Channels
                               << ": " << int(Dst.Bytes[size_t(std::max<ptrdiff_t>(Apart, 0))]) << " for "
                               << int(Want.Bytes[size_t(std::max<ptrdiff_t>(Apart, 0))]);
        }
}

TEST(IppResizeTest, EdgeFlagsBlendPartlyCoveredPixelsByTheirCoveredPart) {
  // Three pixels of 200 stretched by 1.5 from 0.25 cover [0.25, 4.75): pixels 0 and 4 three quarters,
  // blended over the old 100; without a flag they are written whole, their centres falling inside.
  const struct {
    int Flag;
    std::vector<Ipp8u> Row;
  } Cases[] = {{0, {200, 200, 200, 200, 200, 100}},
               {IPPI_SUBPIXEL_EDGE, {175, 200, 200, 200, 175, 100}},
               {IPPI_SMOOTH_EDGE, {175, 200, 200, 200, 175, 100}}};
  for (const auto& Case : Cases)
    for (const int Kernel : EveryKernel) {
      TImage Src(3, 1, 1, 0, 0);
      std::fill(Src.Bytes.begin(), Src.Bytes.end(), Ipp8u(200));
      TImage Dst(6, 1, 1, 0, 0);
      std::fill(Dst.Bytes.begin(), Dst.Bytes.end(), Ipp8u(100));
      ASSERT_EQ(Resize(Src, Whole(Src), Dst, Whole(Dst), {1.5, 1, 0.25, 0}, Kernel | Case.Flag), ippStsNoErr);
      EXPECT_EQ(Dst.Bytes, Case.Row) << "kernel " << Kernel << " flag " << Case.Flag;
    }
}

TEST(IppResizeTest, FactorOneCopiesAndConstantsStayConstant) {
  for (const int Kernel : SampleKeepingKernels) {
    const TImage Src(11, 7, 4, uint32_t(Kernel));
    TImage Same(11, 7, 4, 3);
    ASSERT_EQ(Resize(Src, Whole(Src), Same, Whole(Same), {1, 1, 0, 0}, Kernel), ippStsNoErr);
    for (int Y = 0; Y < 7; ++Y)
      ASSERT_TRUE(std::equal(Src.At(0, Y), Src.At(11, Y), Same.At(0, Y))) << "kernel " << Kernel << " row " << Y;

    TImage Flat(10, 10, 3, 0);
    std::fill(Flat.Bytes.begin(), Flat.Bytes.end(), Ipp8u(201));
    for (const TMapping M : {TMapping{2.5, 0.4, 0, 0}, TMapping{0.7, 3, 1.5, -2}}) {
      TImage Dst(25, 30, 3, 9, 0);
      ASSERT_EQ(Resize(Flat, Whole(Flat), Dst, Whole(Dst), M, Kernel), ippStsNoErr);
      for (int Y = 0; Y < 30; ++Y)
        for (int X = 0; X < 25; ++X) {
          if (!MapsInside(X, Y, M, Whole(Flat))) continue;
          ASSERT_EQ(Dst.At(X, Y)[1], 201) << "kernel " << Kernel << " at " << X << "," << Y;
        }
    }
  }
}

TEST(IppResizeTest, OnlyTheSourceRectangleIsReadAndOnlyTheDestinationRectangleWritten) {
  for (const int Kernel : EveryKernel) {
    // Inside the source rectangle zeros, around it full bytes that must not leak in.
    TImage Src(12, 12, 4, 0, 0);
    std::fill(Src.Bytes.begin(), Src.Bytes.end(), Ipp8u(255));
    const IppiRect SrcRoi = {3, 2, 5, 6};
    for (int Y = 0; Y < SrcRoi.height; ++Y) std::fill_n(Src.At(SrcRoi.x, SrcRoi.y + Y), SrcRoi.width * 4, 0);
    TImage Dst(20, 20, 4, 11, 3, 1);
    const TImage Before = Dst;
    // One column and one row more than the mapped source covers, and a smaller part of it.
    const IppiRect DstRoi = Kernel == IPPI_INTER_NN ? IppiRect{4, 5, 6, 4} : IppiRect{2, 3, 12, 12};
    // Shifts put the source rectangle's corner on the destination rectangle's corner.
    const TMapping M = {2.2, 1.9, 2 - SrcRoi.x * 2.2, 3 - SrcRoi.y * 1.9};
    ASSERT_EQ(Resize(Src, SrcRoi, Dst, DstRoi, M, Kernel), ippStsNoErr);
    for (int Y = -1; Y < 21; ++Y)
      for (int X = -1; X < 21; ++X) {
        const bool InRoi =
            X >= DstRoi.x && X < DstRoi.x + DstRoi.width && Y >= DstRoi.y && Y < DstRoi.y + DstRoi.height;
        const bool Written = InRoi && MapsInside(X, Y, M, SrcRoi);
        for (int C = 0; C < 4; ++C)
          ASSERT_EQ(Dst.At(X, Y)[C], Written ? 0 : Before.At(X, Y)[C]) << "kernel " << Kernel << " at " << X << ","
                                                                       << Y;
      }
  }
}

TEST(IppResizeTest, BadArgumentsAreRefused) {
  TImage Src(4, 4, 4, 1), Dst(4, 4, 4, 2);
  const std::vector<Ipp8u> Before = Dst.Bytes;
  const IppiRect R = Whole(Src);
  EXPECT_EQ(Resize(Src, R, Dst, R, {0, 1, 0, 0}, IPPI_INTER_NN), ippStsResizeFactorErr);
  EXPECT_EQ(Resize(Src, R, Dst, R, {1, -1, 0, 0}, IPPI_INTER_NN), ippStsResizeFactorErr);
  EXPECT_EQ(Resize(Src, {10, 10, 4, 4}, Dst, R, {1, 1, 0, 0}, IPPI_INTER_NN), ippStsWrongIntersectROI);
  EXPECT_EQ(Resize(Src, R, Dst, R, {1, 1, 0, 0}, IPPI_INTER_NN | IPPI_SUBPIXEL_EDGE), ippStsNoErr) << "edge flags pass";
  Dst.Bytes = Before;
  int Size = 0;
  const auto GetBufSize = IPP_KERNEL(ippiResizeGetBufSize);
  EXPECT_EQ(GetBufSize(R, R, 4, 3, &Size), ippStsInterpolationErr);
  EXPECT_EQ(GetBufSize(R, R, 2, IPPI_INTER_NN, &Size), ippStsNumChannelsErr);
  EXPECT_EQ(GetBufSize(R, {0, 0, 0, 4}, 4, IPPI_INTER_NN, &Size), ippStsSizeErr);
  EXPECT_EQ(GetBufSize(R, R, 4, IPPI_INTER_NN, nullptr), ippStsNullPtrErr);
  EXPECT_EQ(GetBufSize(R, {0, 0, 1 << 30, 1}, 4, IPPI_INTER_NN, &Size), ippStsSizeErr) << "more than an int holds";
  Ipp8u Buffer[16];
  EXPECT_EQ(IPP_KERNEL(ippiResizeSqrPixel_8u_C4R)(Src.At(0, 0), Src.Size(), Src.Step, R, Dst.At(0, 0), Dst.Step, R, 1,
                                                  1, 0, 0, 3, Buffer),
            ippStsInterpolationErr);
  EXPECT_EQ(IPP_KERNEL(ippiResizeSqrPixel_8u_C4R)(Src.At(0, 0), Src.Size(), Src.Step, R, Dst.At(0, 0), Dst.Step, R, 1,
                                                  1, 0, 0, IPPI_INTER_NN, nullptr),
            ippStsNullPtrErr);
  EXPECT_EQ(Dst.Bytes, Before);
}

}  // namespace
