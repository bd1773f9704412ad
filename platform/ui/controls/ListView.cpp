/*
 * Implements a list control that shows items as icons or as rows with columns, plus the item and
 * column collections it owns and the storage for its items. Items live in an implicit treap: each
 * TListItem is a node with child, parent, subtree-size and random-priority fields. Position
 * lookup, insertion and removal therefore take expected logarithmic time, and an item's index is
 * computed from subtree sizes rather than stored. Items and columns hold a reference to the view
 * and report most edits through ContentChanged, which drops cached text widths and either repaints
 * at once or, inside a BeginUpdate/EndUpdate bracket, marks a pending change. Item edits pass
 * through OnChanging, which may veto, and OnChange; under an active sort, an item whose key
 * changes is moved to its sorted place.
 */
#include "platform/ui/controls/ListView.h"

#include <cstdlib>
#include <mutex>
#include <new>

#include <algorithm>

#include "platform/core/Exception.h"
#include "platform/core/LocaleText.h"
#include "platform/ui/controls/Menus.h"

namespace qv {

namespace {

constexpr int kCellMargin = 6;      // space each side of a column's text
constexpr int kHeaderLeading = 4;   // space above and below a header caption
constexpr int kRowLeading = 2;      // space above and below a row's text
constexpr int kIconCellWidth = 75;  // an icon with its caption below
constexpr int kIconSize = 32;

// Returned by reference from ColumnText for absent columns, so the reference stays valid after the
// call.
const std::string kNoText;

// By caption in the user's locale without regard to case first, then exactly.
int CompareCaptions(const std::string& a, const std::string& b) {
  // A nonzero locale result is returned unchanged; only captions the locale ranks equal fall
  // through to the exact comparison, whose result is reduced to -1, 0 or 1.
  if (const int order = LocaleCompareText(a, b)) return order;
  const int exact = a.compare(b);
  return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

std::string RangeMessage(int index) { return "List index out of bounds (" + std::to_string(index) + ")"; }

}  // namespace

const TEnumType& ViewStyleType() {
  // Function-local statics are initialised once on first use, even with concurrent callers.
  static const TEnumType type("TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"});
  return type;
}

const TEnumType& SortTypeType() {
  static const TEnumType type("TSortType", {"stNone", "stData", "stText", "stBoth"});
  return type;
}

// ---- TListColumn ----

const TClass& TListColumn::StaticClass() {
  // Width is published through WidthType, the stored setting including its special values, not
  // through Width, which reports the laid-out pixel width.
  static const TClass cls =
      ClassBuilder<TListColumn>("TListColumn", &TPersistent::StaticClass())
          .String("Caption", &TListColumn::Caption, &TListColumn::SetCaption)
          .Integer("Width", &TListColumn::WidthType, &TListColumn::SetWidth)
          .Enumeration("Alignment", AlignmentType(), &TListColumn::Alignment, &TListColumn::SetAlignment)
          .Boolean("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize);
  return cls;
}

// A column caption affects only header-fitted widths, which ColumnWidths recomputes on every call,
// so the cached content widths stay valid and false is passed.
void TListColumn::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  view_.ContentChanged(false);
}

// Effective width after layout, so it follows auto-sizing and the client width; each call
// recomputes the widths of all columns.
int TListColumn::Width() const { return view_.ColumnWidths()[static_cast<std::size_t>(Index())]; }

void TListColumn::SetWidth(int width) {
  // Any setting below ColumnHeaderWidth is raised to it. Settings of zero or more are pixel
  // widths, while ColumnTextWidth and ColumnHeaderWidth ask ColumnWidths to fit the widest cell
  // text or the caption.
  width = std::max(width, ColumnHeaderWidth);
  if (width == width_) return;
  width_ = width;
  view_.ContentChanged(false);
}

void TListColumn::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  view_.ContentChanged(false);
}

void TListColumn::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  view_.ContentChanged(false);
}

// Linear search of the owning view's columns; -1 if the column is not found there.
int TListColumn::Index() const { return view_.Columns().IndexOf(this); }

// ---- TListColumns ----

const TClass& TListColumns::StaticClass() {
  static const TClass cls = ClassBuilder<TListColumns>("TListColumns", &TPersistent::StaticClass())
                                .Integer("Count", &TListColumns::Count);
  return cls;
}

TListColumn* TListColumns::operator[](int index) const {
  // Same bounds check and message as TListItems: throws ERangeError for index < 0 or index >=
  // Count.
  if (index < 0 || index >= Count()) throw ERangeError(RangeMessage(index));
  return columns_[static_cast<std::size_t>(index)].get();
}

TListColumn* TListColumns::Add() {
  // Adding or removing columns changes how many content widths are cached, so true is passed to
  // make ContentWidths rebuild its vector.
  columns_.push_back(std::unique_ptr<TListColumn>(new TListColumn(view_)));
  view_.ContentChanged(true);
  return columns_.back().get();
}

void TListColumns::Delete(int index) {
  (*this)[index];
  columns_.erase(columns_.begin() + index);
  view_.ContentChanged(true);
}

