/*
 * Exports GetController, which makes each controller through the DLLControllerClass hook, and
 * registers the base controller's class information.
 */
#include "controller/DLLBaseCtrller.h"

#include "platform/core/Exception.h"

namespace qv {

TDLLControllerClass DLLControllerClass = nullptr;

const TClass& TDLLBaseController::StaticClass() {
  static const TClass cls = ClassBuilder<TDLLBaseController>("TDLLBaseController", &TObject::StaticClass());
  return cls;
}

}  // namespace qv

extern "C" qv::TDLLBaseController* GetController() {
  // A hook left null raises here rather than being called as a null function pointer.
  if (!qv::DLLControllerClass)
    throw qv::Exception("QVX DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
  return qv::DLLControllerClass();
}
