// What the condition form reaches outside itself for its descendants: the
// lookup window's rows for a selection panel (F2), and the in-process run
// of the program's own server module, "<program>S.so" from the server's
// work folders, brought up to date from the server first.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/base/BaseGene.h"
#include "forms/base/ServerModule.h"
#include "controls/SelectPnl.h"
#include "platform/automation/Automation.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Exception.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "services/LibStrs.h"
#include "services/OrvaneINI.h"
#include "services/QVDownLoadNewFileU.h"

namespace qv {
namespace {

// Lookups give at most this many columns unless all are asked for.
constexpr int kLookupColumns = 4;

// The lookup window is outside the system: a value that is no text or
// number (an object, a nested array) shows as "".
std::string CellText(const Variant& value) {
  return value.IsText() || value.IsNumeric() || value.Type() == VarType::Date || value.Type() == VarType::Boolean
             ? value.ToString()
             : "";
}

bool IsRow(const Variant& value) { return value.DimCount() == 1; }

// The texts of a reply row from its low bound, the first kLookupColumns
// unless allColumns; a value that is not a row is a row of one column.
std::vector<std::string> RowTexts(const Variant& row, bool allColumns) {
  if (!IsRow(row)) return {CellText(row)};
  std::vector<std::string> texts;
  const int low = row.LowBound();
  const int high = allColumns ? row.HighBound() : std::min(row.HighBound(), low + kLookupColumns - 1);
  for (int i = low; i <= high; ++i) texts.push_back(CellText(row[i]));
  return texts;
}

std::string Joined(const std::vector<std::string>& texts, const std::string& discard) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i ? discard : "") + texts[i];
  return joined;
}

bool HoldsRows(const Variant& reply) { return IsRow(reply) && reply.HighBound() >= reply.LowBound(); }

// The first column of the first row of a reply, or its first value.
std::string FirstCell(const Variant& reply) {
  const Variant& row = reply[reply.LowBound()];
  return HoldsRows(row) ? CellText(row[row.LowBound()]) : CellText(row);
}


}  // namespace

// ---- lookups ----

void TfrmBaseGene::GetLookupData(const std::string& tableCode, const std::string& kind, Variant& result,
                                 bool fromList, const std::string& text, const Variant& keys) {
  result = Variant();
  if (IsEmptyOrNull(LookupWindow)) return;
  const Variant request = Variant::ArrayOf({
      Variant(tableCode), Variant(kind), ServerConvert(keys), Variant(fromList), ServerConvert(Variant(text)),
      Variant(CompanyID), Variant(DbName), Variant(static_cast<long long>(Handle())), Variant(1), Variant(false),
      Variant(ProductID), Variant(""), Variant(""), Variant(""), Variant(Restriction), Variant(RightsLetter8),
      Variant(RightsLetter7), HostObject, Variant(UserID)});
  result = DispatchOf(LookupWindow, "F2GetData")->Call("F2GetData", {request});
  if (TextsConverted()) result = DisplayConvert(result);
}

void TfrmBaseGene::LookupPanelField(TControl* control, const std::string& tableCode, bool allColumns,
                                    const std::string& text, const Variant& keys, const std::string& kind) {
  auto* panel = control ? ObjectAs<TSelectPanel>(control->Owner()) : nullptr;
  if (!panel) {
    const std::string complaint = LocalText(
        "TfrmBaseGene", "sBBM", "同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!", false);
    MessageBox(complaint, mtError, MsgDlgButton(mbOK));
    return;
  }
  Variant reply;
  if (control == panel->ListBox) {
    GetLookupData(tableCode, kind, reply, true, text, keys);
    if (!HoldsRows(reply)) return;
    for (int i = reply.LowBound(); i <= reply.HighBound(); ++i) {
      const Variant& row = reply[i];
      if (panel->UseDiscard())
        panel->ListBox->AddRow({Joined(RowTexts(row, allColumns), panel->Discard())});
      else if (IsRow(row))
        panel->ListBox->AddRow(RowTexts(row, allColumns));
    }
    return;
  }
  if (control != panel->edBegin && control != panel->edFinal) return;
  GetLookupData(tableCode, kind, reply, false, text, keys);
  if (reply.IsEmpty() || reply.IsNull()) return;
  if (panel->UseDiscard())
    control->SetText(Joined(RowTexts(reply, allColumns), panel->Discard()));
  else if (reply.IsArray())
    control->SetText(HoldsRows(reply) ? FirstCell(reply) : "");
  else
    control->SetText(CellText(reply));
}