void TListColumns::Clear() {
  // Clearing an empty list sends no notification.
  if (columns_.empty()) return;
  columns_.clear();
  view_.ContentChanged(true);
}

int TListColumns::IndexOf(const TListColumn* column) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].get() == column) return static_cast<int>(i);
  return -1;
}

// ---- TListItem ----

const TClass& TListItem::StaticClass() {
  // SubItems is published read-only, through a getter with no setter.
  static const TClass cls =
      ClassBuilder<TListItem>("TListItem", &TPersistent::StaticClass())
          .String("Caption", &TListItem::Caption, &TListItem::SetCaption)
          .Integer("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex)
          .Boolean("Selected", &TListItem::Selected, &TListItem::SetSelected)
          .Object("SubItems", TStrings::StaticClass(), [](const TListItem& item) { return &item.SubItems(); });
  return cls;
}

namespace {

// Fixed-size, cache-line aligned cells carved from large blocks and reused
// through a free list. Blocks are kept for the life of the process.
class CellPool {
 public:
  // Every request gets a whole cell, and a request larger than one cell, such as one for a bigger
  // derived type, throws bad_alloc. Freed cells are reused last-in-first-out before the current
  // block is carved any further.
  void* Take(std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (size > kCellSize) throw std::bad_alloc();
    if (freeCells_) {
      Cell* cell = freeCells_;
      freeCells_ = cell->next;
      return cell;
    }
    // next_ and end_ start out null and equal, so the first call allocates the first block.
    if (next_ == end_) NewBlock();
    void* cell = next_;
    next_ += kCellSize;
    return cell;
  }
  // Null is ignored, as operator delete must allow. The freed cell's first bytes are reused as the
  // free-list link.
  void Give(void* cell) {
    if (!cell) return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto* free = static_cast<Cell*>(cell);
    free->next = freeCells_;
    freeCells_ = free;
  }

 private:
  struct Cell {
    Cell* next;
  };
  // Item size rounded up to a multiple of 64: a 150-byte item gets 192-byte cells. Blocks start
  // 64-aligned and each cell is a multiple of 64 bytes, so every cell stays 64-aligned.
  static constexpr std::size_t kCellSize = (sizeof(TListItem) + 63) / 64 * 64;
  // 1024 cells per block, which keeps the size a multiple of 64 as aligned_alloc requires for
  // 64-byte alignment.
  static constexpr std::size_t kBlockSize = kCellSize * 1024;

  void NewBlock() {
    void* block = std::aligned_alloc(64, kBlockSize);
    if (!block) throw std::bad_alloc();
    next_ = static_cast<char*>(block);
    end_ = next_ + kBlockSize;
  }

  std::mutex mutex_;
  Cell* freeCells_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
};

CellPool& ItemCells() {
  static CellPool* pool = new CellPool;  // never destroyed: items may outlive static objects
  return *pool;
}

}  // namespace

// All four forms share the pool; the aligned forms ignore the requested alignment and rely on
// cells being 64-aligned.
void* TListItem::operator new(std::size_t size) { return ItemCells().Take(size); }
void* TListItem::operator new(std::size_t size, std::align_val_t) { return ItemCells().Take(size); }
void TListItem::operator delete(void* cell) noexcept { ItemCells().Give(cell); }
void TListItem::operator delete(void* cell, std::align_val_t) noexcept { ItemCells().Give(cell); }

// The priority is drawn before the item is linked, and subitem edits are routed to
// SubItemsChanged.
TListItem::TListItem(TListItems& owner) : priority_(owner.NextPriority()), owner_(owner) {
  subItems_.OnChange = MethodOf<&TListItem::SubItemsChanged>(this);
}

TListView& TListItem::ListView() const { return owner_.Owner(); }

// Column 0 is the caption and column n is the (n-1)th subitem; negative or past-the-end columns
// give the shared empty string.
const std::string& TListItem::ColumnText(int column) const {
  if (column == 0) return caption_;
  return column > 0 && column <= subItems_.Count() ? subItems_[column - 1] : kNoText;
}

// Order of steps: OnChanging may veto, then the text is stored, widths are invalidated, and
// OnChange fires while the item is still at its old position. Only then is the item moved, if
// captions are a sort key.
void TListItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  TListView& view = ListView();
  if (!view.CanChange(this, ctText)) return;
  caption_ = caption;
  view.ContentChanged(true);
  view.Change(this, ctText);
  view.ItemSortKeyChanged(this, true);
}

// Data has no veto and triggers no repaint of its own; it matters only as a sort key, through
// ItemSortKeyChanged.
void TListItem::SetData(void* data) {
  if (data == data_) return;
  data_ = data;
  ListView().ItemSortKeyChanged(this, false);
}

void TListItem::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  TListView& view = ListView();
  if (!view.CanChange(this, ctImage)) return;
  imageIndex_ = index;
  // false is passed because images do not affect the cached text widths.
  view.ContentChanged(false);
  view.Change(this, ctImage);
}

// Goes through the view so that single-select, vetoes and selection events all apply.
void TListItem::SetSelected(bool selected) { ListView().ItemSelecting(this, selected); }

bool TListItem::Focused() const { return ListView().ItemFocused() == this; }

