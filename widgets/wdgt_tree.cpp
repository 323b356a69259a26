#include "widgets/wdgt_tree.h"

#include <algorithm>
#include <utility>

#include "widgets/detail/row_cursor.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets {

namespace {

const std::string kNoLabel;

}  // namespace

void Tree::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
  initKeyMap();
}

void Tree::initKeyMap() {
  keyMap = NewKeyMap({
      {KeyRight, [this](KeyEvent&) { return openAtCursor(); }},
      {KeyLeft, [this](KeyEvent&) { return closeOrUp(); }},
      {KeyEnter, [this](KeyEvent&) { return openOrSelect(); }},
  });
  keyMap.AddRune(U' ', [this](KeyEvent&) { return openOrSelect(); });
  detail::BindRowKeys(
      keyMap, [this](std::int64_t step) { return moveCursorBy(step); },
      [this] { return pageRows(); });
}

bool Tree::HandleKey(KeyEvent& ev) { return active && keyMap.Handle(ev); }

Tree::NodeId Tree::AddNode(std::string_view label) {
  const NodeId made = NodeCount();
  Node n;
  n.label = std::string(label);
  n.indexInParent = static_cast<std::int64_t>(roots.size());
  nodes.push_back(std::move(n));
  roots.push_back(made);
  refreshRows();
  rows.push_back(made);  // a top-level node always shows, at the end
  return made;
}

Tree::NodeId Tree::AddNode(NodeId parent, std::string_view label) {
  if (!isNode(parent)) return -1;
  const NodeId made = NodeCount();
  Node n;
  n.label = std::string(label);
  n.parent = parent;
  n.depth = node(parent).depth + 1;
  n.indexInParent = static_cast<std::int64_t>(node(parent).children.size());
  nodes.push_back(std::move(n));
  node(parent).children.push_back(made);
  node(parent).asked = true;  // children given: the lazy function is not asked
  // Shown at once when every ancestor is open.
  bool shown = true;
  for (NodeId up = parent; up >= 0 && shown; up = node(up).parent) shown = node(up).expanded;
  if (shown) {
    refreshRows();  // the cursor's node is read from the rows as they were
    stale = true;
  }
  return made;
}

const std::string& Tree::Label(NodeId n) const { return isNode(n) ? node(n).label : kNoLabel; }

Tree::NodeId Tree::Parent(NodeId n) const { return isNode(n) ? node(n).parent : -1; }

std::vector<Tree::NodeId> Tree::Children(NodeId n) const {
  return isNode(n) ? node(n).children : std::vector<NodeId>();
}

std::vector<std::string> Tree::Path(NodeId n) const {
  std::vector<std::string> path;
  for (NodeId up = isNode(n) ? n : -1; up >= 0; up = node(up).parent)
    path.push_back(node(up).label);
  std::reverse(path.begin(), path.end());
  return path;
}

bool Tree::IsExpanded(NodeId n) const { return isNode(n) && node(n).expanded; }

const std::vector<Tree::NodeId>& Tree::siblings(NodeId n) const {
  return node(n).parent >= 0 ? node(node(n).parent).children : roots;
}

bool Tree::isLast(NodeId n) const {
  return node(n).indexInParent + 1 == static_cast<std::int64_t>(siblings(n).size());
}

bool Tree::mayHaveChildren(NodeId n) const {
  return !node(n).children.empty() || (lazy && !node(n).asked);
}

// A copy of the function, so that one that replaces itself keeps running.
void Tree::askChildren(NodeId n) {
  if (node(n).asked) return;
  node(n).asked = true;
  if (!lazy) return;
  const ChildrenFunc ask = lazy;
  for (const std::string& label : ask(n)) AddNode(n, label);
}

// Without recursion: a chain of a million nodes must not exhaust the stack.
void Tree::appendShown(NodeId n, std::vector<NodeId>& out) const {
  std::vector<NodeId> pending{n};
  while (!pending.empty()) {
    const NodeId at = pending.back();
    pending.pop_back();
    out.push_back(at);
    if (!node(at).expanded) continue;
    const std::vector<NodeId>& kids = node(at).children;
    pending.insert(pending.end(), kids.rbegin(), kids.rend());
  }
}

std::vector<Tree::NodeId> Tree::shownRows() const {
  std::vector<NodeId> out;
  for (const NodeId r : roots) appendShown(r, out);
  return out;
}

void Tree::refreshRows() const {
  if (!stale) return;
  stale = false;
  const NodeId at = rows.empty() ? -1 : rows[static_cast<std::size_t>(cursor)];
  rows = shownRows();
  const auto found = std::find(rows.begin(), rows.end(), at);
  cursor = found == rows.end() ? 0 : found - rows.begin();
}

std::int64_t Tree::rowOf(NodeId n) const {
  refreshRows();
  const auto found = std::find(rows.begin(), rows.end(), n);
  return found == rows.end() ? -1 : found - rows.begin();
}

// The row after the last one under the node at `row`.
std::int64_t Tree::subtreeRowsEnd(std::int64_t row) const {
  const std::int64_t depth = node(rows[static_cast<std::size_t>(row)]).depth;
  std::int64_t end = row + 1;
  while (end < RowCount() && node(rows[static_cast<std::size_t>(end)]).depth > depth) ++end;
  return end;
}

// An open node is not looked for among the rows: opening a path from the
// top costs the rows once, not once per node on it.
bool Tree::Expand(NodeId n) {
  if (!isNode(n)) return false;
  if (node(n).expanded) return true;
  return expandAt(n, rowOf(n));
}

bool Tree::Collapse(NodeId n) { return isNode(n) && collapseAt(n, rowOf(n)); }

