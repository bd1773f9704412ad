#pragma once
// Component creation as a form's resource does it: a component of class T
// owned by owner, named, and placed on parent when it is a control.

#include <type_traits>

#include "platform/ui/Control.h"
#include "platform/ui/WinControl.h"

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

}  // namespace qv