// Clearing focus affects the view only when this item holds it; unfocusing any other item does
// nothing.
void TListItem::SetFocused(bool focused) {
  if (focused) ListView().SetItemFocused(this);
  else if (Focused()) ListView().SetItemFocused(nullptr);
}

// In-order position from subtree sizes: start with the left subtree's size, then for each ancestor
// reached from its right child add that ancestor's left size plus one. Example: a node with 1 item
// on its left, which is the right child of a root holding 3 items on its left, has index 1 + 3 + 1
// = 5.
int TListItem::Index() const {
  int index = TListItems::SizeOf(left_);
  for (const TListItem* node = this; node->up_; node = node->up_)
    if (node == node->up_->right_) index += TListItems::SizeOf(node->up_->left_) + 1;
  return index;
}

void TListItem::Delete() { owner_.Remove(this); }

// Only starts editing; the new text arrives later through TListView::EndEdit.
bool TListItem::EditCaption() { return ListView().EditCaption(this); }

// true is passed because subitem texts feed the cached column widths.
void TListItem::SubItemsChanged(TObject*) { ListView().ContentChanged(true); }

// ---- TListItems ----

const TClass& TListItems::StaticClass() {
  static const TClass cls = ClassBuilder<TListItems>("TListItems", &TPersistent::StaticClass())
                                .Integer("Count", &TListItems::Count);
  return cls;
}

TListItems::~TListItems() {
  // Frees every node directly, without ItemGoing, so no deletion events or view cleanup happen
  // here.
  for (TListItem* item : InOrder()) delete item;
}

// Copies caption, subitems, image index and data; selection and focus are not copied, and
// OnChanging can still veto the image index. Other source types go to the base Assign, and
// assigning a list to itself is a no-op that keeps the items.
void TListItems::Assign(const TPersistent& source) {
  const auto* items = dynamic_cast<const TListItems*>(&source);
  if (!items) return TPersistent::Assign(source);
  if (items == this) return;
  Clear();
  for (const TListItem* from : *items) {
    TListItem* item = AddItem(from->Caption(), from->SubItems().ToVector());
    item->SetImageIndex(from->ImageIndex());
    item->SetData(from->Data());
  }
}

TListItem* TListItems::operator[](int index) const {
  if (index < 0 || index >= Count()) throw ERangeError(RangeMessage(index));
  // NodeAt is unchecked and returns null out of range, so this check is what makes the operator
  // throw.
  return NodeAt(index);
}

TListItem* TListItems::Add() { return Place(std::unique_ptr<TListItem>(new TListItem(*this)), Count()); }

TListItem* TListItems::AddItem(const std::string& caption, const std::vector<std::string>& subItems) {
  // Caption and subitems are set directly on the unlinked node, skipping OnChanging and sort
  // moves. Place thus sees the final caption and puts the item in its sorted place once, and a
  // single OnChange(ctText) follows.
  auto item = std::unique_ptr<TListItem>(new TListItem(*this));
  item->caption_ = caption;
  item->subItems_.BeginUpdate();
  for (const std::string& text : subItems) item->subItems_.Add(text);
  item->subItems_.EndUpdate();
  TListItem* placed = Place(std::move(item), Count());
  view_.Change(placed, ctText);
  return placed;
}

TListItem* TListItems::Insert(int index) {
  // Count itself is a valid index and appends. When the view keeps a sort order, Place ignores the
  // index.
  if (index < 0 || index > Count()) throw ERangeError(RangeMessage(index));
  return Place(std::unique_ptr<TListItem>(new TListItem(*this)), index);
}

TListItem* TListItems::Place(std::unique_ptr<TListItem> item, int index) {
  TListItem* node = item.release();
  // While a sort order is kept, new items go to their sorted place regardless of the requested
  // index.
  if (view_.KeepsSortedBy(true) || view_.KeepsSortedBy(false))
    LinkSorted(node);
  else
    Link(node, index);
  view_.ContentChanged(true);
  return node;
}

void TListItems::Delete(int index) { Remove((*this)[index]); }

void TListItems::Remove(TListItem* item) {
  // Handlers are notified before unlinking, so they still see the item at its index and with its
  // selection; the node is freed only after it has left the tree.
  view_.ItemGoing(item);
  Unlink(item);
  delete item;
  view_.ContentChanged(true);
}

void TListItems::Clear() {
  if (!root_) return;
  // All items are announced while the tree is still whole. root_ is then dropped so nothing walks
  // the nodes being freed; the snapshot is what lets the loop reach them afterwards.
  const std::vector<TListItem*> items = InOrder();
  for (TListItem* item : items) view_.ItemGoing(item);
  root_ = nullptr;
  for (TListItem* item : items) delete item;
  view_.ContentChanged(true);
}

int TListItems::IndexOf(const TListItem* item) const { return item && &item->owner_ == this ? item->Index() : -1; }

// The count is kept on the view so ContentChanged can check it; brackets may nest.
void TListItems::BeginUpdate() { ++view_.updating_; }

