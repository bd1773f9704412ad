/*
 * Implements a client data set that fetches every record of a named provider in one call through a
 * socket connection or an application server, converts the values to field types, and keeps them
 * in memory. rows_ holds rows in delivery order; order_ is a permutation of row indexes sorted by
 * the current index, and position_ is a place in order_, so CurrentRow maps the cursor to a row.
 * Edit copies the current row into editBuffer_, and Post writes it back, re-sorts and moves the
 * cursor to that same row. Navigation and searching call CheckBrowseMode first, which posts any
 * pending edit.
 */
#include "platform/data/ClientDataSet.h"

#include <algorithm>

#include "platform/automation/SocketConnection.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Exception.h"

namespace qv {

namespace {

// Null and empty both count as a missing value for conversion, comparison and typing of columns.
bool IsBlank(const Variant& value) { return value.IsNull() || value.IsEmpty(); }

// The field type that a provider's value stands for.
TFieldType TypeOfValue(const Variant& value) {
  switch (value.Type()) {
    case VarType::Integer: return ftInteger;
    case VarType::Real: return ftFloat;
    case VarType::Date: return ftDateTime;
    case VarType::Boolean: return ftBoolean;
    // Values of every other kind, texts included, give a string field.
    default: return ftString;
  }
}

// A value in the representation of a field type; texts keep their kind.
Variant ConvertTo(const Variant& value, TFieldType type) {
  // A missing value stays Null whatever the target type, so it is never converted.
  if (IsBlank(value)) return Variant::Null();
  switch (type) {
    case ftString: return value.IsText() ? value : Variant(value.ToString());
    case ftInteger: return Variant(static_cast<long long>(value.ToInt64()));
    case ftFloat: return Variant(value.ToDouble());
    case ftBoolean: return Variant(value.ToBool());
    case ftDateTime: return Variant::FromDate(value.ToDate());
    case ftUnknown: break;
  }
  return value;
}

std::string Lower(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

// Blanks first; texts by their bytes; other values by number.
int CompareValues(const Variant& a, const Variant& b, bool caseInsensitive = false) {
  // Blanks sort first: blank against 5 gives 0 - 1 = -1, and two blanks compare equal.
  if (IsBlank(a) || IsBlank(b)) return static_cast<int>(!IsBlank(a)) - static_cast<int>(!IsBlank(b));
  // If either side is text, both compare as text, so 10 against "9" compares "10" with "9" and
  // gives -1.
  if (a.IsText() || b.IsText()) {
    const std::string x = caseInsensitive ? Lower(a.ToString()) : a.ToString();
    const std::string y = caseInsensitive ? Lower(b.ToString()) : b.ToString();
    return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
  }
  if (a.Type() == VarType::Boolean && b.Type() == VarType::Boolean)
    return static_cast<int>(a.ToBool()) - static_cast<int>(b.ToBool());
  // The remaining kinds (integers, reals, dates, and a boolean against a number) compare as
  // doubles.
  const double x = a.ToDouble(), y = b.ToDouble();
  return x < y ? -1 : (x > y ? 1 : 0);
}

bool MatchesKey(const Variant& value, const Variant& key, TLocateOptions options) {
  const bool caseInsensitive = options & loCaseInsensitive;
  // A partial key applies only when both sides are text: "Smithson" matches "smi" with
  // loCaseInsensitive, since its first three bytes lower-cased equal "smi".
  if ((options & loPartialKey) && value.IsText() && key.IsText()) {
    const std::string text = value.ToString(), prefix = key.ToString();
    return text.size() >= prefix.size() &&
           CompareValues(Variant(text.substr(0, prefix.size())), Variant(prefix), caseInsensitive) == 0;
  }
  return CompareValues(value, key, caseInsensitive) == 0;
}

std::vector<std::string> SplitFieldNames(std::string_view names) {
  std::vector<std::string> result;
  while (!names.empty()) {
    // find gives npos when no ';' follows; clamping to the size takes the last name whole.
    const std::size_t end = std::min(names.find(';'), names.size());
    const std::string_view name = TrimBlanks(names.substr(0, end));
    // Empty names are skipped, so "a;;b;" yields "a" and "b".
    if (!name.empty()) result.emplace_back(name);
    // end + 1 skips the ';'; clamping keeps remove_prefix within the text after the last name.
    names.remove_prefix(std::min(end + 1, names.size()));
  }
  return result;
}

// The key's values: a single value stands for an array of one.
std::vector<Variant> KeyValues(const Variant& key) {
  if (!key.IsArray()) return {key};
  if (key.DimCount() != 1) throw EDatabaseError("A key must be a one-dimensional array");
  std::vector<Variant> values;
  // Bounds are inclusive: LowBound 0 and HighBound 1 give two values.
  for (int i = key.LowBound(); i <= key.HighBound(); ++i) values.push_back(key[i]);
  return values;
}

}  // namespace

const TClass& TClientDataSet::StaticClass() {
  // Built once as a function-local static, adding these published properties to those of TDataSet.
  static const TClass cls =
      ClassBuilder<TClientDataSet>("TClientDataSet", &TDataSet::StaticClass())
          .String("ProviderName", &TClientDataSet::ProviderName, &TClientDataSet::SetProviderName)
          .String("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName)
          .Object("RemoteServer", TSocketConnection::StaticClass(), &TClientDataSet::RemoteServer,
                  &TClientDataSet::SetRemoteServer);
  return cls;
}

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner) {}

TClientDataSet::~TClientDataSet() = default;

// Messages start with the component's name when it has one.
std::string TClientDataSet::Context() const { return Name().empty() ? std::string() : Name() + ": "; }

void TClientDataSet::SetRemoteServer(TSocketConnection* server) {
  // Moves the free notification from the old server to the new one, so Notification can clear
  // remoteServer_ when that server is destroyed.
  if (server == remoteServer_) return;
  if (remoteServer_) RemoveFreeNotification(remoteServer_);
  remoteServer_ = server;
  if (remoteServer_) FreeNotification(remoteServer_);
}

void TClientDataSet::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  // Drops the pointer to a server being destroyed so Server() never calls through it.
  if (operation == TOperation::opRemove && component == remoteServer_) remoteServer_ = nullptr;
}

TDataSetState TClientDataSet::State() const {
  if (!Active()) return dsInactive;
  return editing_ ? dsEdit : dsBrowse;
}

// ---- opening and closing ----

AutomationPtr TClientDataSet::Server() {
  // A linked connection takes precedence over appServer_.
  if (remoteServer_) return remoteServer_->AppServer().ToObject();
  if (appServer_) return appServer_;
  throw EDatabaseError(Context() + "Missing remote server or application server");
}

void TClientDataSet::InternalOpen() {
  if (providerName_.empty()) throw EDatabaseError(Context() + "Missing provider name");
  // The index is checked before anything is fetched.
  if (!indexName_.empty() && !FindIndex(indexName_))
    throw EDatabaseError(Context() + "Index '" + indexName_ + "' not found");
  const Variant reply = Server()->Call("AS_GetRecords", {Variant(providerName_)});
  try {
    LoadReply(reply);
    Sort();
  } catch (...) {
    InternalClose();
    throw;
  }
  // Empty result: position -1 with both bof and eof set; otherwise the first record in index
  // order.
  SetCursor(order_.empty() ? -1 : 0, true, order_.empty());
}

void TClientDataSet::InternalClose() {
  editing_ = false;
  editBuffer_.clear();
  rows_.clear();
  order_.clear();
  SetCursor(-1, true, true);
  DropDynamicFields();
}

// [names (1-D texts), rows (2-D [row, column]; blank or an array with no
// rows, of one or two dimensions, for none)].
void TClientDataSet::LoadReply(const Variant& reply) {
  const std::string malformed = Context() + "Malformed records from provider '" + providerName_ + "'";
  // The reply must be a one-dimensional array of exactly two elements, names then rows.
  if (reply.DimCount() != 1 || reply.HighBound() - reply.LowBound() != 1) throw EDatabaseError(malformed);
  const Variant& names = reply[reply.LowBound()];
  const Variant& rows = reply[reply.LowBound() + 1];
  if (names.DimCount() != 1) throw EDatabaseError(malformed);
  const int columns = names.HighBound() - names.LowBound() + 1;
  // No rows means a blank value or an array whose first dimension is empty, such as bounds 0 to
  // -1.
  const bool noRows = IsBlank(rows) || (rows.IsArray() && rows.HighBound(1) < rows.LowBound(1));
  // Each row needs one entry per name: with three names, dimension 2 must span three indexes.
  if (!noRows && (rows.DimCount() != 2 || rows.HighBound(2) - rows.LowBound(2) + 1 != columns))
    throw EDatabaseError(malformed);
  for (int c = 0; c < columns; ++c)
    if (!names[names.LowBound() + c].IsText()) throw EDatabaseError(malformed);

  // Fields are made before rows are read, since each row is sized to Fields().Count() and cells
  // are placed by field index.
  CreateFields(names, noRows ? Variant() : rows);
  if (noRows) return;
  for (int r = rows.LowBound(1); r <= rows.HighBound(1); ++r) {
    Row row(static_cast<std::size_t>(Fields().Count()), Variant::Null());
    for (int c = 0; c < columns; ++c) {
      const TField* field = FindField(names[names.LowBound() + c].ToString());
      // A column with no field of its name is dropped; every other value takes its field's type.
      if (field) row[static_cast<std::size_t>(field->Index())] = ConvertTo(rows.At(r, rows.LowBound(2) + c), field->DataType());
    }
    rows_.push_back(std::move(row));
  }
}

// Fields defined before opening are kept (columns without one are left
// out); otherwise each column gets a field typed by its first value.
void TClientDataSet::CreateFields(const Variant& names, const Variant& rows) {
  const int columns = names.HighBound() - names.LowBound() + 1;
  // Fields defined before opening must each be among the delivered names, compared without regard
  // to ASCII case.
  if (Fields().Count() > 0) {
    for (int i = 0; i < Fields().Count(); ++i) {
      bool delivered = false;
      for (int c = 0; c < columns; ++c)
        delivered = delivered || SameTextAscii(names[names.LowBound() + c].ToString(), Fields()[i]->FieldName());
      if (!delivered) throw EDatabaseError("Field '" + Fields()[i]->FieldName() + "' not found");
    }
    return;
  }
  for (int c = 0; c < columns; ++c) {
    TFieldType type = ftString;
    // The type comes from the first non-blank value down the column; a column blank in every row,
    // or a reply without rows, gives ftString.
    for (int r = rows.IsArray() ? rows.LowBound(1) : 0; rows.IsArray() && r <= rows.HighBound(1); ++r) {
      const Variant& value = rows.At(r, rows.LowBound(2) + c);
      if (IsBlank(value)) continue;
      type = TypeOfValue(value);
      break;
    }
    // Only fields made here are recorded, so closing deletes them and keeps fields defined before
    // opening.
    dynamicFields_.push_back(AddField(names[names.LowBound() + c].ToString(), type));
  }
}

void TClientDataSet::DropDynamicFields() {
  for (TField* field : dynamicFields_) delete field;
  dynamicFields_.clear();
}

// ---- indexes ----

void TClientDataSet::AddIndex(const std::string& name, const std::string& fieldNames) {
  // Index names are unique without regard to ASCII case; the field list stays text and is resolved
  // only when sorting.
  if (FindIndex(name)) throw EDatabaseError("Duplicate index name '" + name + "'");
  if (SplitFieldNames(fieldNames).empty()) throw EDatabaseError("Index '" + name + "' has no fields");
  indexes_.push_back({name, fieldNames});
}

const TClientDataSet::IndexDef* TClientDataSet::FindIndex(std::string_view name) const {
  for (const IndexDef& index : indexes_)
    if (SameTextAscii(index.name, name)) return &index;
  return nullptr;
}

void TClientDataSet::SetIndexName(const std::string& name) {
  if (Active()) {
    // While active the new name must exist, though an empty name selects delivery order; any
    // pending edit is posted first.
    if (!name.empty() && !FindIndex(name)) throw EDatabaseError(Context() + "Index '" + name + "' not found");
    CheckBrowseMode();
  }
  // The current row, not the position, is remembered so the cursor stays on the same record after
  // re-sorting.
  const int row = Active() ? CurrentRow() : -1;
  indexName_ = name;
  if (!Active()) return;
  Sort();
  MoveToRow(row);
}

std::vector<const TField*> TClientDataSet::ResolveFields(std::string_view fieldNames) const {
  std::vector<const TField*> fields;
  for (const std::string& name : SplitFieldNames(fieldNames)) fields.push_back(FieldByName(name));
  return fields;
}

// Delivery order, then stably by the current index's fields.
void TClientDataSet::Sort() {
  // order_ is rebuilt as 0 to n-1 each time, so without an index rows stay in delivery order.
  order_.resize(rows_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
  const IndexDef* index = FindIndex(indexName_);
  if (!index || indexName_.empty()) return;
  const std::vector<const TField*> fields = ResolveFields(index->fieldNames);
  // Stable sort keeps delivery order among equal keys: rows 0:"B", 1:"A", 2:"B" indexed on that
  // field give order 1, 0, 2.
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    for (const TField* field : fields) {
      const auto column = static_cast<std::size_t>(field->Index());
      // Index comparison is case-sensitive and puts blanks first.
      const int order = CompareValues(rows_[static_cast<std::size_t>(a)][column], rows_[static_cast<std::size_t>(b)][column]);
      if (order != 0) return order < 0;
    }
    return false;
  });
}