bool Tree::expandAt(NodeId n, std::int64_t row) {
  askChildren(n);
  if (node(n).children.empty()) return false;
  if (node(n).expanded) return true;
  node(n).expanded = true;
  if (row < 0) return true;  // an ancestor is closed: it shows when that opens
  std::vector<NodeId> added;
  for (const NodeId c : node(n).children) appendShown(c, added);
  rows.insert(rows.begin() + row + 1, added.begin(), added.end());
  if (cursor > row) cursor += static_cast<std::int64_t>(added.size());
  return true;
}

bool Tree::collapseAt(NodeId n, std::int64_t row) {
  if (!node(n).expanded) return false;
  if (row >= 0) {
    const std::int64_t end = subtreeRowsEnd(row);
    rows.erase(rows.begin() + row + 1, rows.begin() + end);
    const NodeId before = CursorNode();
    if (cursor >= end) {
      cursor -= end - row - 1;
    } else if (cursor > row) {
      cursor = row;
    }
    node(n).expanded = false;
    if (CursorNode() != before && onChange) {
      const ChangeFunc f = onChange;
      f(CursorNode());
    }
    return true;
  }
  node(n).expanded = false;
  return true;
}

Tree::NodeId Tree::CursorNode() const {
  refreshRows();
  return rows.empty() ? -1 : rows[static_cast<std::size_t>(cursor)];
}

bool Tree::SetCursorNode(NodeId n) {
  if (!isNode(n)) return false;
  std::vector<NodeId> up;
  for (NodeId p = node(n).parent; p >= 0; p = node(p).parent) up.push_back(p);
  for (auto it = up.rbegin(); it != up.rend(); ++it) Expand(*it);
  moveCursorTo(rowOf(n));
  return true;
}

bool Tree::moveCursorTo(std::int64_t row) {
  refreshRows();
  if (!detail::MoveRow(cursor, row, RowCount())) return false;
  if (onChange) {
    const ChangeFunc f = onChange;
    f(CursorNode());
  }
  return true;
}

bool Tree::moveCursorBy(std::int64_t step) {
  refreshRows();
  return moveCursorTo(detail::SatAdd(cursor, step));
}

bool Tree::openAtCursor() {
  const NodeId n = CursorNode();
  if (n < 0) return false;
  if (!node(n).expanded) return expandAt(n, cursor);
  return !node(n).children.empty() && moveCursorTo(cursor + 1);
}

// The parent's row, found at once when the siblings before the node are
// closed (a million children cost nothing), else by looking back.
bool Tree::closeOrUp() {
  const NodeId n = CursorNode();
  if (n < 0) return false;
  if (node(n).expanded) return collapseAt(n, cursor);
  const NodeId parent = node(n).parent;
  if (parent < 0) return false;
  std::int64_t row = cursor - node(n).indexInParent - 1;
  if (row < 0 || rows[static_cast<std::size_t>(row)] != parent) {
    row = cursor - 1;
    while (row > 0 && rows[static_cast<std::size_t>(row)] != parent) --row;
  }
  return moveCursorTo(row);
}

bool Tree::openOrSelect() {
  const NodeId n = CursorNode();
  if (n < 0) return false;
  if (mayHaveChildren(n)) {
    if (node(n).expanded) return collapseAt(n, cursor);
    expandAt(n, cursor);
    return true;  // a lazy node found empty still took the key
  }
  if (!onSelect) return false;
  const SelectFunc f = onSelect;
  return f(n);
}

// The guides of the ancestors below the top level, then the node's own
// branch and its mark: '-' open, '+' with children to show, a line for a
// leaf under a parent, a blank for a top-level one.
std::string Tree::prefix(NodeId n) const {
  std::vector<bool> lastUp;  // from the node's parent upwards
  for (NodeId up = node(n).parent; up >= 0 && node(up).depth > 0; up = node(up).parent) {
    lastUp.push_back(isLast(up));
  }
  std::string out;
  for (auto it = lastUp.rbegin(); it != lastUp.rend(); ++it) out += *it ? "  " : "│ ";
  if (node(n).depth > 0) out += isLast(n) ? "└─" : "├─";
  if (node(n).expanded) {
    out += '-';
  } else if (mayHaveChildren(n)) {
    out += '+';
  } else {
    out += node(n).depth > 0 ? "─" : " ";
  }
  out += ' ';
  return out;
}

std::int64_t Tree::prefixWidth(NodeId n) const { return 2 * node(n).depth + 2; }

std::optional<Coord> Tree::CursorPos() const {
  const NodeId n = CursorNode();
  if (n < 0) return std::nullopt;
  return Coord{prefixWidth(n), cursor - top};
}

void Tree::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  refreshRows();
  top = detail::TopToShow(cursor, top, h, RowCount());
  const ScopedClip inside(screen, {x, y, detail::SatAdd(x, w), detail::SatAdd(y, h)});
  const CellRect area = screen.DrawArea();
  const CellStyle base = active ? style : style.Dim(true);
  // Only the rows in view that the surface (or its clip) shows.
  const std::int64_t first = std::max<std::int64_t>(0, detail::SatSub(area.top, y));
  const std::int64_t end = std::min(h, detail::SatSub(area.bottom, y));
  for (std::int64_t r = first; r < end && top + r < RowCount(); ++r) {
    const std::int64_t row = top + r;
    const NodeId n = rows[static_cast<std::size_t>(row)];
    const std::int64_t at = helpers::DrawText(x, y + r, prefix(n), base, screen);
    helpers::DrawText(at, y + r, node(n).label, base.Reverse(row == cursor), screen);
  }
}

}  // namespace widgets