void TListItems::EndUpdate() {
  // An unmatched EndUpdate is ignored. Only the outermost EndUpdate reports a deferred change, and
  // only once; false suffices because text changes already dropped the widths when they happened.
  if (view_.updating_ == 0 || --view_.updating_ > 0 || !view_.changedWhileUpdating_) return;
  view_.changedWhileUpdating_ = false;
  view_.ContentChanged(false);
}

TListItem* TListItems::First() const {
  TListItem* node = root_;
  while (node && node->left_) node = node->left_;
  return node;
}

// In-order predecessor: the rightmost node of the left subtree, otherwise the first ancestor
// reached from its right side; null before the first item. Next mirrors this.
TListItem* TListItems::Prev(const TListItem* item) {
  if (item->left_) {
    TListItem* node = item->left_;
    while (node->right_) node = node->right_;
    return node;
  }
  while (item->up_ && item == item->up_->left_) item = item->up_;
  return item->up_;
}

TListItem* TListItems::Next(const TListItem* item) {
  if (item->right_) {
    TListItem* node = item->right_;
    while (node->left_) node = node->left_;
    return node;
  }
  while (item->up_ && item == item->up_->right_) item = item->up_;
  return item->up_;
}

// A snapshot, so callers can delete or relink items while walking it.
std::vector<TListItem*> TListItems::InOrder() const {
  std::vector<TListItem*> order;
  order.reserve(static_cast<std::size_t>(Count()));
  for (TListItem* item : *this) order.push_back(item);
  return order;
}

// A 32-bit xorshift step with shifts 13, 17 and 5 supplies the treap priorities.
std::uint32_t TListItems::NextPriority() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_;
}

// The children's up_ pointers are repaired here because Merge and Split move subtrees; the node's
// own up_ is left to the caller.
void TListItems::Update(TListItem* node) {
  node->size_ = 1 + SizeOf(node->left_) + SizeOf(node->right_);
  if (node->left_) node->left_->up_ = node;
  if (node->right_) node->right_->up_ = node;
}

// Joins two treaps in which every item of a precedes every item of b. The higher priority becomes
// the root, so the tree stays a max-heap on priorities; on a tie b wins.
TListItem* TListItems::Merge(TListItem* a, TListItem* b) {
  if (!a) return b;
  if (!b) return a;
  if (a->priority_ > b->priority_) {
    a->right_ = Merge(a->right_, b);
    Update(a);
    return a;
  }
  b->left_ = Merge(a, b->left_);
  Update(b);
  return b;
}

// Puts the first count items, in order, into first and the rest into rest. Example: with 2 items
// in the left subtree and count 4, the node and its left subtree go to first, and the right
// subtree is split at 4 - 2 - 1 = 1.
void TListItems::Split(TListItem* node, int count, TListItem*& first, TListItem*& rest) {
  if (!node) {
    first = rest = nullptr;
    return;
  }
  if (SizeOf(node->left_) < count) {
    Split(node->right_, count - SizeOf(node->left_) - 1, node->right_, rest);
    Update(node);
    first = node;
  } else {
    Split(node->left_, count, first, node->left_);
    Update(node);
    rest = node;
  }
}

// Unchecked descent by subtree sizes; returns null when the index is out of range.
TListItem* TListItems::NodeAt(int index) const {
  TListItem* node = root_;
  while (node) {
    const int left = SizeOf(node->left_);
    if (index == left) return node;
    if (index < left) {
      node = node->left_;
    } else {
      index -= left + 1;
      node = node->right_;
    }
  }
  return nullptr;
}

void TListItems::Link(TListItem* item, int index) {
  // Down from the root while the nodes outrank the new item, counting it in
  // on the way; where it outranks the subtree, that subtree is split around
  // it. One walk instead of a split and two merges of the whole tree.
  item->left_ = item->right_ = item->up_ = nullptr;
  TListItem** slot = &root_;
  TListItem* parent = nullptr;
  // Nodes with equal priority stay above the new item. Each node passed gains one descendant, so
  // sizes are raised on the way down. Example: index 5 at a node with 3 items on its left goes
  // right with index 5 - 4 = 1.
  while (*slot && (*slot)->priority_ >= item->priority_) {
    TListItem* node = *slot;
    ++node->size_;
    parent = node;
    const int left = SizeOf(node->left_);
    if (index <= left) {
      slot = &node->left_;
    } else {
      index -= left + 1;
      slot = &node->right_;
    }
  }
  // No node below slot outranks the item, so splitting that subtree at the remaining index gives
  // the item's two children.
  Split(*slot, index, item->left_, item->right_);
  Update(item);
  item->up_ = parent;
  *slot = item;
}

void TListItems::LinkSorted(TListItem* item) {
  // As Link, but finding the place by comparing instead of counting, so the
  // walk reads no subtree sizes of nodes it does not visit.
  item->left_ = item->right_ = item->up_ = nullptr;
  TListItem** slot = &root_;
  TListItem* parent = nullptr;
  while (*slot && (*slot)->priority_ >= item->priority_) {
    TListItem* node = *slot;
    // Both children start loading while this node is compared: the walk
    // then waits for memory about once per level instead of twice.
    __builtin_prefetch(node->left_);
    __builtin_prefetch(node->right_);
    ++node->size_;
    parent = node;
    // An item that ties with a node does not compare less, so it goes right: a new or moved item
    // lands after the items it ties with.
    slot = view_.CompareItems(item, node, 0) < 0 ? &node->left_ : &node->right_;
  }
  SplitSorted(*slot, item, item->left_, item->right_);
  Update(item);
  item->up_ = parent;
  *slot = item;
}

