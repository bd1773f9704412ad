// The condition scheme panel of TfrmBaseGene: the user's stored schemes of
// this program in a list view, read through ClientDataSet1 (provider
// "pvdConSave") after LoadTable, and the handlers that save, open, delete
// and rename them and switch the list's view mode.
//
// Scheme names and value texts are kept on the server in its conversion:
// what the list shows is the display conversion of NCONDITION, and every
// key sent or looked up is the server conversion of what the list shows.
#include <array>
#include <string>

#include "forms/base/BaseGene.h"
#include "platform/automation/Automation.h"
#include "platform/core/DateFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/NumberText.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/Splitter.h"
#include "platform/ui/controls/ToolBar.h"
#include "platform/ui/graphics/ImageList.h"
#include "services/LibStrs.h"

namespace qv {
namespace {

// The longest scheme name, counted as double-byte text is: ASCII 1, other 2.
constexpr int kMaxSchemeNameBytes = 20;

// The view modes in the order ToolButton1 cycles through them; each is also
// the name of its handler without "Execute".
constexpr std::array<const char*, 4> kViewModes = {"ViewIcon", "ViewSmallIcon", "ViewList", "ViewReport"};

// The hourglass for the length of a scope; the default cursor afterwards,
// also when an error leaves it.
class HourGlass {
 public:
  HourGlass() { Application().SetScreenCursor(crHourGlass); }
  ~HourGlass() { Application().SetScreenCursor(crDefault); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;
};

// A list update for the length of a scope.
class ListUpdate {
 public:
  explicit ListUpdate(TListView& list) : list_(list) { list_.Items().BeginUpdate(); }
  ~ListUpdate() { list_.Items().EndUpdate(); }
  ListUpdate(const ListUpdate&) = delete;
  ListUpdate& operator=(const ListUpdate&) = delete;

