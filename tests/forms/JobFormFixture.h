#pragma once
// A small report form on the job form, wired to the test doubles as the
// controller builds it: on its first page a selection panel of a date
// range, a single date edit, a panel of a year-month range, a year-month
// edit and a plain required edit, each named by an option caption. The
// form is initialised and shown, so that clicks, keys and focus run the real
// handler chains; the clock is set by each test.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controls/ExtPage.h"
#include "controls/SelectPnl.h"
#include "forms/ConditionFormFixture.h"
#include "forms/options/BaseOpt.h"
#include "platform/core/Clock.h"
#include "platform/core/NumberText.h"
#include "platform/core/Strings.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/GroupBox.h"
#include "platform/ui/controls/MaskEdit.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/RadioButton.h"
#include "platform/ui/controls/SpeedButton.h"
#include "platform/ui/controls/SpinEdit.h"
#include "services/LibStrs.h"

namespace qv::test {

class TJobReportForm : public TfrmBaseOpt {
 public:
  explicit TJobReportForm(TComponent* owner) : TfrmBaseOpt(owner) {
    SetName("frmPQLR52");
    spDates = Add<TSelectPanel>("spDates");
    spDates->SetCaption("单据日期区间");
    edShip = Add<TMaskEdit>("edShip");
    spMonths = Add<TSelectPanel>("spMonths");
    spMonths->SetCaption("年月区间");
    edMonth = Add<TMaskEdit>("edMonth");
    edCustomer = Add<TEdit>("edCustomer");
  }
  ~TJobReportForm() override {
    if (gone) *gone = true;
  }

  void DefineProgram() override {
    TfrmBaseOpt::DefineProgram();
    if (withDates) {
      SetDateFields("spDates,edShip");
      SetYearMonthFields("spMonths,edMonth");
    }
    SetOptionCount(static_cast<int>(options.size()));
    SetRequiredFields(reportRequired);
  }
  bool FillOptionCaptions(Variant& captions, int start) override {
    if (!TfrmBaseOpt::FillOptionCaptions(captions, start)) return false;
    for (std::size_t i = 0; i < options.size(); ++i)
      captions[static_cast<int>(i) + 1] = Variant::ArrayOf({Variant(options[i].first), Variant(options[i].second)});
    return true;
  }
  // Dates as compact keys, year-months as "yyyymm", ranges as [#4, begin, end].
  bool FillOptionValues(Variant& values, int start) override {
    if (!TfrmBaseOpt::FillOptionValues(values, start)) return false;
    for (std::size_t i = 0; i < options.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      const std::string& name = options[i].second;
      if (name == "spDates") {
        PutPanelValue(spDates, values, index);
        Variant range = values[index];
        range[1] = DisplayDateToKey(range[1].ToString());
        range[2] = DisplayDateToKey(range[2].ToString());
        values[index] = range;
      } else if (name == "spMonths") {
        PutYearMonthRange(spMonths->edBegin->Text(), spMonths->edFinal->Text(), index, values);
      } else if (name == "edShip") {
        values[index] = DisplayDateToKey(edShip->Text());
      } else if (name == "edMonth") {
        values[index] = YearMonthToKey(edMonth->Text());
      } else {
        values[index] = edCustomer->Text();
      }
    }
    return true;
  }

  template <class T>
  T* Add(const char* name) {
    auto* control = new T(this);
    control->SetName(name);
    control->SetParent(tsOption1);
    return control;
  }

  TSelectPanel *spDates = nullptr, *spMonths = nullptr;
  TMaskEdit *edShip = nullptr, *edMonth = nullptr;
  TEdit* edCustomer = nullptr;
  // Set before the form is initialised.
  bool withDates = true;
  std::string reportRequired = "edCustomer";
  std::vector<std::pair<std::string, std::string>> options = {{"单据日期", "spDates"},
                                                              {"出货日期", "edShip"},
                                                              {"结算区间", "spMonths"},
                                                              {"结算月份", "edMonth"},
                                                              {"客户", "edCustomer"}};
  bool* gone = nullptr;
};

inline const std::string kF(1, '\x03');

// An entry text from fields written with "|" between them.
inline std::string Entry(const std::string& fields) { return ReplaceAllText(fields, "|", kF, false); }

// One row of settings as a user gives it.
struct RowSetting {
  bool shift;
  const char* count;
  int unit, mode;
  const char* days;
};

class JobFormTest : public ConditionFormFixture<TJobReportForm> {
 protected:
  JobFormTest() {
    host->Templates["E;100082"] = "%s不能早于%s";
    jobService.Service().Rights = Variant::ArrayOf({"", "Y,N,N,YYYYYYYY,,", "", "", "", Variant::ArrayOf({0})});
  }