// ---- the cursor ----

int TClientDataSet::CurrentRow() const {
  // -1 when there is no current record; otherwise the row index stored at this position.
  return position_ < 0 ? -1 : order_[static_cast<std::size_t>(position_)];
}

void TClientDataSet::MoveToRow(int row) {
  const auto it = std::find(order_.begin(), order_.end(), row);
  // A row no longer in order_ sends the cursor to the first record, or to none when there are no
  // records.
  if (it != order_.end()) SetCursor(static_cast<int>(it - order_.begin()), false, false);
  else SetCursor(order_.empty() ? -1 : 0, true, order_.empty());
  DataEvent(nullptr);
}

void TClientDataSet::SetCursor(int position, bool bof, bool eof) {
  position_ = position;
  bof_ = bof;
  eof_ = eof;
}

void TClientDataSet::First() {
  CheckBrowseMode();
  SetCursor(order_.empty() ? -1 : 0, true, order_.empty());
  DataEvent(nullptr);
}

void TClientDataSet::Last() {
  CheckBrowseMode();
  // bof is set only when there are no records; eof is always set.
  SetCursor(RecordCount() - 1, order_.empty(), true);
  DataEvent(nullptr);
}

void TClientDataSet::Next() {
  CheckBrowseMode();
  // Moving past the last record only sets eof; the position stays and DataEvent is not called.
  if (position_ + 1 >= RecordCount()) {
    eof_ = true;
    return;
  }
  SetCursor(position_ + 1, false, false);
  DataEvent(nullptr);
}

