#include "ZP_PlugBase.h"

#include "Modules.h"
#include "Unicode.h"

TPlugHelper* PlugHelper = nullptr;

TPlugHelper::TPlugHelper() : Instances(false), ShownEditors(false) {}

TRegisteredSideIOList::TRegisteredSideIOList(TZymbalPlugBase* Plugin, uint8_t Kind)
    : Plugin(Plugin), Kind(Kind), Items(false), MessageId(Kind == 0 ? 72 : Kind == 1 ? 73 : -1) {}

TZymbalPlugBase::TZymbalPlugBase(int32_t Tag, TPluginHost* Host) {
  InstanceTag = Tag;
  HostObject = Host;
  Host->HostMessage(Tag, 13, 0, 0);
  PlugHelper->Instances.Add(this);
  PlugHelper->MainWindow = reinterpret_cast<sys::HWND>(Host->HostMessage(Tag, 46, 0, 0));
  PathManager = std::make_unique<TPathManagerWrapper>(Host->HostMessage(Tag, 71, 0, 0));
  if (const char* Text = reinterpret_cast<const char*>(Host->HostMessage(Tag, 29, 0, 0)))
    HostText = sys::Utf8ToUtf16(Text);
  SideInputs = std::make_unique<TRegisteredSideIOList>(this, 0);
  SideOutputs = std::make_unique<TRegisteredSideIOList>(this, 1);
}

TZymbalPlugBase::~TZymbalPlugBase() {
  const int32_t i = PlugHelper->Instances.IndexOf(this);
  if (i >= 0) PlugHelper->Instances.Delete(i);
  PathManager.reset();
  SideInputs.reset();
  SideOutputs.reset();
}

// Editor bookkeeping (0), popup navigation (23) and the editor picture (35) answer 0 while no editor
// exists; every other message is the plugin class's.
int32_t STDCALL TZymbalPlugBase::HandleMessage(int32_t, int32_t, intptr_t) { return 0; }

void STDCALL TZymbalPlugBase::Reserved2() {}

int32_t STDCALL TZymbalPlugBase::HandleEvent(int32_t EventId, int32_t EventValue, int32_t) {
  if (EventId == 1) HostEventValue = EventValue;
  return 0;
}

void TZymbalPlugBase::ShowHintText(const std::u16string& Text) {
  HostObject->HintText(InstanceTag, sys::Utf16ToUtf8(Text).c_str());
}

std::u16string TZymbalPlugBase::GetNameFolder() {
  return sys::Utf8ToUtf16(InfoRecord->FullName) + sys::PathDelim;
}

void TZymbalPlugBase::EditorTimerTick() {}

void InitZP_PlugBase() { PlugHelper = new TPlugHelper(); }

void FinalizeZP_PlugBase() {
  delete PlugHelper;
  PlugHelper = nullptr;
}
