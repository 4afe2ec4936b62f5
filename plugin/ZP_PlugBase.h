#pragma once
// The framework layer between the bare plugin interface and the plugin class: it stores the host's
// answers, handles the host messages and events every plugin shares, routes hints to the host, and keeps
// the library's one TPlugHelper with the list of live plugin objects.
#include <memory>
#include <string>

#include "Events.h"
#include "QuickLists.h"
#include "ZP_PlugClass.h"

// The flag word of AccessParameter, in the order in which the bits are applied.
constexpr int32_t pfScaled = 0x20;      // Value arrives as 0..65536 and is first mapped into the range
constexpr int32_t pfSet = 0x01;         // store Value and apply its side effects
constexpr int32_t pfGet = 0x02;         // (without pfSet) Value := the stored value
constexpr int32_t pfUpdateControl = 0x10;  // set the editor control without its change event
constexpr int32_t pfShowText = 0x04;    // show the value text through ShowHintText

class TControl;
class TMenuItem;
class TCustomForm;
class TObject;
class TZymbalPlugBase;

// One per library: the live plugin objects and the ones whose editor is shown. It stands in for the
// application's main form, takes the application's hints and idle time, and polls for the hint control
// on the shared animation timer while any editor is shown.
class TPlugHelper {
 public:
  TPlugHelper();
  ~TPlugHelper();

  sys::HWND MainWindow = nullptr;
  TQuickList Instances;
  TQuickList ShownEditors;

  // Main is the window plugin windows belong to (answered for the main form), HostWindow becomes the
  // application's window; the hints go to the shown editors.
  void ServeApplication(sys::HWND Main, sys::HWND HostWindow);
  void EditorShown(TZymbalPlugBase* Plugin);
  void EditorHidden(TZymbalPlugBase* Plugin);

 private:
  void HintPoll();
  void RouteHint(TObject* Sender);
  void Idle(TObject* Sender, bool& Done);
  void GetMainFormHandle(TObject* Sender, sys::HWND& Handle);
  TZymbalPlugBase* HintReceiver(TControl* Control) const;
};

extern TPlugHelper* PlugHelper;

class TRegisteredSideIOList {
 public:
  TRegisteredSideIOList(TZymbalPlugBase* Plugin, uint8_t Kind);

  TZymbalPlugBase* Plugin;
  uint8_t Kind;  // 0 inputs, 1 outputs
  TQuickList Items;
  int32_t MessageId;
};

class TPathManagerWrapper {
 public:
  explicit TPathManagerWrapper(intptr_t Manager) : Manager(Manager) {}
  intptr_t Manager;
};

// The host's picture request (message 35): its pixels and size; the plugin writes the size it drew.
struct TEditorPicture {
  void* Pixels;
  int32_t Width;
  int32_t Height;
  int32_t Unused;
  int32_t OutWidth;
  int32_t OutHeight;
};

class TZymbalPlugBase : public TZymbalPlug {
 public:
  int32_t STDCALL HandleMessage(int32_t Id, int32_t Index, intptr_t Value) override;
  void STDCALL Reserved2() override;
  int32_t STDCALL HandleEvent(int32_t EventId, int32_t EventValue, int32_t Flags) override;

  virtual void ShowHintText(const std::u16string& Text);
  virtual std::u16string GetNameFolder();
  virtual void EditorTimerTick();

  // Makes the host's entries of parameter Param's popup menu anew, after the first Kept items of Root: a
  // separator at Kept - 1 is hidden, the items after the kept ones are freed, and one item per answer of
  // host message 18 (entry 0, 1, ... until nil) is added with OnClick: its caption decoded from UTF-8, Tag
  // the entry's number, checked with flag 2, disabled with flag 1. [ui-thread]
  void RebuildHostMenuEntries(TMenuItem* Root, int32_t Param, TNotifyEvent OnClick, int Kept);

  // True when Control belongs to this plugin's editor: owned by the form, or on a window of the editor.
  bool OwnsControl(TControl* Control) const;

  TCustomForm* EditorForm = nullptr;  // owned
  int32_t HostEventValue = 0;
  std::u16string HostText;
  std::unique_ptr<TPathManagerWrapper> PathManager;
  std::unique_ptr<TRegisteredSideIOList> SideInputs;
  std::unique_ptr<TRegisteredSideIOList> SideOutputs;

 protected:
  TZymbalPlugBase(int32_t Tag, TPluginHost* Host);
  ~TZymbalPlugBase() override;

 private:
  void EditorShownOrHidden(sys::HWND Parent);
  // Paints the editor into the host's 24-bit picture, once: only while it is shown and OutWidth is 0.
  void PictureOfEditor(TEditorPicture& Picture);
  void CallEditorTimerTick() { EditorTimerTick(); }
  friend class TPlugHelper;
};

// Unit start-up and finalisation, called from the library's load and unload hooks.
void InitZP_PlugBase();
void FinalizeZP_PlugBase();
