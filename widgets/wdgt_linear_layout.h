#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "widgets/export.h"
#include "widgets/log_func.h"
#include "widgets/widget.h"

/// @file
/// LinearLayout: a row or column of children sharing its length by weight.

namespace widgets {

/// The direction a linear layout lines its children up in.
enum LinearLayoutOrient : int {
  LinLayV = 0,  ///< A column: shares are heights.
  LinLayH = 1,  ///< A row: shares are widths.
};

/// Where a child smaller than its share sits in it. Two groups, each read as a
/// whole value under its mask (the centre of a group is the sum of its ends).
struct WIDGETS_API LayoutFlag {
  std::int64_t bits = 0;  ///< Both groups: horizontal in bits 0-1, vertical in bits 2-3.

  /// The horizontal group alone.
  constexpr LayoutFlag AlignH() const { return {bits & 3}; }
  /// The vertical group alone.
  constexpr LayoutFlag AlignV() const { return {bits & 12}; }
  /// Each group that `f` sets replaces that group; the others are kept.
  constexpr LayoutFlag Add(LayoutFlag f) const {
    LayoutFlag r = *this;
    if (f.AlignH().bits != 0) r = r.ClearAlignH() | f.AlignH();
    if (f.AlignV().bits != 0) r = r.ClearAlignV() | f.AlignV();
    return r;
  }
  /// This flag with the horizontal group cleared.
  constexpr LayoutFlag ClearAlignH() const { return {bits & ~std::int64_t{3}}; }
  /// This flag with the vertical group cleared.
  constexpr LayoutFlag ClearAlignV() const { return {bits & ~std::int64_t{12}}; }
  /// Whether the horizontal group holds exactly the value `f` gives for it.
  constexpr bool IsAlignH(LayoutFlag f) const { return AlignH() == f.AlignH(); }
  /// Whether the vertical group holds exactly the value `f` gives for it.
  constexpr bool IsAlignV(LayoutFlag f) const { return AlignV() == f.AlignV(); }

  /// The bits of both flags.
  constexpr LayoutFlag operator|(LayoutFlag o) const { return {bits | o.bits}; }
  /// Equal when the bits are.
  constexpr bool operator==(const LayoutFlag&) const = default;
};

inline constexpr LayoutFlag LFAlignHLeft{1};     ///< At the left of the share.
inline constexpr LayoutFlag LFAlignHRight{2};    ///< At the right of the share.
inline constexpr LayoutFlag LFAlignHCenter{3};   ///< Centred across the share's width.
inline constexpr LayoutFlag LFAlignH{3};         ///< Mask of the horizontal group.
inline constexpr LayoutFlag LFAlignVTop{4};      ///< At the top of the share.
inline constexpr LayoutFlag LFAlignVBottom{8};   ///< At the bottom of the share.
inline constexpr LayoutFlag LFAlignVCenter{12};  ///< Centred across the share's height.
inline constexpr LayoutFlag LFAlignV{12};        ///< Mask of the vertical group.
/// What a child without a flags entry gets: centred both ways.
inline constexpr LayoutFlag LFDefault = LFAlignHCenter | LFAlignVCenter;

/// A row or column of children sharing its length by weight. It holds its
/// children by address and neither owns nor destroys them. The child at the
/// cursor has the focus while the layout has it; Tab moves the cursor and hands
/// the focus on between nested layouts. Changes to the children, weights and
/// flags take effect at the next HandleResize. Its routing trace lines
/// ("LL: ...") go to the logger set with SetLogger.
class WIDGETS_API LinearLayout : public WidgetBase, public Loggable {
 public:
  LinearLayout() = default;
  /// Lets the children go; they are not destroyed.
  ~LinearLayout() override;

  /// Stores id and style; visible and tabbable, a column without children.
  void Init(std::string_view newId, CellStyle newStyle) override;

  /// Makes the layout a column or a row, from the next HandleResize on.
  void SetOrientation(LinearLayoutOrient o) { orientation = o; }
  /// Whether the layout is a column or a row.
  LinearLayoutOrient Orientation() const { return orientation; }
  /// While set, a Tab the focused child leaves alone is left to the parent.
  void SetDisableTab(bool d) { disableTab = d; }
  /// While set, a child given no cells (a width or height of 0 or less) is
  /// not drawn, so that a frame costs what the children with cells show.
  /// Off by default: a widget given no rows may still draw (a Button then
  /// shows its three-row box), and that picture is kept.
  void SetSkipEmptyChildren(bool skip) { skipEmpty = skip; }

  /// Appends a child, or moves it to the end keeping its weight; its flags are
  /// kept too, an absent entry becoming 0 (start alignment). Null is ignored,
  /// and so is a widget that another container holds (Delete it there first)
  /// or that is this layout or one of the containers it is in. The layout
  /// holds the child by address: a child destroyed first leaves the layout,
  /// and a layout destroyed first lets its children go.
  void Add(Widget* n);
  /// Puts a child at `idx` (clamped to the list), moving it if present and
  /// keeping its weight and flags as they are. Refuses what Add refuses.
  void Insert(Widget* n, std::int64_t idx);
  /// The index of the child `n`, or -1.
  std::int64_t IndexOf(const Widget* n) const;
  /// Whether `n` is a child.
  bool Contains(const Widget* n) const { return members.contains(n); }
  /// Removes the child `n` with its weight and flags; a non-child is ignored.
  void Delete(const Widget* n);
  /// Nothing happens for an index outside the list, negative ones included.
  void DeleteIndex(std::int64_t idx);

