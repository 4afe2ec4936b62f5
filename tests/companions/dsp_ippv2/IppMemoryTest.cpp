// The vector kernels against plain loops, at every length and alignment near the block sizes.
#include <cstring>
#include <numeric>

#include "IppTestSupport.h"

namespace {

using ipptest::TImage;

// Lengths and start offsets (in words) around the 16-byte and 64-byte blocks of the fast paths.
constexpr int Lengths[] = {1, 2, 3, 4, 5, 15, 16, 17, 31, 63, 64, 65, 100, 257};
// Words are four bytes, so these four starts cover each word position within a 16-byte block.
constexpr int Offsets[] = {0, 1, 2, 3};

// Seeded random words with 16 more than asked for. Callers pass Length + Offset, which leaves
// those 16 behind the run to show an overrun.
struct TBuffer {
  explicit TBuffer(int Words, uint32_t Seed) : Words(Words + 16) {
    std::mt19937 Random(Seed);
    // The constructor's parameter hides the member of the same name, hence the explicit this.
    for (uint32_t& W : this->Words) W = Random();
  }
  std::vector<uint32_t> Words;
};

TEST(IppMemoryTest, EveryKernelOfTheContractIsExported) {
  ASSERT_NE(ipptest::Library(), nullptr) << DSP_IPPV2_PATH;
#define IPP_EXPECT_EXPORTED(Name) EXPECT_NE(sys::GetProcAddress(ipptest::Library(), #Name), nullptr) << #Name;
  IPP_KERNEL_LIST(IPP_EXPECT_EXPORTED)
#undef IPP_EXPECT_EXPORTED
}

TEST(IppMemoryTest, SetFillsExactlyTheWordsAsked) {
  const auto Set = IPP_KERNEL(ippsSet_32s);
  // The first value has four different bytes, so a fill that repeats a single byte or swaps their
  // order fails on it; the others are one byte repeated.
  for (const int32_t Value : {int32_t(0x11223344), int32_t(0x7F7F7F7F), -1, 0})
    for (int Length : Lengths)
      for (int Offset : Offsets) {
        // Expected is copied after Actual is filled, so both start from the same random words.
        TBuffer Actual(Length + Offset, uint32_t(Length * 31 + Offset)), Expected = Actual;
        std::fill_n(Expected.Words.begin() + Offset, Length, uint32_t(Value));
        ASSERT_EQ(Set(Value, reinterpret_cast<Ipp32s*>(Actual.Words.data() + Offset), Length), ippStsNoErr);
        ASSERT_EQ(Actual.Words, Expected.Words) << std::hex << Value << std::dec << " " << Length << "@" << Offset;
      }
}

TEST(IppMemoryTest, SetOfALargeBlockFillsItAll) {
  // Past the size where the fill streams around the caches.
  std::vector<uint32_t> Words(300000 + 3, 5);
  // The fill starts at word 1 of 300003, leaving one guard word before it and two behind.
  ASSERT_EQ(IPP_KERNEL(ippsSet_32s)(0x01020304, reinterpret_cast<Ipp32s*>(Words.data() + 1), 300000), ippStsNoErr);
  EXPECT_EQ(Words.front(), 5u);
  EXPECT_EQ(Words.back(), 5u);
  EXPECT_EQ(std::count(Words.begin() + 1, Words.end() - 2, 0x01020304u), 300000);
}

TEST(IppMemoryTest, OrSetsTheBitsOfEveryWord) {
  const auto Or = IPP_KERNEL(ippsOrC_32u_I);
  for (int Length : Lengths)
    for (int Offset : Offsets) {
      TBuffer Actual(Length + Offset, uint32_t(Length * 17 + Offset)), Expected = Actual;
      // Only the top byte is forced on; the random lower 24 bits must survive.
      for (int I = 0; I < Length; ++I) Expected.Words[Offset + I] |= 0xFF000000u;
      ASSERT_EQ(Or(0xFF000000u, Actual.Words.data() + Offset, Length), ippStsNoErr);
      ASSERT_EQ(Actual.Words, Expected.Words) << Length << "@" << Offset;
    }
}

TEST(IppMemoryTest, ZeroAndMoveWorkOnBytes) {
  const auto Zero = IPP_KERNEL(ippsZero_8u);
  const auto Move = IPP_KERNEL(ippsMove_8u);
  for (int Length : Lengths) {
    // One row of single-byte pixels without slack or margin, so Bytes is exactly that row.
    TImage Bytes(Length + 20, 1, 1, uint32_t(Length), 0);
    std::vector<Ipp8u> Expected = Bytes.Bytes;
    // Three bytes before the run and 17 behind it must keep their values.
    std::fill_n(Expected.begin() + 3, Length, 0);
    ASSERT_EQ(Zero(Bytes.At(3, 0), Length), ippStsNoErr);
    EXPECT_EQ(Bytes.Bytes, Expected) << Length;

    // Overlapping moves both ways keep the source's bytes.
    for (const int Shift : {-3, 5}) {
      // Data moves from byte 8 to byte 5 or 13. The 20 spare bytes hold either shift, and the runs
      // overlap only when Length exceeds the distance.
      TImage Area(Length + 20, 1, 1, uint32_t(Length + Shift), 0);
      std::vector<Ipp8u> Moved = Area.Bytes;
      std::memmove(Moved.data() + 8 + Shift, Moved.data() + 8, Length);
      // The kernel takes the source first, the reverse of memmove's order.
      ASSERT_EQ(Move(Area.At(8, 0), Area.At(8 + Shift, 0), Length), ippStsNoErr);
      EXPECT_EQ(Area.Bytes, Moved) << Length << " by " << Shift;
    }
  }
}

TEST(IppMemoryTest, BadArgumentsChangeNothing) {
  uint32_t Word = 7;
  Ipp8u Byte = 7;
  EXPECT_EQ(IPP_KERNEL(ippsSet_32s)(1, nullptr, 4), ippStsNullPtrErr);
  EXPECT_EQ(IPP_KERNEL(ippsSet_32s)(1, reinterpret_cast<Ipp32s*>(&Word), 0), ippStsSizeErr);
  EXPECT_EQ(IPP_KERNEL(ippsOrC_32u_I)(1, &Word, -1), ippStsSizeErr);
  EXPECT_EQ(IPP_KERNEL(ippsZero_8u)(&Byte, 0), ippStsSizeErr);
  EXPECT_EQ(IPP_KERNEL(ippsMove_8u)(nullptr, &Byte, 1), ippStsNullPtrErr);
  EXPECT_EQ(Word, 7u);
  EXPECT_EQ(Byte, 7);
}

}  // namespace
