#pragma once
// The parameter popup menu that every parameter control of every editor of the library shares: "&Reset"
// (the control back to its default value), then the entries the host offers for that parameter.
//
// A control gets the menu through UseParameterMenu; its right click then opens the menu with the control as
// popup component, and the control's Tag is the parameter index:
//   1. WheelMenuPopup asks the host for the parameter's entries anew (host message 18, until nil);
//   2. a chosen host entry tells the host which one it was (host message 0: parameter, entry number);
//   3. Reset returns a value control to its DefaultValue with its change event.
// The module is read from its resource (SynthRes.form) by the first editor form and lives until the library
// unloads. [ui-thread] throughout.
#include "Forms.h"
#include "QuickPopup.h"

class TTestPlug;

class TSynthResModule : public TDataModule {
 public:
  explicit TSynthResModule(TComponent* AOwner) : TDataModule(AOwner) {}
  const char16_t* ClassName() const override { return u"TSynthResModule"; }

  // Published components, set when the resource is read.
  TQuickPopupMenu* WheelMenu = nullptr;
  TQuickMenuItem* ResetMenu = nullptr;
  TQuickMenuItem* N19 = nullptr;

  // Published handlers.
  void WheelMenuPopup(TObject* Sender);
  void ResetMenuClick(TObject* Sender);
  void EditEventsMenuClick(TObject* Sender);

 private:
  // The plugin whose editor form owns the control the menu was opened for, or null.
  TTestPlug* PopupPlugin() const;
};

// The shared module, or null before the first editor form and after unload.
extern TSynthResModule* SynthResModule;

// Makes the shared module unless it exists; the first step of every editor form's creation.
void CreateSynthResModule();
// Right clicks on Control open the shared parameter menu for parameter Control->Tag.
void UseParameterMenu(TControl* Control);
// Unit finalisation: frees the shared module.
void FinalizeSynthRes();
