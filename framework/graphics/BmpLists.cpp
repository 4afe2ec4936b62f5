/*
 * Keeps a component's default frame size in step with the glyph strip it owns: assigning or
 * rescaling the glyph fires its change event, which copies the new size into the streamed
 * defaults.
 */
#include "BmpLists.h"

#include "TypeInfo.h"

TDIBmpList::TDIBmpList(TComponent* AOwner) : TComponent(AOwner), FGlyph(std::make_unique<TDIBmp>()) {
  FGlyph->OnChange = TNotifyEvent::Bind<&TDIBmpList::GlyphChanged>(this);
}

// The handler is bound to this list, so it is detached before the glyph goes.
TDIBmpList::~TDIBmpList() { FGlyph->OnChange = TNotifyEvent(); }

const char16_t* TDIBmpList::ClassName() const { return u"TDIBmpList"; }

void TDIBmpList::SetGlyph(const TDIBmp* Value) { FGlyph->Assign(Value); }

void TDIBmpList::SetDPI(int NewDPI, int Flags) { FGlyph->SetDPI(NewDPI, Flags); }

void TDIBmpList::GlyphChanged(TObject*) {
  // An empty glyph gives width 0 without asking for its frame width.
  FDefaultWidth = FGlyph->Empty() ? 0 : FGlyph->FrameWidth();
  FDefaultHeight = FGlyph->Height();
}

namespace {

// The filer reads through const instances; the glyph itself is changed in place.
TPersistent* GlyphOf(const TDIBmpList& List) { return List.Glyph(); }

}  // namespace

void InitBmpLists() {
  RegisterClass<TDIBmpList, TComponent>(
      u"TDIBmpList", {ClassProperty<TDIBmpList>(u"Glyph", GlyphOf),
                      IntegerProperty(u"DefaultWidth", &TDIBmpList::DefaultWidth, &TDIBmpList::SetDefaultWidth, 0),
                      IntegerProperty(u"DefaultHeight", &TDIBmpList::DefaultHeight, &TDIBmpList::SetDefaultHeight, 0)});
}
