// The kernel table: lookup by name, the older prefixed name as fallback, and one debugger line per
// kernel still missing.
#include "IppKernels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DebugOutput.h"
#include "Modules.h"
#include "Unicode.h"

namespace {

const char* const KernelNames[] = {
#define IPP_KERNEL_NAME(Name) #Name,
    IPP_KERNEL_LIST(IPP_KERNEL_NAME)
#undef IPP_KERNEL_NAME
};

// Every entry of the table with its name, in list order.
std::vector<std::pair<std::string, void*>> Entries() {
  std::vector<std::pair<std::string, void*>> Result;
#define IPP_KERNEL_ENTRY(Name) Result.emplace_back(#Name, reinterpret_cast<void*>(Ipp.Name));
  IPP_KERNEL_LIST(IPP_KERNEL_ENTRY)
#undef IPP_KERNEL_ENTRY
  return Result;
}

class IppKernelsTest : public ::testing::Test {
 protected:
  // The table is global and other tests' bitmaps use it: each test puts it back as it found it.
  void SetUp() override {
    Saved = Ipp;
    sys::CaptureDebugOutput(true);
  }
  void TearDown() override {
    Ipp = Saved;
    sys::CaptureDebugOutput(false);
    for (sys::HMODULE Module : Loaded) sys::FreeLibrary(Module);
  }
  sys::HMODULE Load(const std::string& Path) {
    sys::HMODULE Module = sys::LoadLibrary(sys::Utf8ToUtf16(Path).c_str());
    EXPECT_NE(Module, nullptr) << Path;
    Loaded.push_back(Module);
    return Module;
  }
  // The kernel library of the build, under the platform's name for a library.
  static std::string KernelLibrary() {
    return TROVANELLA_SHARED_DIR "dsp_ippv2" + sys::Utf16ToUtf8(sys::LibraryExtension);
  }
  static std::vector<std::u16string> MissingLines(const std::vector<std::string>& Names) {
    std::vector<std::u16string> Lines;
    for (const std::string& Name : Names) Lines.push_back(u"IPP function not found: " + sys::Utf8ToUtf16(Name));
    return Lines;
  }
  std::vector<sys::HMODULE> Loaded;
  TIppKernels Saved;
};

TEST_F(IppKernelsTest, TheKernelLibraryProvidesEveryKernel) {
  sys::HMODULE Module = Load(KernelLibrary());
  EXPECT_TRUE(LoadIppKernels(Module));
  for (const auto& [Name, Entry] : Entries())
    EXPECT_EQ(Entry, reinterpret_cast<void*>(sys::GetProcAddress(Module, Name.c_str()))) << Name;
  EXPECT_TRUE(sys::TakeDebugOutput().empty());
}

TEST_F(IppKernelsTest, OlderPrefixedNamesStandInAndTheRestAreReported) {
  sys::HMODULE Probe = Load(IPP_KERNELS_PROBE_PATH);
  EXPECT_FALSE(LoadIppKernels(Probe));
  EXPECT_EQ(reinterpret_cast<void*>(Ipp.ippsZero_8u),
            reinterpret_cast<void*>(sys::GetProcAddress(Probe, "ippsZero_8u")));
  EXPECT_EQ(reinterpret_cast<void*>(Ipp.ippsSet_32s),
            reinterpret_cast<void*>(sys::GetProcAddress(Probe, "legacy90ippsSet_32s")));
  std::vector<std::string> Missing;
  for (const auto& [Name, Entry] : Entries()) {
    if (Name == "ippsZero_8u" || Name == "ippsSet_32s") continue;
    EXPECT_EQ(Entry, nullptr) << Name;
    Missing.push_back(Name);
  }
  EXPECT_EQ(sys::TakeDebugOutput(), MissingLines(Missing));
}

TEST_F(IppKernelsTest, WithoutALibraryEveryKernelIsReportedAndClearForgetsThem) {
  LoadIppKernels(Load(KernelLibrary()));
  ClearIppKernels();
  for (const auto& [Name, Entry] : Entries()) EXPECT_EQ(Entry, nullptr) << Name;
  EXPECT_FALSE(LoadIppKernels(nullptr));
  EXPECT_EQ(sys::TakeDebugOutput(), MissingLines({std::begin(KernelNames), std::end(KernelNames)}));
}

}  // namespace
