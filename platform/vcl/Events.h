#pragma once
// Method references: an object and the code of one of its methods, as events hold them. Two references
// are equal exactly when both parts are; an unassigned one holds neither and must not be called.
//
//   class TForm1 : public TForm { public: void ButtonClick(TObject* Sender); };
//   Button->OnClick = TNotifyEvent::Bind<&TForm1::ButtonClick>(Form);
//   if (Button->OnClick) Button->OnClick(Button);
//
// The code part is a function unique to the bound method, so a method found by name at run time (the
// form reader binds events to published methods of the root) compares equal to one bound in code.
#include <type_traits>

class TObject;

struct TMethod {
  void* Code = nullptr;
  void* Data = nullptr;
  bool operator==(const TMethod&) const = default;
};

template <typename Signature>
class TEvent;

template <typename R, typename... Args>
class TEvent<R(Args...)> {
 public:
  TEvent() = default;
  explicit TEvent(const TMethod& Method) : M(Method) {}

  // A reference to Method of Object.
  template <auto Method, typename T>
  static TEvent Bind(T* Object) {
    return TEvent(TMethod{reinterpret_cast<void*>(&Trampoline<T, Method>), static_cast<void*>(Object)});
  }
  // The code part for Method of class T, as a registry of published methods keeps it.
  template <auto Method, typename T>
  static void* CodeOf() {
    return reinterpret_cast<void*>(&Trampoline<T, Method>);
  }

  explicit operator bool() const { return M.Code != nullptr; }
  R operator()(Args... A) const { return reinterpret_cast<R (*)(void*, Args...)>(M.Code)(M.Data, A...); }
  bool operator==(const TEvent&) const = default;
  const TMethod& Method() const { return M; }

 private:
  template <typename T, auto Method>
  static R Trampoline(void* Object, Args... A) {
    return (static_cast<T*>(Object)->*Method)(A...);
  }
  TMethod M;
};

using TNotifyEvent = TEvent<void(TObject* Sender)>;
