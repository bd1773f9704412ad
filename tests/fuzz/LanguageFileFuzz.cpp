// A language file of any bytes applied to a small form (labels, an edit, a
// combo box, a list view, a tree view, a memo, a panel with a control of
// its own), as a form's language controller does: opening raises
// LanguageControllerError or gives a document, and applying the document
// raises nothing and neither adds nor removes components. Reading a
// message from the file never raises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "localization/LanguageController.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Memo.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/TreeView.h"

namespace qv::fuzz {
namespace {

template <class T>
T* Make(TComponent* owner, const char* name) {
  T* component = new T(owner);
  component->SetName(name);
  if (auto* control = dynamic_cast<TControl*>(component); control && dynamic_cast<TWinControl*>(owner))
    control->SetParent(static_cast<TWinControl*>(owner));
  return component;
}

TForm* MakeForm() {
  TForm* form = CreateForm<TForm>(nullptr);
  form->SetName("frmFuzz");
  Make<TLabel>(form, "lblName");
  Make<TEdit>(form, "edtCode");
  auto* combo = Make<TComboBox>(form, "cboKind");
  combo->SetStyle(csDropDownList);
  for (const char* item : {"One", "Two", "Three"}) combo->Items().Add(item);
  combo->SetItemIndex(1);
  Make<TMemo>(form, "memNote")->Lines().Add("line");
  auto* list = Make<TListView>(form, "lvRows");
  for (int i = 0; i < 2; ++i) list->Columns().Add();
  for (int i = 0; i < 3; ++i) list->Items().Add()->SetCaption("row" + std::to_string(i));
  auto* tree = Make<TTreeView>(form, "tvTree");
  tree->Items().AddChild(tree->Items().Add(nullptr, "root"), "child");
  Make<TLabel>(Make<TPanel>(form, "pnlBox"), "lblInPanel");
  return form;
}

std::vector<std::string> ComponentClasses(const TComponent& owner) {
  std::vector<std::string> classes;
  for (int i = 0; i < owner.ComponentCount(); ++i) classes.push_back(owner.Components(i)->ClassName());
  return classes;
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No installation: the language folder is the current one.
  setenv("QVX_REGISTRY_FILE", (qv::fuzz::TempFolder() / "no-registry").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using namespace qv::fuzz;
  static const std::string base = (TempFolder() / "TfrmFuzz").string();
  WriteFile(base + ".Lng", Bytes(data, size));
  TForm* form = MakeForm();
  auto* controller = new TQvLangController(form);
  const std::vector<std::string> before = ComponentClasses(*form);
  controller->SetLangFileName(base + ".Lng");
  bool opened = true;
  try {
    controller->SetActive(true);
  } catch (const LanguageControllerError&) {
    opened = false;
  }
  if (opened) {
    controller->Reader().ReadComponent(form);
    Require(ComponentClasses(*form) == before, "applying a language file neither adds nor removes components");
  }
  ReadLangMsg(dtClient, base, "lblName", "default");
  TObject::Free(form);
  Application().ProcessMessages();
  return 0;
}