void TClientDataSet::Prior() {
  CheckBrowseMode();
  // Moving before the first record only sets bof, leaving the position unchanged.
  if (position_ <= 0) {
    bof_ = true;
    return;
  }
  SetCursor(position_ - 1, false, false);
  DataEvent(nullptr);
}

void TClientDataSet::AppendRecord(const std::vector<Variant>& values) {
  CheckBrowseMode();
  Row row(static_cast<std::size_t>(Fields().Count()), Variant::Null());
  // Values match fields by position; missing ones stay Null and extra ones are ignored.
  for (std::size_t i = 0; i < row.size() && i < values.size(); ++i)
    row[i] = ConvertTo(values[i], Fields()[static_cast<int>(i)]->DataType());
  rows_.push_back(std::move(row));
  Sort();
  // After sorting the new row may sit anywhere in order_, so the cursor is moved by its row index,
  // the last in rows_.
  MoveToRow(static_cast<int>(rows_.size()) - 1);
}

// ---- searching ----

bool TClientDataSet::Locate(const std::string& fieldNames, const Variant& key, TLocateOptions options) {
  CheckBrowseMode();
  const std::vector<const TField*> fields = ResolveFields(fieldNames);
  std::vector<Variant> values = KeyValues(key);
  // The key needs exactly one value per field: "Name;City" takes a two-element array.
  if (fields.empty() || values.size() != fields.size())
    throw EDatabaseError(Context() + "The key does not match the fields '" + fieldNames + "'");
  // Key values take the fields' types first so they compare the way stored values do.
  for (std::size_t i = 0; i < fields.size(); ++i) values[i] = ConvertTo(values[i], fields[i]->DataType());
  // Scans in the current index order and stops at the first match; with no match the cursor does
  // not move.
  for (int position = 0; position < RecordCount(); ++position) {
    const Row& row = rows_[static_cast<std::size_t>(order_[static_cast<std::size_t>(position)])];
    bool match = true;
    for (std::size_t i = 0; match && i < fields.size(); ++i)
      match = MatchesKey(row[static_cast<std::size_t>(fields[i]->Index())], values[i], options);
    if (!match) continue;
    SetCursor(position, false, false);
    DataEvent(nullptr);
    return true;
  }
  return false;
}

