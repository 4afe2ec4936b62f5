// The quick controls are read from form resources with their published properties and events.
#include <gtest/gtest.h>

#include "FormReader.h"
#include "QuickControls.h"
#include "TypeInfo.h"

namespace {

class TQuickRegForm : public TComponent {
 public:
  using TComponent::TComponent;
  // Registered under its name, so that the resource's OnMouseEnter = KnobEntered can be bound to
  // it; it keeps the sender for the test to compare.
  void KnobEntered(TObject* Sender) { Entered = Sender; }
  TObject* Entered = nullptr;
};

const std::u16string Resource = uR"(object Form: TQuickRegForm
  object Panel: TQuickCustomControl
    Width = 100
    Height = 50
    NoScroll = True
    object Knob: TQuickGraphicControl
      Left = 10
      Top = 10
      Width = 20
      Height = 20
      Touch.InteractiveGestures = [igZoom, igPan, igTwoFingerTap, igPressAndTap]
      Touch.InteractiveGestureOptions = [igoPanInertia, igoParentPassthrough]
      OnMouseEnter = KnobEntered
    end
  end
end
)";

TEST(QuickRegistration, QuickControlsAreReadWithTheirFlagsAndEvents) {
  // Both registrations come before ReadComponent, because the resource names its classes and the
  // handler only as text.
  RegisterQuickControlClasses();
  RegisterClass<TQuickRegForm, TComponent>(u"TQuickRegForm", {},
                                           {PublishedMethod<&TQuickRegForm::KnobEntered>(u"KnobEntered")});
  TQuickRegForm Form(nullptr);
  ReadComponent(Resource, &Form, u"Form");
  auto* Panel = dynamic_cast<TQuickCustomControl*>(Form.FindComponent(u"Panel"));
  auto* Knob = dynamic_cast<TQuickGraphicControl*>(Form.FindComponent(u"Knob"));
  ASSERT_NE(Panel, nullptr);
  ASSERT_NE(Knob, nullptr);
  EXPECT_EQ(Knob->Parent(), Panel);
  EXPECT_TRUE(Panel->NoScroll());
  EXPECT_FALSE(Knob->NoScroll());
  // The property also shows as a bit of the canvas's QuickFlags; the mask keeps the other bits out
  // of the comparison.
  EXPECT_EQ(QuickCanvasOf(Panel)->QuickFlags & qfNoScroll, qfNoScroll);
  EXPECT_EQ(Knob->Touch().InteractiveGestures(),
            (TInteractiveGestures{igZoom, igPan, igTwoFingerTap, igPressAndTap}));
  EXPECT_EQ(Knob->Touch().InteractiveGestureOptions(),
            (TInteractiveGestureOptions{igoPanInertia, igoParentPassthrough}));
  // The resource gives the panel no gestures, so the four read into the knob must not show up
  // here.
  EXPECT_EQ(Panel->Touch().InteractiveGestures(), (TInteractiveGestures{igPan, igPressAndTap})) << "the default";
  // An unbound event ends the test here, before the call on the next line.
  ASSERT_TRUE(Knob->OnMouseEnter);
  Knob->OnMouseEnter(Knob);
  EXPECT_EQ(Form.Entered, Knob);
  const char16_t* const Events[] = {u"OnContextPopup", u"OnGesture", u"OnMouseLeave", u"OnAlignPosition"};
  for (int I = 0; I < 4; ++I) EXPECT_NE(ClassInfoOf(Panel)->FindProperty(Events[I]), nullptr) << I;
  // Of the two classes only the panel's publishes this event, so the lookup that succeeded above
  // gives null here.
  EXPECT_EQ(ClassInfoOf(Knob)->FindProperty(u"OnAlignPosition"), nullptr);
}

}  // namespace
