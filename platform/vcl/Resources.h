#pragma once
// Resources embedded in the library by name (form texts above all). Units register theirs at start-up:
//
//   static const TResourceRegistration EditorForm(u"TSYNTHEDITORFORM", EditorFormText);
//
// Names are compared without regard to case. Used on the UI thread and by static initialisers only.
#include <string>

// Adds or replaces the resource Name.
void RegisterResource(const std::u16string& Name, std::u16string Text);
// The text of resource Name, or nullptr; valid until it is replaced.
const std::u16string* FindResource(const std::u16string& Name);

// Registers a resource from a static initialiser.
struct TResourceRegistration {
  TResourceRegistration(const std::u16string& Name, std::u16string Text) { RegisterResource(Name, std::move(Text)); }
};