  // Builds, lets setup adjust the form, initialises and shows it with the
  // report's conditions filled (the periodic button checks the required one).
  TJobReportForm& Open(const std::function<void(TJobReportForm&)>& setup = {}) {
    Build();
    if (setup) setup(*form);
    EXPECT_TRUE(form->Initialize(HostParams())) << form->ErrorTexts;
    form->SetBounds(0, 0, 540, 430);
    form->Show();
    FillConditions();
    return *form;
  }
  // Dates of January 2024 in the user's date type.
  void FillConditions() {
    const auto date = [this](int month, int day) {
      std::string text;
      FormatDateByType(form->DateType(), form->DateSeparator(), EncodeDate(2024, month, day), text);
      return text;
    };
    const auto yearMonth = [this](int month) {
      std::string text;
      FormatYearMonthByType(form->DateType(), form->DateSeparator(), EncodeDate(2024, month, 1), text);
      return text;
    };
    form->spDates->edBegin->SetText(date(1, 1));
    form->spDates->edFinal->SetText(date(1, 31));
    form->edShip->SetText(date(1, 5));
    form->spMonths->edBegin->SetText(yearMonth(1));
    form->spMonths->edFinal->SetText(yearMonth(2));
    form->edMonth->SetText(yearMonth(1));
    form->edCustomer->SetText("C01");
  }

  void TogglePeriod() { input::Click(*form->btnPeriod); }

  // The page chosen as a user chooses its tab.
  void ChangePage(TTabSheet* page) {
    int tab = 0;
    for (int i = 0; i < form->pgOption->PageCount() && form->pgOption->Pages(i) != page; ++i)
      if (form->pgOption->Pages(i)->TabVisible()) ++tab;
    form->pgOption->SelectTab(tab);
    ASSERT_EQ(form->pgOption->ActivePage(), page);
  }

  // The names of the required-field list, without their checks.
  std::set<std::string> Required() const {
    std::set<std::string> names;
    for (const std::string& entry : ListEntries(form->RequiredFields)) {
      const std::string name(Trim(GetField(entry, ";", 1)));
      if (!name.empty()) names.insert(name);
    }
    return names;
  }

  std::vector<std::string> Entries() const {
    return form->DateShiftEntries ? form->DateShiftEntries->ToVector() : std::vector<std::string>{};
  }
  std::vector<std::string> Conditions() const { return form->cbocondition->Items().ToVector(); }

  // Steps through the list with the arrow keys as a user does.
  static void ChooseItem(TComboBox& combo, int index) {
    ASSERT_TRUE(input::Focus(combo)) << combo.Name();
    while (combo.ItemIndex() < index) input::Key(combo, VK_DOWN);
    while (combo.ItemIndex() > index) input::Key(combo, VK_UP);
    ASSERT_EQ(combo.ItemIndex(), index) << combo.Name();
  }
  void ChooseCondition(int index) { ChooseItem(*form->cbocondition, index); }

  // Sets a row through its controls: the switch clicked, then each enabled
  // setting entered and changed.
  void SetRow(DateShiftRow& row, const RowSetting& s) {
    if (row.Shift->Checked() != s.shift) input::Click(*row.Shift);
    ASSERT_EQ(row.Shift->Checked(), s.shift);
    if (row.Count->Enabled()) {
      ASSERT_TRUE(input::Focus(*row.Count));
      row.Count->SetText(s.count);
    }
    if (row.Unit->Enabled()) ChooseItem(*row.Unit, s.unit);
    if (row.Mode->Enabled()) ChooseItem(*row.Mode, s.mode);
    if (row.Days->Enabled()) {
      ASSERT_TRUE(input::Focus(*row.Days));
      row.Days->SetText(s.days);
    }
  }

  static TDateTime At(int year, int month, int day, int hour = 10, int minute = 30) {
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, 0, 0);
  }
};

}  // namespace qv::test
