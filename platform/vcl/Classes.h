#pragma once
// The roots of the class library: TObject, the base of every class, and TPersistent, the base of
// everything that is assigned or streamed.
class TObject {
 public:
  virtual ~TObject() = default;
  // The class's name as form resources and messages spell it.
  virtual const char16_t* ClassName() const;
};

class TPersistent : public TObject {
 public:
  // Copies Source into this object; raises EConvertError when neither side knows how.
  virtual void Assign(const TPersistent* Source);
  const char16_t* ClassName() const override;

 protected:
  // Called by Assign when this class cannot take Source: lets Source copy itself into Dest.
  virtual void AssignTo(TPersistent* Dest) const;
};
