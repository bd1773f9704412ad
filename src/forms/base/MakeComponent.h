#pragma once
// Component creation as a form's resource does it: a component of class T
// owned by owner, named, and placed on parent when it is a control.

#include <string>
#include <type_traits>

#include "platform/ui/Control.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SpinEdit.h"

namespace qv {

template <class T>
T* Make(TComponent* owner, const char* name, TWinControl* parent) {
  T* component = new T(owner);
  component->SetName(name);
  if constexpr (std::is_base_of_v<TControl, T>) {
    if (parent) component->SetParent(parent);
  }
  return component;
}

// A label of that caption at (left, top). Labels are named so that the
// language files can reach them.
inline TLabel* MakeLabel(TComponent* owner, const std::string& name, TWinControl* parent, const std::string& caption,
                         int left, int top) {
  auto* label = Make<TLabel>(owner, name.c_str(), parent);
  label->SetCaption(caption);
  label->SetBounds(left, top, label->Width(), label->Height());
  return label;
}

// A spin edit between low and high holding value; maxLength 0 sets no limit
// to its text.
inline TSpinEdit* MakeSpin(TComponent* owner, const char* name, TWinControl* parent, int low, int high, int maxLength,
                           int value) {
  auto* spin = Make<TSpinEdit>(owner, name, parent);
  spin->SetMinValue(low);
  spin->SetMaxValue(high);
  spin->SetMaxLength(maxLength);
  spin->SetValue(value);
  return spin;
}

}  // namespace qv
