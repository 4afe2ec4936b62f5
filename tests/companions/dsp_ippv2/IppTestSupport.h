#pragma once
// What the kernel tests share: the library loaded once from the build, kernels looked up by name,
// seeded random images whose rows are longer than their pixels, and a guard around the image that
// shows writes outside the region of interest.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Ipp.h"
#include "LibraryFunction.h"
#include "Modules.h"
#include "Unicode.h"

namespace ipptest {

inline sys::HMODULE Library() {
  static const sys::HMODULE Module = sys::LoadLibrary(sys::Utf8ToUtf16(DSP_IPPV2_PATH).c_str());
  return Module;
}

// The exported kernel of that name, typed as the contract says; fails the test when it is missing.
template <typename TKernel>
TKernel Kernel(const char* Name) {
  const sys::FARPROC Found = Library() ? sys::GetProcAddress(Library(), Name) : nullptr;
  EXPECT_NE(Found, nullptr) << Name;
  return FunctionAs<TKernel>(Found);
}
#define IPP_KERNEL(Name) ::ipptest::Kernel<T##Name>(#Name)

// An image of Width x Height pixels of Channels bytes, with Slack spare bytes at the end of each row
// and Margin whole pixels (and rows) around it, all filled with seeded random bytes.
struct TImage {
  TImage(int W, int H, int Ch, uint32_t Seed, int Slack = 5, int Margin = 0)
      : Width(W), Height(H), Channels(Ch), Margin(Margin), Step((W + 2 * Margin) * Ch + Slack),
        Bytes(static_cast<size_t>(Step) * (H + 2 * Margin)) {
    std::mt19937 Random(Seed);
    for (Ipp8u& B : Bytes) B = static_cast<Ipp8u>(Random());
  }
  Ipp8u* At(int X, int Y) { return Bytes.data() + static_cast<ptrdiff_t>(Y + Margin) * Step + (X + Margin) * Channels; }
  const Ipp8u* At(int X, int Y) const { return const_cast<TImage*>(this)->At(X, Y); }
  Ipp8u* Data() { return At(0, 0); }
  IppiSize Size() const { return {Width, Height}; }

  int Width, Height, Channels, Margin, Step;
  std::vector<Ipp8u> Bytes;
};

// Sizes that catch edge handling: one pixel, odd widths, widths around the 16-byte blocks.
inline std::vector<IppiSize> OddSizes() { return {{1, 1}, {1, 5}, {7, 1}, {3, 3}, {5, 4}, {17, 3}, {33, 2}, {64, 3}}; }

inline uint32_t SeedOf(IppiSize S, int Extra = 0) { return uint32_t(S.width * 7919 + S.height * 104729 + Extra); }

}  // namespace ipptest
