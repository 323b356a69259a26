#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/coord.h"
#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/widget.h"

/// @file
/// Tree: nodes with labels and children, opened and closed, with a cursor.

namespace widgets {

/// Nodes with a label and children, one per row, indented under their
/// parents with guide lines; a node with children shows '+' while closed
/// and '-' while open. Right (or Enter or Space) opens the node under the
/// cursor, Left closes it or, on a closed one, goes to its parent; Up,
/// Down, PgUp, PgDn, Home and End move the cursor. Enter on a node without
/// children calls the select callback.
///
/// Children can be given lazily: SetChildren's function is asked for a
/// node's labels the first time the node opens (until then the node shows
/// '+'), so that a file system is read a directory at a time. A key and a
/// frame cost the rows in view, however many nodes are open.
///
/// ~~~
///   - src
///   ├─- widgets
///   │ ├─+ term
///   │ └── app.h      (the cursor row, reversed)
///   └── main.cpp
///   + docs
/// ~~~
class WIDGETS_API Tree : public WidgetBase {
 public:
  /// A node, as AddNode gives it: an index, stable while the tree lives.
  using NodeId = std::int64_t;
  /// Gives the labels of a node's children, for lazy children.
  using ChildrenFunc = std::function<std::vector<std::string>(NodeId node)>;
  /// Called with the node the cursor moved to.
  using ChangeFunc = std::function<void(NodeId node)>;
  /// Called by Enter with a node without children; true when handled.
  using SelectFunc = std::function<bool(NodeId node)>;

  /// Stores id and style; visible, focusable and tabbable, without nodes.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the rows in view, the cursor row reversed; dim without the focus.
  void Draw(TermScreen& screen) override;
  /// The keys above, while active; every other key gives false.
  bool HandleKey(KeyEvent& ev) override;
  /// The label's first cell on the cursor row.
  std::optional<Coord> CursorPos() const override;

  /// Adds a top-level node; gives its id.
  NodeId AddNode(std::string_view label);
  /// Adds a child at the end of `parent`'s children (shown at once when the
  /// parent is open); gives its id, or -1 for a parent that is no node.
  NodeId AddNode(NodeId parent, std::string_view label);
  /// Asks `children` for a node's children the first time it opens, for
  /// each node that has none added. Empty for none.
  void SetChildren(ChildrenFunc children) { lazy = std::move(children); }

  /// Opens `node`, asking for lazy children first if it has not yet; false
  /// when it is no node or has no children to show.
  bool Expand(NodeId node);
  /// Closes `node`; the cursor moves to it from a row it hides. False when
  /// it is no node or was not open.
  bool Collapse(NodeId node);
  /// Whether `node` is open.
  bool IsExpanded(NodeId node) const;

  /// The node's label; empty for no node.
  const std::string& Label(NodeId node) const;
  /// The node's parent; -1 for a top-level node or no node.
  NodeId Parent(NodeId node) const;
  /// The node's children, as added or given so far.
  std::vector<NodeId> Children(NodeId node) const;
  /// The labels from the top level down to `node`; empty for no node.
  std::vector<std::string> Path(NodeId node) const;
  /// The number of nodes.
  std::int64_t NodeCount() const { return static_cast<std::int64_t>(nodes.size()); }

  /// The node under the cursor; -1 while the tree is empty.
  NodeId CursorNode() const;
  /// Path(CursorNode()).
  std::vector<std::string> CursorPath() const { return Path(CursorNode()); }
  /// Moves the cursor to `node`, opening its ancestors; the change callback
  /// is called when the cursor moved. False for no node.
  bool SetCursorNode(NodeId node);
  /// The cursor's row among the rows shown (from 0).
  std::int64_t CursorRow() const { return refreshRows(), cursor; }
  /// The first row in view, as of the last Draw.
  std::int64_t TopRow() const { return top; }
  /// The number of rows shown: the nodes whose ancestors are all open.
  std::int64_t RowCount() const { return refreshRows(), static_cast<std::int64_t>(rows.size()); }

  /// Sets what is called each time the cursor moves to another node.
  void SetOnChange(ChangeFunc f) { onChange = std::move(f); }
  /// Sets what Enter calls with a node without children.
  void SetOnSelect(SelectFunc f) { onSelect = std::move(f); }

 private:
  struct Node {
    std::string label;
    NodeId parent = -1;
    std::int64_t depth = 0;
    std::int64_t indexInParent = 0;  // among the parent's children
    std::vector<NodeId> children;
    bool expanded = false;
    bool asked = false;  // lazy children asked for (or none needed)
  };

  void initKeyMap();
  bool isNode(NodeId n) const { return n >= 0 && n < NodeCount(); }
  const Node& node(NodeId n) const { return nodes[static_cast<std::size_t>(n)]; }
  Node& node(NodeId n) { return nodes[static_cast<std::size_t>(n)]; }
  const std::vector<NodeId>& siblings(NodeId n) const;
  bool isLast(NodeId n) const;
  bool mayHaveChildren(NodeId n) const;
  void askChildren(NodeId n);
  std::int64_t rowOf(NodeId n) const;
  bool expandAt(NodeId n, std::int64_t row);
  bool collapseAt(NodeId n, std::int64_t row);
  std::int64_t subtreeRowsEnd(std::int64_t row) const;
  void appendShown(NodeId n, std::vector<NodeId>& out) const;
  bool moveCursorBy(std::int64_t step);
  bool moveCursorTo(std::int64_t row);
  bool openOrSelect();
  bool openAtCursor();
  bool closeOrUp();
  std::int64_t pageRows() const { return std::max<std::int64_t>(h, 1); }
  std::string prefix(NodeId n) const;
  std::int64_t prefixWidth(NodeId n) const;

  void refreshRows() const;
  std::vector<NodeId> shownRows() const;

  std::vector<Node> nodes;
  std::vector<NodeId> roots;
  // The nodes shown, in order, and the cursor's row among them. A node added
  // under an open parent marks them stale instead of inserting its row (a
  // search of the parent's rows each time): the next reader rebuilds them.
  mutable std::vector<NodeId> rows;
  mutable std::int64_t cursor = 0;
  mutable bool stale = false;
  std::int64_t top = 0;
  ChildrenFunc lazy;
  ChangeFunc onChange;
  SelectFunc onSelect;
  KeyMap keyMap;
};

/// A tree initialised with `id` and `style`.
inline std::unique_ptr<Tree> NewTree(std::string_view id, CellStyle style) {
  return Make<Tree>(id, style);
}

}  // namespace widgets