// Like Split, but the boundary is where CompareItems places item: nodes that item sorts before go
// to rest, the others to first. This must match the rule LinkSorted uses on its way down.
void TListItems::SplitSorted(TListItem* node, TListItem* item, TListItem*& first, TListItem*& rest) {
  if (!node) {
    first = rest = nullptr;
    return;
  }
  if (view_.CompareItems(item, node, 0) < 0) {
    SplitSorted(node->left_, item, first, node->left_);
    Update(node);
    rest = node;
  } else {
    SplitSorted(node->right_, item, node->right_, rest);
    Update(node);
    first = node;
  }
}

void TListItems::Unlink(TListItem* item) {
  TListItem* parent = item->up_;
  // The merged children take the item's place; then the sizes of all ancestors up to the root drop
  // by one.
  TListItem* merged = Merge(item->left_, item->right_);
  if (merged) merged->up_ = parent;
  if (!parent) {
    root_ = merged;
  } else {
    (parent->left_ == item ? parent->left_ : parent->right_) = merged;
    for (TListItem* node = parent; node; node = node->up_) node->size_ = 1 + SizeOf(node->left_) + SizeOf(node->right_);
  }
  // Reset so the item can be linked again as a fresh single node, as ItemSortKeyChanged does.
  item->left_ = item->right_ = item->up_ = nullptr;
  item->size_ = 1;
}

void TListItems::Rebuild(const std::vector<TListItem*>& order) {
  // A Cartesian tree on the priorities, built with a stack of the right spine.
  std::vector<TListItem*> spine;
  // Each item pops the spine nodes it outranks. The last one popped becomes its left child, and
  // the item becomes the right child of the node left on top, so the in-order sequence equals
  // order. Ties stay on the spine.
  for (TListItem* item : order) {
    item->left_ = item->right_ = item->up_ = nullptr;
    TListItem* last = nullptr;
    while (!spine.empty() && spine.back()->priority_ < item->priority_) {
      last = spine.back();
      spine.pop_back();
    }
    item->left_ = last;
    if (!spine.empty()) spine.back()->right_ = item;
    spine.push_back(item);
  }
  // The bottom of the spine holds the highest priority and is the root; an empty order gives an
  // empty tree.
  root_ = spine.empty() ? nullptr : spine.front();
  // Post-order without recursion: children before their parent.
  std::vector<TListItem*> stack, post;
  if (root_) stack.push_back(root_);
  while (!stack.empty()) {
    TListItem* node = stack.back();
    stack.pop_back();
    post.push_back(node);
    if (node->left_) stack.push_back(node->left_);
    if (node->right_) stack.push_back(node->right_);
  }
  // Reversed, the visit order lists every child before its parent, so each Update sees finished
  // child sizes.
  for (auto it = post.rbegin(); it != post.rend(); ++it) Update(*it);
  if (root_) root_->up_ = nullptr;
}

// ---- TListView ----