// ---- the server module ----

// Asks the host for the server's copy of the module and brings the file up
// to date with it; true when the file can be used.
bool TfrmBaseGene::ModuleIsCurrent(const std::string& path) {
  const std::string name = AsciiLower(std::filesystem::path(path).filename().string());
  std::string reply;
  try {
    reply = DispatchOf(HostObject, "GetFileList")->Call("GetFileList", {Variant::ArrayOf({Variant(name)})}).ToString();
  } catch (const Exception&) {
    // No file list: the update download finds nothing to compare and keeps the file.
  }
  return DownLoadNewFile(reply, path);
}

// The module file in the first work folder that holds a current copy, or
// else, brought up to date, in the "S_PKG" folder or the first folder; ""
// when none can be used.
std::string TfrmBaseGene::LocateServerModule(const std::string& moduleName) {
  std::vector<std::string> folders;
  TOrvaneIniS().CopyWorkDLLPaths(folders);
  const std::string fileName = moduleName + "S.so";
  std::string packageFolder;
  for (const std::string& folder : folders) {
    const std::string path = folder + fileName;
    if (std::filesystem::exists(path) && ModuleIsCurrent(path)) return path;
    if (packageFolder.empty() && AsciiUpper(folder).find("S_PKG") != std::string::npos) packageFolder = folder;
  }
  if (folders.empty()) return "";
  const std::string fallback = (packageFolder.empty() ? folders.front() : packageFolder) + fileName;
  return ModuleIsCurrent(fallback) ? fallback : "";
}

bool TfrmBaseGene::RunServerModule(const std::string& a1, const std::string& a2, const std::string& a3, int a4,
                                   const Variant& a5, const std::string& a6, const std::string& a7,
                                   const std::string& /*a8: not used*/, const std::string& a9,
                                   const std::string& a10, const std::string& a11) {
  Application().ProcessMessages();
  const std::string path = LocateServerModule(a2);
  if (path.empty()) return false;
  DynamicLibrary library;
  if (!library.Load(path)) return false;
  auto* getController = library.Function<GetSvrControllerFunction>(kGetSvrControllerName);
  if (!getController) return false;

  const std::string kind = AsciiUpper(a7);
  const Variant arguments =
      kind == "B" ? Variant::ArrayOf({Variant(a1), Variant(a10), Variant(a9), a5, Variant(a6), Variant(a3),
                                      Variant(ProductID)})
                  : Variant::ArrayOf({Variant(a1), Variant(a11), Variant(a10), Variant(a9), Variant(a6), a5,
                                      Variant(a4), Variant(kind), Variant(a3), Variant(ProductID),
                                      Variant(ExecuteFlag), Variant(InterfaceCodePage())});
  bool ran = false;
  std::string errorText;
  try {
    std::unique_ptr<TSvrController> controller(getController());
    if (!controller) throw EInvalidOperation("The server module " + path + " gave no controller");
    try {
      controller->Run(arguments);
      ran = true;
    } catch (...) {
      RecordText(CurrentErrorMessage());
    }
    controller->GetErrorText(errorText);
  } catch (...) {
    RecordText(CurrentErrorMessage());
    return false;
  }
  RecordText(errorText);  // an empty text clears the records
  library.Unload();
  Application().ProcessMessages();
  return ran;
}

}  // namespace qv
