// The copies against per-byte loops on random images with rows longer than their pixels; bytes
// outside the region must keep their values.
#include <cstring>

#include "IppTestSupport.h"

namespace {

using ipptest::OddSizes;
using ipptest::SeedOf;
using ipptest::TImage;

// Destination byte (X, Y, C) = source byte (X, Y, Map[C]) for the channels listed, others untouched.
struct TChannelCopy {
  const char* Name;
  // The copies share one signature, which lets this type hold them all whatever their channel
  // counts.
  TippiCopy_8u_C4R Copy;
  int SrcChannels, DstChannels;
  int DstOffset;     // pDst points this many bytes into the first pixel
  int Channels;      // bytes copied per pixel
};

TEST(IppCopyTest, ChannelCopiesMoveExactlyTheirBytes) {
  const TChannelCopy Copies[] = {
      {"C4", IPP_KERNEL(ippiCopy_8u_C4R), 4, 4, 0, 4},     {"C3", IPP_KERNEL(ippiCopy_8u_C3R), 3, 3, 0, 3},
      {"C3AC4", IPP_KERNEL(ippiCopy_8u_C3AC4R), 3, 4, 0, 3}, {"AC4C3", IPP_KERNEL(ippiCopy_8u_AC4C3R), 4, 3, 0, 3},
      {"C1C4 channel 2", IPP_KERNEL(ippiCopy_8u_C1C4R), 1, 4, 2, 1},
      {"C1C4 channel 3", IPP_KERNEL(ippiCopy_8u_C1C4R), 1, 4, 3, 1},
  };
  for (const TChannelCopy& Case : Copies)
    for (IppiSize Size : OddSizes()) {
      const TImage Src(Size.width, Size.height, Case.SrcChannels, SeedOf(Size, 1), 3);
      TImage Dst(Size.width, Size.height, Case.DstChannels, SeedOf(Size, 2), 7, 1);
      // Bytes that a copy must leave alone, such as the fourth channel in C3AC4, keep their random
      // values in Expected and are compared too.
      TImage Expected = Dst;
      for (int Y = 0; Y < Size.height; ++Y)
        for (int X = 0; X < Size.width; ++X)
          for (int C = 0; C < Case.Channels; ++C) Expected.At(X, Y)[Case.DstOffset + C] = Src.At(X, Y)[C];
      // The pointer is moved by DstOffset while the step stays the same, so a single-channel copy
      // hits that channel in each pixel of every row.
      ASSERT_EQ(Case.Copy(Src.At(0, 0), Src.Step, Dst.Data() + Case.DstOffset, Dst.Step, Size), ippStsNoErr);
      ASSERT_EQ(Dst.Bytes, Expected.Bytes) << Case.Name << " " << Size.width << "x" << Size.height;
    }
}

TEST(IppCopyTest, ManagedCopyCopiesBytesWhateverTheHint) {
  const auto Copy = IPP_KERNEL(ippiCopyManaged_8u_C1R);
  // The flags are hints about caching and may not change the result, so the same expectation holds
  // for each of them.
  for (const int Flags : {IPP_TEMPORAL_COPY, IPP_NONTEMPORAL_STORE, IPP_NONTEMPORAL_LOAD})
    for (IppiSize Size : OddSizes()) {
      const TImage Src(Size.width, Size.height, 1, SeedOf(Size, 3));
      TImage Dst(Size.width, Size.height, 1, SeedOf(Size, 4), 2, 1);
      TImage Expected = Dst;
      for (int Y = 0; Y < Size.height; ++Y) std::memcpy(Expected.At(0, Y), Src.At(0, Y), Size.width);
      ASSERT_EQ(Copy(Src.At(0, 0), Src.Step, Dst.Data(), Dst.Step, Size, Flags), ippStsNoErr);
      ASSERT_EQ(Dst.Bytes, Expected.Bytes) << Flags << " " << Size.width << "x" << Size.height;
    }
}

// Borders are in pixels around the source. Top and Left go to the kernel as they are; Right and
// Bottom reach it only through the destination size.
struct TBorderCase {
  IppiSize Src;
  int Top, Left, Right, Bottom;
};

// Every destination pixel is the source pixel nearest to it (replicate) or, outside the source, Value.
void ExpectBorderCopy(int Channels, bool Replicate, const TBorderCase& Case) {
  const IppiSize DstSize = {Case.Src.width + Case.Left + Case.Right, Case.Src.height + Case.Top + Case.Bottom};
  const TImage Src(Case.Src.width, Case.Src.height, Channels, SeedOf(Case.Src, Channels));
  TImage Dst(DstSize.width, DstSize.height, Channels, SeedOf(DstSize, 5), 3, 1);
  TImage Expected = Dst;
  const Ipp8u Value[4] = {0x11, 0x22, 0x33, 0x44};
  for (int Y = 0; Y < DstSize.height; ++Y)
    for (int X = 0; X < DstSize.width; ++X) {
      // Shifts into source coordinates: with Left = 2 and a source 5 wide, column 0 becomes -2 and
      // column 7 becomes 5. Both lie outside, and the clamp below takes them to 0 and 4.
      const int SX = X - Case.Left, SY = Y - Case.Top;
      const bool Inside = SX >= 0 && SX < Case.Src.width && SY >= 0 && SY < Case.Src.height;
      const Ipp8u* From = Replicate || Inside
                              ? Src.At(std::clamp(SX, 0, Case.Src.width - 1), std::clamp(SY, 0, Case.Src.height - 1))
                              : Value;
      // Copies 3 or 4 bytes, so with three channels the last byte of Value is not used.
      std::memcpy(Expected.At(X, Y), From, Channels);
    }
  IppStatus Status;
  if (Replicate)
    Status = (Channels == 3 ? IPP_KERNEL(ippiCopyReplicateBorder_8u_C3R) : IPP_KERNEL(ippiCopyReplicateBorder_8u_C4R))(
        Src.At(0, 0), Src.Step, Case.Src, Dst.Data(), Dst.Step, DstSize, Case.Top, Case.Left);
  else if (Channels == 3)
    Status = IPP_KERNEL(ippiCopyConstBorder_8u_C3R)(Src.At(0, 0), Src.Step, Case.Src, Dst.Data(), Dst.Step, DstSize,
                                                    Case.Top, Case.Left, Value);
  else
    Status = IPP_KERNEL(ippiCopyConstBorder_8u_C4R)(Src.At(0, 0), Src.Step, Case.Src, Dst.Data(), Dst.Step, DstSize,
                                                    Case.Top, Case.Left, Value);
  // Leaves just this helper when it fails; the loop in the calling test goes on with the next
  // case.
  ASSERT_EQ(Status, ippStsNoErr);
  EXPECT_EQ(Dst.Bytes, Expected.Bytes) << Channels << (Replicate ? " replicate " : " const ") << Case.Src.width
                                       << "x" << Case.Src.height << " borders " << Case.Top << "," << Case.Left
                                       << "," << Case.Right << "," << Case.Bottom;
}

TEST(IppCopyTest, BorderCopiesRepeatEdgesOrFillWithTheValue) {
  // A single pixel has to supply the whole border, zero borders reduce to a plain copy, and the
  // uneven ones would expose swapped sides.
  const TBorderCase Cases[] = {{{1, 1}, 3, 3, 3, 3}, {{5, 4}, 0, 0, 0, 0}, {{5, 4}, 1, 2, 0, 3},
                               {{7, 3}, 3, 0, 4, 0}, {{2, 6}, 0, 3, 1, 2}};
  for (const int Channels : {3, 4})
    for (const bool Replicate : {true, false})
      for (const TBorderCase& Case : Cases) ExpectBorderCopy(Channels, Replicate, Case);
}

TEST(IppCopyTest, BorderCopyRefusesADestinationTooSmall) {
  const TImage Src(4, 4, 4, 1);
  TImage Dst(6, 6, 4, 2);
  const std::vector<Ipp8u> Before = Dst.Bytes;
  const auto Copy = IPP_KERNEL(ippiCopyReplicateBorder_8u_C4R);
  // A 4 by 4 source below a top border of 3 needs 7 rows, and there are 6. The next call has a
  // negative left border, and the one after it needs 4 + 4 = 8 columns out of 7.
  EXPECT_EQ(Copy(Src.At(0, 0), Src.Step, {4, 4}, Dst.Data(), Dst.Step, {6, 6}, 3, 0), ippStsSizeErr);
  EXPECT_EQ(Copy(Src.At(0, 0), Src.Step, {4, 4}, Dst.Data(), Dst.Step, {6, 6}, 0, -1), ippStsSizeErr);
  EXPECT_EQ(Copy(Src.At(0, 0), Src.Step, {4, 4}, Dst.Data(), Dst.Step, {7, 6}, 0, 4), ippStsSizeErr);
  EXPECT_EQ(IPP_KERNEL(ippiCopyConstBorder_8u_C4R)(Src.At(0, 0), Src.Step, {4, 4}, Dst.Data(), Dst.Step, {6, 6}, 1,
                                                   1, nullptr),
            ippStsNullPtrErr);
  // The remaining calls break one condition each: a source step of 0, then a width of 0.
  EXPECT_EQ(IPP_KERNEL(ippiCopy_8u_C4R)(Src.At(0, 0), 0, Dst.Data(), Dst.Step, {1, 1}), ippStsStepErr);
  EXPECT_EQ(IPP_KERNEL(ippiCopy_8u_C3R)(Src.At(0, 0), Src.Step, Dst.Data(), Dst.Step, {0, 1}), ippStsSizeErr);
  // None of the refused calls may have written to the destination.
  EXPECT_EQ(Dst.Bytes, Before);
}

}  // namespace
