// The edit mask engine on any mask, and a masked edit on a shown form
// driven by any input: typed characters, editing and caret keys, texts and
// display texts set by the program. The engine's display texts always have
// the mask's length, validation names a position inside it, a literal
// position accepts only its literal; the control's display text keeps the
// mask's length through every step, and a text set by the program shows as
// the engine lays it in.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Exception.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/EditMask.h"
#include "platform/ui/controls/MaskEdit.h"

namespace qv::fuzz {
namespace {

void CheckEngine(const EditMask& mask, const std::string& text) {
  const auto length = static_cast<std::size_t>(mask.Length());
  Require(mask.EmptyDisplayText().size() == length, "the empty display has the mask's length");
  const std::string display = mask.DisplayFromText(text);
  Require(display.size() == length, "a text laid into the mask has the mask's length");
  mask.TextFromDisplay(display);
  for (const std::string& shown : {display, text, mask.EmptyDisplayText()}) {
    int errorPosition = -2;
    const bool valid = mask.Validate(shown, errorPosition);
    Require(valid ? errorPosition == -1 : errorPosition >= 0 && errorPosition <= mask.Length(),
            "validation names a position inside the mask, or none");
  }
  const char probe = text.empty() ? 'x' : text[0];
  for (int position = -1; position <= mask.Length(); ++position) {
    if (mask.IsLiteral(position))
      Require(mask.Accepts(position, probe) == (probe == mask.LiteralAt(position)),
              "a literal position accepts its literal only");
    mask.Transform(position, probe);
  }
  Require(!mask.IsLiteral(-1) && !mask.IsRequired(mask.Length()) && !mask.Accepts(mask.Length(), probe),
          "positions outside the mask are nothing");
}

TMaskEdit& ShownMaskEdit() {
  static TMaskEdit* edit = [] {
    TForm* form = CreateForm<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    auto* control = new TMaskEdit(form);
    control->SetParent(form);
    return control;
  }();
  return *edit;
}

void Step(TMaskEdit& edit, const EditMask& mask, FuzzedDataProvider& input) {
  static constexpr Word kKeys[] = {VK_BACK, VK_DELETE, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_INSERT, VK_RETURN};
  switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0: input::TypeText(edit, input.ConsumeRandomLengthString(8)); break;
    case 1: input::Key(edit, input.PickValueInArray(kKeys), input.ConsumeBool() ? ssShift : 0); break;
    case 2: {
      const std::string text = input.ConsumeRandomLengthString(32);
      edit.SetText(text);
      Require(edit.EditText() == mask.DisplayFromText(text), "a text set by the program shows as the mask lays it");
      break;
    }
    case 3: edit.SetEditText(input.ConsumeRandomLengthString(32)); break;
    case 4:
      edit.SetSelStart(input.ConsumeIntegralInRange(-2, mask.Length() + 2));
      edit.SetSelLength(input.ConsumeIntegralInRange(-2, mask.Length() + 2));
      break;
    default:
      try {
        edit.ValidateEdit();
      } catch (const EDBEditError&) {
      }
      break;
  }
  Require(edit.EditText().size() == static_cast<std::size_t>(mask.Length()),
          "the control's display keeps the mask's length");
  edit.Text();
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using namespace qv::fuzz;
  FuzzedDataProvider input(data, size);
  const std::string maskText = input.ConsumeRandomLengthString(48);
  const EditMask mask(maskText);
  CheckEngine(mask, input.ConsumeRandomLengthString(48));
  TMaskEdit& edit = ShownMaskEdit();
  edit.SetEditMask("");
  edit.SetText("");
  edit.SetEditMask(maskText);
  if (!edit.IsMasked()) return 0;
  for (int steps = 0; steps < 64 && input.remaining_bytes() > 0; ++steps) Step(edit, mask, input);
  return 0;
}