  /// Combines `f` into a child's entry by LayoutFlag::Add, starting from the
  /// default (centred) when it has none. Non-children are ignored.
  void AddFlag(const Widget* wd, LayoutFlag f);
  /// Drops a child's entry: it is centred again.
  void RemoveFlag(const Widget* wd);
  /// Weights are 0 or more; a negative one, or a non-child, is ignored.
  void SetWeight(const Widget* wd, std::int64_t weight);
  /// Gives a child exactly `cells` rows (in a column) or columns (in a row),
  /// whatever its weight; the other children share what the fixed ones leave
  /// by their weights, as they share the whole length without fixed sizes.
  /// When the fixed sizes add up to more than the layout's length, the fixed
  /// children get theirs in order while the length lasts (the one that
  /// crosses the end gets the rest, those after it 0) and the others 0, so
  /// that no child reaches past the layout. A negative size, or a non-child,
  /// is ignored.
  void SetFixedSize(const Widget* wd, std::int64_t cells);
  /// Lets a child share by its weight again.
  void ClearFixedSize(const Widget* wd) { fixedSizes.erase(wd); }
  /// A child's fixed size; empty when it shares by weight.
  std::optional<std::int64_t> FixedSize(const Widget* wd) const;

  /// The children, in display and Tab order.
  const std::vector<Widget*>& Widgets() const;
  /// A child's flags entry; empty when it has none.
  std::optional<LayoutFlag> Flags(const Widget* wd) const;
  /// A child's weight; empty for a non-child.
  std::optional<std::int64_t> Weight(const Widget* wd) const;
  /// The sum of the children's weights; INT64_MAX when it is larger.
  std::int64_t TotalWeight() const { return weightSum.Clamped(); }
  /// The index of the child that has (or will get) the focus.
  std::int64_t Cursor() const { return cursor; }
  /// Moves the focus to `target`, a child or a widget anywhere below in any
  /// containers (widgets::Focus). Each cursor on the way is put on the path
  /// and the focus flags are set as Tab sets them; Tab goes on from there.
  /// False, changing nothing, when `target` is not in the tree (or null, or
  /// the layout itself) or cannot take the focus.
  bool Focus(const Widget* target);

  /// Offers the key to the child at the cursor (active or not); a Tab it does
  /// not consume moves the cursor to the next tabbable child that can take
  /// the focus. False when that wraps to the first child, so that a parent
  /// layout moves on. Shift-Tab is the mirror: it moves back, entering a
  /// child at its last widget, and answers false when it wraps to the last.
  bool HandleKey(KeyEvent& ev) override;
  /// Takes the size, then gives each child its weighted share and places it.
  void HandleResize(const SizeEvent& ev) override;
  /// Draws the children, shifted by the layout's position, in list order.
  void Draw(TermScreen& screen) override;
  /// Sets the focus flag; the child at the cursor gets it too, the others
  /// false. A child that cannot take the focus (a Label) never gets it: the
  /// cursor moves on to the next child that can.
  void SetActive(bool a) override;

  /// The children, in list order.
  void ForEachChild(const std::function<void(Widget&)>& visit) override;
  /// The child at the cursor; null when the cursor is on none.
  Widget* FocusedChild() const override;
  /// Moves the cursor to `child` (the flags follow while the layout is
  /// active); false for a non-child or one that cannot take the focus.
  bool FocusChild(Widget& child) override;

 protected:
  /// Drops a child being destroyed, as Delete does.
  void ForgetChild(const Widget& child) override;

 private:
  // The sum of the weights, exact however large they are: what overflows 64
  // bits is counted in `carries`.
  struct WeightSum {
    std::uint64_t low = 0;
    std::uint64_t carries = 0;
    void Add(std::int64_t weight);
    void Sub(std::int64_t weight);
    std::int64_t Clamped() const;
    double Value() const;
  };

  void addWeight(const Widget* wd, std::int64_t weight);
  void updateActive();
  void skipUnfocusable();
  bool handleTab();
  bool handleBacktab();
  std::int64_t nextTabStop(std::int64_t step) const;
  bool tabStopAt(std::int64_t i) const;

  void updateWidgetLayouts();
  void updateLLVWidgetSize(Widget& wd, std::int64_t share);
  void updateLLVWidgetPos(Widget& wd, std::int64_t start, std::int64_t share);
  void updateLLHWidgetSize(Widget& wd, std::int64_t share);
  void updateLLHWidgetPos(Widget& wd, std::int64_t start, std::int64_t share);
  void sizeAlong(Widget& wd, LinearLayoutOrient axis, std::int64_t share);
  void placeAlong(Widget& wd, LinearLayoutOrient axis, std::int64_t start, std::int64_t share);
  std::int64_t childShare(const Widget& wd, std::int64_t length, double total) const;
  std::int64_t fixedTotal() const;
  double sharedWeights() const;
  LayoutFlag flagsOf(const Widget& wd) const;

  // The children live in a deque, so that removing them from either end (as
  // destroying them in order, or in reverse, does) costs the same for each;
  // Widgets() copies them into `listed` only when asked after a change.
  LinearLayoutOrient orientation = LinLayV;
  std::deque<Widget*> widgets;
  mutable std::vector<Widget*> listed;
  mutable bool listedStale = false;
  std::unordered_set<const Widget*> members;
  std::unordered_map<const Widget*, LayoutFlag> layoutFlags;
  std::unordered_map<const Widget*, std::int64_t> layoutWeights;
  WeightSum weightSum;
  std::unordered_map<const Widget*, std::int64_t> fixedSizes;
  bool disableTab = false;
  bool skipEmpty = false;
  std::int64_t cursor = 0;
};

/// A layout initialised with `id` and `style`.
inline std::unique_ptr<LinearLayout> NewLinearLayout(std::string_view id, CellStyle style) {
  return Make<LinearLayout>(id, style);
}

}  // namespace widgets
