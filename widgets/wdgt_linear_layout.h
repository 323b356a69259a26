#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "widgets/log_func.h"
#include "widgets/widget.h"

namespace widgets {

// The direction a linear layout lines its children up in.
enum LinearLayoutOrient : int {
  LinLayV = 0,  // a column: shares are heights
  LinLayH = 1,  // a row: shares are widths
};

// Where a child smaller than its share sits in it. Two groups, each read as a
// whole value under its mask (the centre of a group is the sum of its ends).
struct LayoutFlag {
  std::int64_t bits = 0;

  constexpr LayoutFlag AlignH() const { return {bits & 3}; }
  constexpr LayoutFlag AlignV() const { return {bits & 12}; }
  // Each group that `f` sets replaces that group; the others are kept.
  constexpr LayoutFlag Add(LayoutFlag f) const {
    LayoutFlag r = *this;
    if (f.AlignH().bits != 0) r = r.ClearAlignH() | f.AlignH();
    if (f.AlignV().bits != 0) r = r.ClearAlignV() | f.AlignV();
    return r;
  }
  constexpr LayoutFlag ClearAlignH() const { return {bits & ~std::int64_t{3}}; }
  constexpr LayoutFlag ClearAlignV() const { return {bits & ~std::int64_t{12}}; }
  // Whether the group holds exactly the value `f` gives for it.
  constexpr bool IsAlignH(LayoutFlag f) const { return AlignH() == f.AlignH(); }
  constexpr bool IsAlignV(LayoutFlag f) const { return AlignV() == f.AlignV(); }

  constexpr LayoutFlag operator|(LayoutFlag o) const { return {bits | o.bits}; }
  constexpr bool operator==(const LayoutFlag&) const = default;
};

inline constexpr LayoutFlag LFAlignHLeft{1};
inline constexpr LayoutFlag LFAlignHRight{2};
inline constexpr LayoutFlag LFAlignHCenter{3};
inline constexpr LayoutFlag LFAlignH{3};
inline constexpr LayoutFlag LFAlignVTop{4};
inline constexpr LayoutFlag LFAlignVBottom{8};
inline constexpr LayoutFlag LFAlignVCenter{12};
inline constexpr LayoutFlag LFAlignV{12};
// What a child without a flags entry gets: centred both ways.
inline constexpr LayoutFlag LFDefault = LFAlignHCenter | LFAlignVCenter;

// A row or column of children sharing its length by weight. It holds its
// children by address and neither owns nor destroys them. The child at the
// cursor has the focus while the layout has it; Tab moves the cursor and hands
// the focus on between nested layouts.
class LinearLayout : public WidgetBase {
 public:
  void Init(std::string_view newId, CellStyle newStyle) override;

  void SetOrientation(LinearLayoutOrient o) { orientation = o; }
  LinearLayoutOrient Orientation() const { return orientation; }
  void SetLogger(LogFunc l) { logger = std::move(l); }
  // While set, a Tab the focused child leaves alone is left to the parent.
  void SetDisableTab(bool d) { disableTab = d; }

  template <class... Args>
  void Log(std::string_view format, const Args&... args) const {
    LogTo(logger, format, args...);
  }

  // Appends a child, or moves it to the end keeping its weight; its flags are
  // kept too, an absent entry becoming 0 (start alignment). Null is ignored.
  void Add(Widget* n);
  // Puts a child at `idx` (clamped to the list), moving it if present and
  // keeping its weight and flags as they are.
  void Insert(Widget* n, std::int64_t idx);
  std::int64_t IndexOf(const Widget* n) const;
  bool Contains(const Widget* n) const { return IndexOf(n) >= 0; }
  void Delete(const Widget* n);
  // Nothing happens for an index outside the list, negative ones included.
  void DeleteIndex(std::int64_t idx);

  // Combines `f` into a child's entry by LayoutFlag::Add, starting from the
  // default (centred) when it has none. Non-children are ignored.
  void AddFlag(const Widget* wd, LayoutFlag f);
  // Drops a child's entry: it is centred again.
  void RemoveFlag(const Widget* wd);
  // Weights are 0 or more; a negative one, or a non-child, is ignored.
  void SetWeight(const Widget* wd, std::int64_t weight);

  const std::vector<Widget*>& Widgets() const { return widgets; }
  std::optional<LayoutFlag> Flags(const Widget* wd) const;
  std::optional<std::int64_t> Weight(const Widget* wd) const;
  std::int64_t TotalWeight() const { return totalWeight; }
  std::int64_t Cursor() const { return cursor; }

  bool HandleKey(KeyEvent& ev) override;
  void HandleResize(const SizeEvent& ev) override;
  void Draw(TermScreen& screen) override;
  void SetActive(bool a) override;

 private:
  void updateTotalWeight();
  void updateActive();
  bool handleTab();
  bool tabbableAt(std::int64_t i) const;

  void updateWidgetLayouts();
  void updateLLVWidgetSize(Widget& wd);
  void updateLLVWidgetPos(Widget& wd);
  void updateLLHWidgetSize(Widget& wd);
  void updateLLHWidgetPos(Widget& wd);
  std::int64_t getWeightedH(const Widget& wd) const;
  std::int64_t getWeightedW(const Widget& wd) const;
  std::int64_t weightedShare(const Widget& wd, std::int64_t length) const;
  std::int64_t startOf(const Widget& wd, std::int64_t length) const;
  LayoutFlag flagsOf(const Widget& wd) const;

  LinearLayoutOrient orientation = LinLayV;
  std::vector<Widget*> widgets;
  std::unordered_map<const Widget*, LayoutFlag> layoutFlags;
  std::unordered_map<const Widget*, std::int64_t> layoutWeights;
  std::int64_t totalWeight = 0;
  bool disableTab = false;
  std::int64_t cursor = 0;
  LogFunc logger;
};

std::unique_ptr<LinearLayout> NewLinearLayout(std::string_view id, CellStyle style);

}  // namespace widgets
