// The voice lock: the host's audio thread plays notes while its user-interface thread changes the mode.
#include <thread>

#include "PluginFixture.h"

using ThreadsTest = PluginFixture;

TEST_F(ThreadsTest, ModeChangesNeverMeetAHalfStartedNote) {
  std::array<std::vector<int16_t>, 12> Map;
  for (int k = 0; k < 12; ++k) Map[k] = {static_cast<int16_t>(k), static_cast<int16_t>(k + 4), static_cast<int16_t>(k + 7)};
  Load(Mapping(Map));
  host::VoiceSettings Note = {{0, 1, 6000, 0, 0}, {0, 1, 6000, 0, 0}};
  int Wrong = 0;
  std::thread Audio([&] {
    for (int i = 0; i < 2000; ++i) {
      std::lock_guard<std::recursive_mutex> Guard(Host.VoiceLock());
      Events.Started.clear();
      const intptr_t Handle = Plugin->StartVoice(&Note, i);
      const size_t Voices = Events.Started.size();
      Wrong += Voices != 1 && Voices != 3;  // cycle up plays one target, all plays three
      Plugin->ReleaseVoice(Handle);
      for (const auto& V : Events.Started) Plugin->OutVoiceEnded(V.OutTag);
    }
  });
  for (int i = 0; i < 2000; ++i) Plugin->AccessParameter(3, i % 2 ? 3 : 0, 0x01);
  Audio.join();
  EXPECT_EQ(Wrong, 0);
  EXPECT_GE(Host.LockEntries, 2000);
}
