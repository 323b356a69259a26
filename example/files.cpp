// files: a two-pane file browser on the application loop. On the left a
// tree of the directories under the one given (the current one by default),
// read a directory at a time as they are opened; on the right a table of the
// files in the directory under the tree's cursor, with their size and time
// of last change (UTC), sorted by the column whose number key (1 to 3) was
// pressed, again to reverse it. Tab moves between the panes, Ctrl-C quits.
#include <widgets/app.h>
#include <widgets/helpers/format.h>
#include <widgets/wdgt_label.h>
#include <widgets/wdgt_linear_layout.h>
#include <widgets/wdgt_table.h>
#include <widgets/wdgt_tree.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

using namespace widgets;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kTreeWidth = 28;

struct Entry {
  std::string name;
  std::uintmax_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970, UTC
};

// The entries of `dir` that are directories (or the others), by name; one
// that cannot be read is left out rather than ending the browser.
std::vector<fs::directory_entry> Listing(const fs::path& dir, bool directories) {
  std::vector<fs::directory_entry> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError) == directories && !typeError) found.push_back(*it);
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return found;
}

std::int64_t ModifiedSeconds(const fs::directory_entry& e) {
  std::error_code ec;
  const fs::file_time_type t = e.last_write_time(ec);
  if (ec) return 0;
  const auto sys = fs::file_time_type::clock::to_sys(t);
  return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

std::string TimeText(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts) > 0 ? text : "";
}

class Browser {
 public:
  Browser() {
    path_->SetStyle(StyleDefault.Bold(true));
    hint_->SetStyle(StyleDefault.Dim(true));
    hint_->SetText("Tab: pane  Right/Left: open/close  1-3: sort files  Ctrl-C: quit");
    files_->AddColumn("Name", ColumnWidth::Weight(1));
    files_->AddColumn("Size", 10);
    files_->AddColumn("Modified", 16);
    files_->SetOnHeader([this](std::int64_t column) { sortBy(column); });
    dirs_->SetChildren([this](Tree::NodeId node) {
      std::vector<std::string> names;
      for (const auto& e : Listing(pathOf(node), true)) names.push_back(e.path().filename());
      return names;
    });
    dirs_->SetOnChange([this](Tree::NodeId node) { show(node); });
    panes_->SetOrientation(LinLayH);
    panes_->Add(dirs_.get());
    panes_->SetFixedSize(dirs_.get(), kTreeWidth);
    panes_->Add(gap_.get());
    panes_->SetFixedSize(gap_.get(), 1);
    panes_->Add(files_.get());
    for (Widget* row : {static_cast<Widget*>(path_.get()), static_cast<Widget*>(panes_.get()),
                        static_cast<Widget*>(hint_.get())}) {
      column_->Add(row);
      if (row != panes_.get()) column_->SetFixedSize(row, 1);
    }
  }

  // The tree starts at `root`, open one level.
  void Open(const fs::path& root) {
    const Tree::NodeId top = dirs_->AddNode(root.string());
    dirs_->Expand(top);
    show(top);
  }

  Widget& Root() { return *column_; }

 private:
  // The top node's label is the directory given, so the labels on the way
  // down are the path.
  fs::path pathOf(Tree::NodeId node) const {
    fs::path p;
    for (const std::string& part : dirs_->Path(node)) p /= part;
    return p;
  }

  void show(Tree::NodeId node) {
    const fs::path dir = pathOf(node);
    path_->SetText(dir.string());
    entries_.clear();
    for (const auto& e : Listing(dir, false)) {
      std::error_code ec;
      const std::uintmax_t size = e.file_size(ec);
      entries_.push_back({e.path().filename(), ec ? 0 : size, ModifiedSeconds(e)});
    }
    sortRows();
    files_->SetModel(static_cast<std::int64_t>(entries_.size()),
                     [this](std::int64_t row, std::int64_t column) { return cell(row, column); });
    files_->SetCursor(0);
  }

  std::string cell(std::int64_t row, std::int64_t column) const {
    const Entry& e = entries_[static_cast<std::size_t>(row)];
    if (column == 0) return e.name;
    if (column == 1) return helpers::Format("%d", e.size);
    return TimeText(e.modified);
  }

  // The same column again reverses the order.
  void sortBy(std::int64_t column) {
    const bool again = column == files_->SortColumn() && files_->Sort() == SortOrder::Ascending;
    files_->SetSort(column, again ? SortOrder::Descending : SortOrder::Ascending);
    sortRows();
  }

  void sortRows() {
    const std::int64_t column = files_->SortColumn();
    const bool down = files_->Sort() == SortOrder::Descending;
    std::stable_sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
      const Entry& x = down ? b : a;
      const Entry& y = down ? a : b;
      if (column == 1) return x.size < y.size;
      if (column == 2) return x.modified < y.modified;
      return x.name < y.name;
    });
  }

  std::unique_ptr<LinearLayout> column_ = NewLinearLayout("column", StyleDefault);
  std::unique_ptr<Label> path_ = NewLabel("path", StyleDefault);
  std::unique_ptr<LinearLayout> panes_ = NewLinearLayout("panes", StyleDefault);
  std::unique_ptr<Tree> dirs_ = NewTree("dirs", StyleDefault);
  std::unique_ptr<Label> gap_ = NewLabel("gap", StyleDefault);
  std::unique_ptr<Table> files_ = NewTable("files", StyleDefault);
  std::unique_ptr<Label> hint_ = NewLabel("hint", StyleDefault);
  std::vector<Entry> entries_;
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    std::fputs(helpers::Format("files: %s is not a directory\n", root.string()).c_str(), stderr);
    return 2;
  }
  auto [app, error] = OpenApp();
  if (error) {
    std::puts(error->text.c_str());
    return 1;
  }
  Browser browser;
  browser.Open(root);
  return app->Run(browser.Root());
}
