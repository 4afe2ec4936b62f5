/*
 * Provides one popup menu for the parameter controls of all open editors. The menu serves many
 * plugin instances, so nothing about a plugin is stored here: each handler starts from the control
 * the menu was opened on, and the host entries find the plugin through the form that owns it. The
 * module is made on first demand and freed at finalisation.
 */
#include "SynthRes.h"

#include "Resources.h"
#include "Selectors.h"
#include "SynthForm.h"
#include "TestPlug.h"
#include "TypeInfo.h"

// The resource text, embedded by the build from SynthRes.form.
extern const char16_t* const SynthResResource;

TSynthResModule* SynthResModule = nullptr;

namespace {

// Reset and the separator before the host's entries.
constexpr int KeptItems = 2;

void RegisterSynthResClasses() {
  static const bool Registered = [] {
    RegisterFormClasses();
    RegisterQuickPopupClasses();
    using M = TSynthResModule;
    RegisterClass<M, TDataModule>(
        u"TSynthResModule", {},
        {PublishedMethod<&M::WheelMenuPopup>(u"WheelMenuPopup"),
         PublishedMethod<&M::ResetMenuClick>(u"ResetMenuClick"),
         PublishedMethod<&M::EditEventsMenuClick>(u"EditEventsMenuClick")},
        {PublishedField<&M::WheelMenu>(u"WheelMenu"), PublishedField<&M::ResetMenu>(u"ResetMenu"),
         PublishedField<&M::N19>(u"N19")});
    RegisterResource(u"TSynthResModule", SynthResResource);
    return true;
  }();
  (void)Registered;
}

}  // namespace

// Goes from the popup control to its owner form and from there to the plugin. The result is null
// when no control is set, the owner is another kind of form, or the form has no plugin yet.
TTestPlug* TSynthResModule::PopupPlugin() const {
  const TComponent* Control = WheelMenu->PopupComponent;
  const auto* Form = Control ? dynamic_cast<const TSynthEditorForm*>(Control->Owner()) : nullptr;
  return Form ? Form->Plugin : nullptr;
}

void TSynthResModule::WheelMenuPopup(TObject*) {
  const TComponent* Control = WheelMenu->PopupComponent;
  if (!Control) return;
  // The root item carries the parameter index of the control for which the entries are being
  // built.
  WheelMenu->Items()->Tag = Control->Tag;
  if (TTestPlug* Plugin = PopupPlugin())
    Plugin->RebuildHostMenuEntries(WheelMenu->Items(), static_cast<int32_t>(Control->Tag),
                                   TNotifyEvent::Bind<&TSynthResModule::EditEventsMenuClick>(this), KeptItems);
}

void TSynthResModule::ResetMenuClick(TObject*) {
  // The cast gives null for a missing control as well as for one that is not a selector, and then
  // nothing is reset.
  if (auto* Selector = dynamic_cast<TCustomSelector*>(WheelMenu->PopupComponent)) Selector->ResetToDefault();
}

void TSynthResModule::EditEventsMenuClick(TObject* Sender) {
  TTestPlug* Plugin = PopupPlugin();
  const auto* Entry = dynamic_cast<const TMenuItem*>(Sender);
  if (!Plugin || !Entry) return;
  // The popup component cannot be null here, since PopupPlugin found a plugin through it.
  Plugin->HostObject->HostMessage(Plugin->InstanceTag, 0, static_cast<int32_t>(WheelMenu->PopupComponent->Tag),
                                  Entry->Tag);
}

void CreateSynthResModule() {
  if (SynthResModule) return;
  RegisterSynthResClasses();
  SynthResModule = NewComponent<TSynthResModule>(nullptr);
}

void UseParameterMenu(TControl* Control) {
  CreateSynthResModule();
  Control->SetPopupMenu(SynthResModule->WheelMenu);
}

void FinalizeSynthRes() {
  FreeComponent(SynthResModule);
  // Clearing the pointer lets CreateSynthResModule tell that the module is gone.
  SynthResModule = nullptr;
}
