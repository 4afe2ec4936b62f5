// Whatever the reader accepts, the writer must write and the reader must read back unchanged.
#include <cstdio>
#include <cstdlib>

#include "MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  host::MidiFile First;
  try {
    First = host::ParseMidi({Data, Size});
  } catch (const host::MidiError&) {
    return 0;
  }
  const std::vector<uint8_t> Written = host::SerializeMidi(First);
  if (host::ParseMidi(Written) != First || host::SerializeMidi(host::ParseMidi(Written)) != Written) {
    std::fprintf(stderr, "MIDI round trip changed the file\n");
    std::abort();
  }
  return 0;
}