bool TClientDataSet::FindKey(const Variant& key) {
  const IndexDef* index = indexName_.empty() ? nullptr : FindIndex(indexName_);
  if (!index) throw EDatabaseError(Context() + "No index currently active");
  std::vector<std::string> names = SplitFieldNames(index->fieldNames);
  const std::size_t count = KeyValues(key).size();
  if (count > names.size()) throw EDatabaseError(Context() + "The key has more values than the index fields");
  std::string leading;
  // One leading index field per key value: with index fields "Last;First" and a single value, only
  // "Last" is searched.
  for (std::size_t i = 0; i < count; ++i) leading += (i ? ";" : "") + names[i];
  return Locate(leading, key);
}

// ---- editing ----

void TClientDataSet::Edit() {
  CheckActive();
  // A second Edit keeps the changes already made.
  if (editing_) return;
  if (position_ < 0) throw EDatabaseError(Context() + "Cannot edit: no current record");
  // The buffer is a copy, so reads during editing see the pending values and Cancel discards them.
  editBuffer_ = rows_[static_cast<std::size_t>(CurrentRow())];
  editing_ = true;
}

void TClientDataSet::Post() {
  CheckActive();
  if (!editing_) return;
  const int row = CurrentRow();
  // The row index is taken before re-sorting, which may change the position, so the cursor follows
  // the row.
  rows_[static_cast<std::size_t>(row)] = std::move(editBuffer_);
  editBuffer_.clear();
  editing_ = false;
  Sort();
  MoveToRow(row);
}

void TClientDataSet::Cancel() {
  if (!editing_) return;
  editBuffer_.clear();
  editing_ = false;
  DataEvent(nullptr);
}

void TClientDataSet::CheckBrowseMode() {
  CheckActive();
  // Browsing and searching post a pending edit rather than lose it.
  Post();
}

Variant TClientDataSet::GetFieldValue(const TField& field) const {
  if (position_ < 0) return Variant::Null();
  // While editing, reads come from the buffer.
  const Row& row = editing_ ? editBuffer_ : rows_[static_cast<std::size_t>(CurrentRow())];
  const auto column = static_cast<std::size_t>(field.Index());
  // A field added after rows were loaded has no cell and reads as Null.
  return column < row.size() ? row[column] : Variant::Null();
}

void TClientDataSet::SetFieldValue(const TField& field, const Variant& value) {
  if (!editing_) throw EDatabaseError(Context() + "Dataset not in edit mode");
  const auto column = static_cast<std::size_t>(field.Index());
  // The buffer grows with Null cells to reach a field index beyond its size.
  if (column >= editBuffer_.size()) editBuffer_.resize(column + 1, Variant::Null());
  editBuffer_[column] = value;
}

}  // namespace qv