 private:
  TListView& list_;
};

// Items are named so that the language files can reach them.
TMenuItem* AddMenuItem(TMenu& menu, const char* name, const std::string& caption, const std::string& hint,
                       int image, const TNotifyEvent& onClick) {
  auto* item = new TMenuItem(menu.Owner());
  item->SetName(name);
  item->SetCaption(caption);
  item->SetHint(hint);
  item->SetImageIndex(image);
  item->OnClick = onClick;
  menu.Items().Add(item);
  return item;
}

void SetUpToolButton(TToolButton& button, const std::string& caption, const std::string& hint, int image,
                     const TNotifyEvent& onClick) {
  button.SetCaption(caption);
  button.SetHint(hint);
  button.SetImageIndex(image);
  button.OnClick = onClick;
}

// A session's error text: "" is success, anything else is raised.
void RaiseRefusal(const Variant& answer) {
  const std::string text = answer.IsEmpty() || answer.IsNull() ? "" : answer.ToString();
  if (!text.empty()) throw EOleError(text);
}

}  // namespace

// The panel's settings and handlers, as the form's resource gives them.
void TfrmBaseGene::SetUpSchemePanel() {
  pnlCondition->SetAlign(alLeft);
  pnlCondition->SetWidth(151);
  Splitter1->SetAlign(alLeft);
  lblCondition->SetCaption(" 条件方案");
  lblCondition->SetAlign(alTop);
  lblCondition->SetHeight(21);
  lblCondition->SetLayout(tlCenter);
  ToolBar1->SetFlat(true);
  ToolBar1->SetButtonWidth(25);
  ToolBar1->SetButtonHeight(24);
  ToolBar1->SetImages(ImageList1);
  ImageList1->SetSize(18, 18);
  ImageList2->SetSize(24, 24);

  SetUpToolButton(*btnInsert, "保存(&S)", "保存", 1, MethodOf<&TfrmBaseGene::btnInsertClick>(this));
  SetUpToolButton(*btnOpen, "开启(&O)", "开启", 2, MethodOf<&TfrmBaseGene::btnOpenClick>(this));
  SetUpToolButton(*btnDelete, "删除(&D)", "删除", 3, MethodOf<&TfrmBaseGene::btnDeleteClick>(this));
  SetUpToolButton(*ToolButton1, "ViewIcon", "", 4, MethodOf<&TfrmBaseGene::ToolButton1Click>(this));
  ToolButton1->SetStyle(tbsDropDown);
  ToolButton1->SetDropdownMenu(mnList);

  AddMenuItem(*muOperation, "miOpen", "开启(&O)", "开启", 2, MethodOf<&TfrmBaseGene::btnOpenClick>(this));
  AddMenuItem(*muOperation, "miDelete", "删除(&D)", "删除", 3, MethodOf<&TfrmBaseGene::btnDeleteClick>(this));
  const TNotifyEvent viewHandlers[] = {
      MethodOf<&TfrmBaseGene::ViewIconExecute>(this), MethodOf<&TfrmBaseGene::ViewSmallIconExecute>(this),
      MethodOf<&TfrmBaseGene::ViewListExecute>(this), MethodOf<&TfrmBaseGene::ViewReportExecute>(this)};
  const char* const viewNames[] = {"miViewIcon", "miViewSmallIcon", "miViewList", "miViewReport"};
  const char* const viewCaptions[] = {"大型图标(&G)", "小型图标(&M)", "清单(&L)", "详细信息(&D)"};
  for (int i = 0; i < 4; ++i)
    AddMenuItem(*mnList, viewNames[i], viewCaptions[i], "", -1, viewHandlers[i])->SetRadioItem(true);
  mnList->Items()[0]->SetChecked(true);

  lstCondition->SetLargeImages(ImageList2);
  lstCondition->SetSmallImages(ImageList1);
  lstCondition->SetColumnClick(false);
  lstCondition->SetSortType(stText);
  lstCondition->SetPopupMenu(muOperation);
  lstCondition->OnDblClick = MethodOf<&TfrmBaseGene::btnOpenClick>(this);
  lstCondition->OnEdited = MethodOf<&TfrmBaseGene::lstConditionEdited>(this);
  lstCondition->OnKeyDown = MethodOf<&TfrmBaseGene::lstConditionKeyDown>(this);

  ClientDataSet1->AddIndex("Index1", "NCONDITION;CREATOR;PROGRAMME");
  ClientDataSet1->SetIndexName("Index1");
}

// The detail view's columns, in the interface's language.
void TfrmBaseGene::SetUpSchemeColumns() {
  TListColumns& columns = lstCondition->Columns();
  columns.Clear();
  TListColumn* name = columns.Add();
  name->SetCaption(LocalText("TfrmBaseGene", "sProjectName", "方案名称"));
  name->SetWidth(-2);
  name->SetAlignment(taRightJustify);
  TListColumn* created = columns.Add();
  created->SetCaption(LocalText("TfrmBaseGene", "sCreateTime", "创建时间"));
  created->SetWidth(-2);
  created->SetAlignment(taLeftJustify);
}

// A stored text as the list shows it; a null field reads as "".
std::string TfrmBaseGene::DisplayText(const std::string& stored) const {
  return DisplayConvert(Variant(stored)).ToString();
}

Variant TfrmBaseGene::SchemeKey(const std::string& name) const {
  return Variant::ArrayOf({ServerConvert(Variant(name)), Variant(UserID), Variant(ProgramID)});
}

bool TfrmBaseGene::LoadSchemeList() {
  if (AppServer.Type() != VarType::Dispatch) return false;
  ListUpdate update(*lstCondition);
  HourGlass busy;
  const TViewStyle remembered = lstCondition->ViewStyle();
  lstCondition->SetViewStyle(vsList);
  lstCondition->Items().Clear();
  try {
    AppServer.ToObject()->Call("LoadTable", {Variant::ArrayOf({Variant(UserID), Variant(ProgramID)})});
    // An in-process session belongs to no connection: the data set reads
    // from the session object itself, which LoadTable has just told whose
    // schemes to deliver.
    if (LocalServer) {
      ClientDataSet1->SetRemoteServer(nullptr);
      ClientDataSet1->SetAppServer(AppServer.ToObject());
    }
    ClientDataSet1->Close();
    ClientDataSet1->Open();
    ClientDataSet1->First();
    for (int i = 0; i < ClientDataSet1->RecordCount(); ++i) {
      TListItem* item = lstCondition->Items().Add();
      item->SetImageIndex(0);
      item->SetCaption(DisplayText(ClientDataSet1->FieldByName("NCONDITION")->AsString()));
      const TDateTime created = CompactToDate(ClientDataSet1->FieldByName("CREATE_DATE")->AsString());
      item->SubItems().Add(created == 0 ? "" : FormatDateTime(FormatSettings().ShortDateFormat, created));
      ClientDataSet1->Next();
    }
  } catch (...) {
    lstCondition->SetViewStyle(remembered);
    throw;  // the form shows the message
  }
  lstCondition->SetViewStyle(remembered);
  return true;
}

// The job form saves; here the field being edited is left first, so that
// its exit check runs, and a failed check ends the save without a word.
void TfrmBaseGene::btnInsertClick(TObject*) {
  if (pnlCondition->CanFocus()) pnlCondition->SetFocus();
  if (CheckFailed) Abort();
}

void TfrmBaseGene::btnOpenClick(TObject*) {
  TListItem* item = lstCondition->Selected();
  if (!item || !ClientDataSet1->Active()) return;
  if (!ClientDataSet1->FindKey(SchemeKey(item->Caption()))) return;
  HourGlass busy;
  const std::string properties = ClientDataSet1->FieldByName("SCONDITION")->AsString();
  const std::string values = DisplayText(ClientDataSet1->FieldByName("VCONDITION")->AsString());
  if (!LoadControlValues(properties, values)) ShowMessageCode("R", "200235", 0, {});
  SchemeOpened();
}

void TfrmBaseGene::btnDeleteClick(TObject*) {
  TListItem* item = lstCondition->Selected();
  if (!item) return;
  const std::string question = LocalText("TfrmBaseGene", "sDeleteProj", "确实要删除此方案吗？") + item->Caption();
  if (MessageBox(question, mtConfirmation, MsgDlgButtons(mbYes, mbNo)) != mrYes) return;
  RaiseRefusal(AppServer.ToObject()->Call("DeleteConTable", {SchemeKey(item->Caption())}));
  LoadSchemeList();
}

// A caption edited in place becomes the scheme's new name when it is not
// empty, at most 20 double-byte units long and no other scheme's name;
// otherwise the old caption is put back.
void TfrmBaseGene::lstConditionEdited(TObject*, TListItem* item, std::string& text) {
  if (!item) return;
  const std::string old = item->Caption();
  const auto refuse = [&](const char* key, const char* defaultText) {
    MessageBox(LocalText("TfrmBaseGene", key, defaultText), mtError, MsgDlgButton(mbOK));
    text = old;
  };
  if (Trim(text).empty()) return refuse("sProjNameEmpty", "方案名不可空白!");
  if (DoubleByteLength(text) > kMaxSchemeNameBytes) return refuse("sProjNameError", "方案名长度不可大于20!");
  for (TListItem* other : lstCondition->Items())
    if (other != item && other->Caption() == text) return refuse("sProjNameExist", "此方案名称已经存在！");
  if (text == old) return;

  const Variant answer = AppServer.ToObject()->Call("ChangeConName", {SchemeKey(old), SchemeKey(text)});
  const std::string refusal = answer.IsEmpty() || answer.IsNull() ? "" : answer.ToString();
  if (!refusal.empty()) {
    refuse("sFailedRename", "更改方案名失败!");
    throw EOleError(refusal);
  }
  if (ClientDataSet1->Active() && ClientDataSet1->FindKey(SchemeKey(old))) {
    ClientDataSet1->Edit();
    ClientDataSet1->FieldByName("NCONDITION")->SetAsVariant(ServerConvert(Variant(text)));
    ClientDataSet1->Post();
  }
}

void TfrmBaseGene::lstConditionKeyDown(TObject*, Word&, TShiftState) {}

// Each click moves to the next view mode, by the handler of that name.
void TfrmBaseGene::ToolButton1Click(TObject*) {
  ToolButton1->SetTag((ToolButton1->Tag() + 1) % 4);
  const std::string handler = std::string(kViewModes[ToolButton1->Tag()]) + "Execute";
  const TNotifyEvent execute = TMethod{MethodAddress(handler), this};
  execute(this);
}

void TfrmBaseGene::ShowViewMode(TViewStyle style, TMenuItem* item) {
  {
    ListUpdate update(*lstCondition);
    lstCondition->SetViewStyle(style);
  }
  if (item) item->SetChecked(true);
}

void TfrmBaseGene::ViewIconExecute(TObject*) { ShowViewMode(vsIcon, mnList->Items()[0]); }
void TfrmBaseGene::ViewSmallIconExecute(TObject*) { ShowViewMode(vsSmallIcon, mnList->Items()[1]); }
void TfrmBaseGene::ViewListExecute(TObject*) { ShowViewMode(vsList, mnList->Items()[2]); }
void TfrmBaseGene::ViewReportExecute(TObject*) { ShowViewMode(vsReport, mnList->Items()[3]); }

}  // namespace qv