const TClass& TListView::StaticClass() {
  static const TClass cls =
      ClassBuilder<TListView>("TListView", &TWinControl::StaticClass())
          .Enumeration("ViewStyle", ViewStyleType(), &TListView::ViewStyle, &TListView::SetViewStyle)
          .Enumeration("SortType", SortTypeType(), &TListView::SortType, &TListView::SetSortType)
          .Boolean("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect)
          .Boolean("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect)
          .Boolean("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly)
          .Boolean("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection)
          .Boolean("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders)
          .Boolean("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick)
          .Object("Items", TListItems::StaticClass(), [](const TListView& v) { return &v.Items(); })
          .Object("Columns", TListColumns::StaticClass(), [](const TListView& v) { return &v.Columns(); })
          .Object("SmallImages", TObject::StaticClass(), &TListView::SmallImages, &TListView::SetSmallImages)
          .Object("LargeImages", TObject::StaticClass(), &TListView::LargeImages, &TListView::SetLargeImages)
          .Object("PopupMenu", TPopupMenu::StaticClass(), &TListView::PopupMenu, &TListView::SetPopupMenu)
          .Event("OnChange", &TListView::OnChange)
          .Event("OnChanging", &TListView::OnChanging)
          .Event("OnSelectItem", &TListView::OnSelectItem)
          .Event("OnColumnClick", &TListView::OnColumnClick)
          .Event("OnEditing", &TListView::OnEditing)
          .Event("OnEdited", &TListView::OnEdited)
          .Event("OnCompare", &TListView::OnCompare)
          .Event("OnDeletion", &TListView::OnDeletion);
  return cls;
}

// The item and column collections keep a reference to this view.
TListView::TListView(TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<TListItems>(*this)),
      columns_(std::make_unique<TListColumns>(*this)) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 250, 150);
}

TListView::~TListView() = default;

// texts says whether displayed text changed, and only then are the cached column widths dropped.
// Inside an update bracket the repaint request is deferred to EndUpdate.
void TListView::ContentChanged(bool texts) {
  if (texts) {
    contentWidthsValid_ = false;
    TextsChanged();
  }
  if (updating_ > 0) changedWhileUpdating_ = true;
  else Changed(ControlChange::Content);
}

void TListView::SetViewStyle(TViewStyle style) {
  if (style == viewStyle_) return;
  viewStyle_ = style;
  ContentChanged(false);
}

void TListView::SetMultiSelect(bool multiSelect) {
  if (multiSelect == multiSelect_) return;
  multiSelect_ = multiSelect;
  // Leaving multi-select keeps only the selected item with the lowest index.
  if (!multiSelect_ && selected_.size() > 1) DeselectAllBut(Selected());
}

void TListView::SetRowSelect(bool rowSelect) {
  if (rowSelect == rowSelect_) return;
  rowSelect_ = rowSelect;
  ContentChanged(false);
}

void TListView::SetHideSelection(bool hide) {
  if (hide == hideSelection_) return;
  hideSelection_ = hide;
  ContentChanged(false);
}

void TListView::SetShowColumnHeaders(bool show) {
  if (show == showColumnHeaders_) return;
  showColumnHeaders_ = show;
  ContentChanged(false);
}

void TListView::SetSmallImages(TObject* images) {
  if (images == smallImages_) return;
  smallImages_ = images;
  ContentChanged(false);
}

void TListView::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  // A free notification lets Notification clear popupMenu_ when the menu is destroyed; the
  // registration on the menu being replaced is removed first.
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = menu;
  if (menu) menu->FreeNotification(this);
}

void TListView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

void TListView::SetLargeImages(TObject* images) {
  if (images == largeImages_) return;
  largeImages_ = images;
  ContentChanged(false);
}

void TListView::FontChanged() {
  TWinControl::FontChanged();
  // The cached widths were measured with the old font.
  contentWidthsValid_ = false;
}

// ---- change notifications ----

bool TListView::CanChange(TListItem* item, TItemChange change) {
  // OnChanging may set allow to false to veto the change.
  bool allow = true;
  OnChanging(this, item, change, allow);
  return allow;
}

void TListView::Change(TListItem* item, TItemChange change) { OnChange(this, item, change); }

void TListView::ItemGoing(TListItem* item) {
  // Delete runs first, while the item's selection, focus and edit state are intact. Every pointer
  // the view holds to the item is then dropped so none dangles after the node is freed.
  Delete(item);
  selected_.erase(item);
  if (itemFocused_ == item) itemFocused_ = nullptr;
  if (editing_ == item) editing_ = nullptr;
}

// ---- sorting ----

void TListView::SetSortType(TSortType type) {
  if (type == sortType_) return;
  sortType_ = type;
  // The order counts as kept again only once CustomSort sets sortedByType_.
  sortedByType_ = false;
  if (sortType_ != stNone) AlphaSort();
}

int TListView::CompareItems(TListItem* item1, TListItem* item2, std::intptr_t data) {
  // data reaches only OnCompare; without OnCompare, items are compared by caption for either sort
  // key.
  if (!OnCompare) return CompareCaptions(item1->Caption(), item2->Caption());
  int compare = 0;
  OnCompare(this, item1, item2, data, compare);
  return compare;
}

bool TListView::CustomSort(const TLVCompare& compare, std::intptr_t data) {
  // Sorts a snapshot stably, so ties keep their order, then rebuilds the tree in the new order
  // with the old priorities. Only a sort with no compare function, under a sort type other than
  // stNone, marks the order as kept; a custom order is not maintained on later edits.
  std::vector<TListItem*> order = items_->InOrder();
  if (compare)
    std::stable_sort(order.begin(), order.end(), [&](TListItem* a, TListItem* b) { return compare(a, b, data) < 0; });
  else
    std::stable_sort(order.begin(), order.end(),
                     [&](TListItem* a, TListItem* b) { return CompareItems(a, b, data) < 0; });
  items_->Rebuild(order);
  sortedByType_ = !compare && sortType_ != stNone;
  ContentChanged(false);
  return true;
}

// True only while the order from the last built-in sort is in force and the sort type uses that
// key; stBoth uses both keys.
bool TListView::KeepsSortedBy(bool textKey) const {
  if (!sortedByType_) return false;
  return sortType_ == stBoth || sortType_ == (textKey ? stText : stData);
}

void TListView::ItemSortKeyChanged(TListItem* item, bool textKey) {
  // Example: under stText, SetData returns here, while under stBoth both keys move the item. If
  // the order is not currently kept, a full sort restores it; otherwise only this item is moved.
  if (sortType_ != stBoth && sortType_ != (textKey ? stText : stData)) return;
  if (!sortedByType_) {
    AlphaSort();
    return;
  }
  items_->Unlink(item);
  items_->LinkSorted(item);
  ContentChanged(false);
}

// ---- selection and focus ----

void TListView::ItemSelecting(TListItem* item, bool selected) {
  // Under single-select the other items are deselected before OnChanging is asked about this one.
  // After that come the state, the selected_ set, the repaint, OnChange and OnSelectItem, in that
  // order.
  if (item->selected_ == selected) return;
  if (selected && !multiSelect_) DeselectAllBut(item);
  if (!CanChange(item, ctState)) return;
  item->selected_ = selected;
  if (selected) selected_.insert(item);
  else selected_.erase(item);
  ContentChanged(false);
  Change(item, ctState);
  OnSelectItem(this, item, selected);
}

TListItem* TListView::Selected() const {
  // selected_ is scanned for the lowest index; null when nothing is selected.
  TListItem* first = nullptr;
  int firstIndex = 0;
  for (TListItem* item : selected_) {
    const int index = item->Index();
    if (!first || index < firstIndex) first = item, firstIndex = index;
  }
  return first;
}

void TListView::SetSelected(TListItem* item) {
  ClearSelection();
  if (item) item->SetSelected(true);
}

void TListView::ClearSelection() { DeselectAllBut(nullptr); }

void TListView::DeselectAllBut(TListItem* keep) {
  // In position order, so that the events come in the order the user sees the items.
  std::vector<TListItem*> items(selected_.begin(), selected_.end());
  std::sort(items.begin(), items.end(), [](TListItem* a, TListItem* b) { return a->Index() < b->Index(); });
  for (TListItem* item : items)
    if (item != keep) ItemSelecting(item, false);
}

int TListView::ItemIndex() const {
  const TListItem* item = Selected();
  return item ? item->Index() : -1;
}

void TListView::SetItemIndex(int index) {
  // An out-of-range index clears the selection instead of throwing.
  SetSelected(index >= 0 && index < items_->Count() ? items_->NodeAt(index) : nullptr);
}

void TListView::SetItemFocused(TListItem* item) {
  if (item == itemFocused_) return;
  itemFocused_ = item;
  ContentChanged(false);
}

void TListView::SelectRange(TListItem* from, TListItem* to) {
  // Works in either direction: from index 5 to index 2 selects items 2 to 5. Items outside the
  // range are deselected first, in position order, and the range is then walked with Next rather
  // than repeated NodeAt.
  const int a = from->Index(), b = to->Index();
  const int low = std::min(a, b), high = std::max(a, b);
  std::vector<TListItem*> outside;
  for (TListItem* item : selected_)
    if (const int index = item->Index(); index < low || index > high) outside.push_back(item);
  std::sort(outside.begin(), outside.end(), [](TListItem* x, TListItem* y) { return x->Index() < y->Index(); });
  for (TListItem* item : outside) ItemSelecting(item, false);
  TListItem* item = items_->NodeAt(low);
  for (int index = low; index <= high; ++index, item = TListItems::Next(item)) ItemSelecting(item, true);
}

// ---- in-place edit ----

bool TListView::EditCaption(TListItem* item) {
  // Refuses null, items of another view and read-only views; OnEditing may veto.
  if (!item || &item->ListView() != this || readOnly_) return false;
  bool allow = true;
  OnEditing(this, item, allow);
  if (!allow) return false;
  editing_ = item;
  return true;
}

void TListView::EndEdit(const std::string& text) {
  TListItem* item = editing_;
  if (!item) return;
  // Cleared before the handlers run, so a nested EndEdit does nothing. OnEdited may rewrite the
  // text, and SetCaption can still be vetoed or move the item under a caption sort.
  editing_ = nullptr;
  std::string result = text;
  OnEdited(this, item, result);
  item->SetCaption(result);
}

// ---- layout ----

int TListView::HeaderHeight() const {
  // Only the report style with headers shown has a header band.
  return viewStyle_ == vsReport && showColumnHeaders_ ? TextHeightOf(Font()) + 2 * kHeaderLeading : 0;
}

int TListView::RowHeight() const {
  const int text = TextHeightOf(Font()) + 2 * kRowLeading;
  // Example: a text height of 13 gives 17-pixel rows, or 32 + 17 + 4 = 53 in the icon style.
  return viewStyle_ == vsIcon ? kIconSize + text + 2 * kRowLeading : text;
}

TRect TListView::ItemRect(int index) const {
  if (index < 0 || index >= items_->Count()) return {};
  if (viewStyle_ == vsIcon) {
    // The icon style lays items out in a grid of 75-pixel cells, at least one per row. Example: a
    // client width of 300 gives 4 per row, so index 9 sits at column 1, row 2. Other styles stack
    // full-width rows below the header; out-of-range indices give an empty rect.
    const int perRow = std::max(1, ClientWidth() / kIconCellWidth);
    const int left = index % perRow * kIconCellWidth, top = index / perRow * RowHeight();
    return {left, top, left + kIconCellWidth, top + RowHeight()};
  }
  const int top = HeaderHeight() + index * RowHeight();
  return {0, top, ClientWidth(), top + RowHeight()};
}

TListItem* TListView::GetItemAt(int x, int y) const {
  if (x < 0 || x >= ClientWidth() || y < HeaderHeight()) return nullptr;
  int index = -1;
  if (viewStyle_ == vsIcon) {
    const int perRow = std::max(1, ClientWidth() / kIconCellWidth);
    // Inverse of ItemRect. In the icon style a point in the strip past the last whole cell hits
    // nothing: with a client width of 320, x = 310 gives cell 4, which is not less than 4.
    if (x / kIconCellWidth < perRow) index = y / RowHeight() * perRow + x / kIconCellWidth;
  } else {
    index = (y - HeaderHeight()) / RowHeight();
  }
  return index >= 0 && index < items_->Count() ? items_->NodeAt(index) : nullptr;
}

TListColumn* TListView::ColumnAt(int x, int y) const {
  // Only points in the header band can hit a column; x past the last column's right edge gives
  // null. Example: with widths 100 and 50, x = 120 falls in the second column.
  if (y < 0 || y >= HeaderHeight() || x < 0) return nullptr;
  const std::vector<int> widths = ColumnWidths();
  int right = 0;
  for (std::size_t i = 0; i < widths.size(); ++i)
    if (x < (right += widths[i])) return (*columns_)[static_cast<int>(i)];
  return nullptr;
}

const std::vector<int>& TListView::ContentWidths() const {
  // Widest text of each column over all items, with column 0 taken from the caption. It is rebuilt
  // only after ContentChanged(true) or a font change, at a cost of items times columns text
  // measurements.
  if (contentWidthsValid_) return contentWidths_;
  const int count = columns_->Count();
  contentWidths_.assign(static_cast<std::size_t>(count), 0);
  for (const TListItem* item : *items_)
    for (int column = 0; column < count; ++column) {
      int& widest = contentWidths_[static_cast<std::size_t>(column)];
      widest = std::max(widest, TextWidthOf(Font(), item->ColumnText(column)));
    }
  contentWidthsValid_ = true;
  return contentWidths_;
}

std::vector<int> TListView::ColumnWidths() const {
  const int count = columns_->Count();
  std::vector<int> widths(static_cast<std::size_t>(count), 0);
  int fixed = 0, autoSized = 0;
  for (int i = 0; i < count; ++i) {
    const TListColumn& column = *(*columns_)[i];
    int& width = widths[static_cast<std::size_t>(i)];
    if (column.AutoSize()) {
      ++autoSized;
      continue;
    }
    // A fixed width comes from a pixel setting, the widest cell text or the caption; the last two
    // get a margin on each side.
    if (column.WidthType() >= 0) width = column.WidthType();
    else if (column.WidthType() == ColumnTextWidth) width = ContentWidths()[static_cast<std::size_t>(i)] + 2 * kCellMargin;
    else width = TextWidthOf(Font(), column.Caption()) + 2 * kCellMargin;
    fixed += width;
  }
  // Auto-sized columns share the leftover space equally, rounding down; when there are none, a
  // last header-fitted column is widened by it. Example: client 400 and fixed 250 give two
  // auto-sized columns 75 each.
  const int free = std::max(0, ClientWidth() - fixed);
  if (autoSized > 0) {
    for (int i = 0; i < count; ++i)
      if ((*columns_)[i]->AutoSize()) widths[static_cast<std::size_t>(i)] = free / autoSized;
  } else if (count > 0 && (*columns_)[count - 1]->WidthType() == ColumnHeaderWidth) {
    widths.back() += free;  // the last header-fitted column takes the rest of the row
  }
  return widths;
}

// ---- input ----

void TListView::ClickItem(TListItem* item, TShiftState shift) {
  // A click on empty space clears the selection unless Ctrl is held.
  if (!item) {
    if (!(shift & ssCtrl)) ClearSelection();
    return;
  }
  if (multiSelect_ && (shift & ssCtrl)) {
    item->SetSelected(!item->Selected());
  } else if (multiSelect_ && (shift & ssShift) && itemFocused_) {
    SelectRange(itemFocused_, item);
  } else {
    DeselectAllBut(item);
    item->SetSelected(true);
  }
  SetItemFocused(item);
}

void TListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // A left click in the header band hits a column or nothing; it never reaches item selection.
    if (TListColumn* column = ColumnAt(x, y)) {
      if (columnClick_) ColumnClicked(column);
    } else if (y >= HeaderHeight()) {
      ClickItem(GetItemAt(x, y), shift);
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TListView::MoveFocusBy(int step) {
  const int count = items_->Count();
  if (count == 0) return;
  // With no focused item the move starts from -1, so Down lands on item 0. Shift is passed as
  // none, so a keyboard move selects only the target.
  const int from = itemFocused_ ? itemFocused_->Index() : -1;
  ClickItem(items_->NodeAt(std::clamp(from + step, 0, count - 1)), 0);
}

void TListView::KeyDown(Word& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  const int count = items_->Count();
  switch (key) {
    case VK_UP: MoveFocusBy(-1); break;
    case VK_DOWN: MoveFocusBy(1); break;
    // Steps of count reach the ends from any start once clamped: Home gives from - count <= -1,
    // which clamps to 0.
    case VK_HOME: MoveFocusBy(-count); break;
    case VK_END: MoveFocusBy(count); break;
    // EditCaption rejects a null focused item.
    case VK_F2: EditCaption(itemFocused_); break;
    default: break;
  }
}

}  // namespace qv
