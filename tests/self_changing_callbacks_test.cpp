// Callbacks that replace or remove themselves, or destroy their own widget,
// while they run. Each one reads its captured text after the change: were it
// not running from a copy, that read would be a use after free (the sanitizer
// build catches it).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "widgets/keymap.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_cli.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_menu.h"

namespace widgets {
namespace {

using testing::Press;

// Longer than any small-string buffer, so it lives on the heap.
const std::string kWitness = "a captured text long enough to live on the heap";

// A menu with one leaf entry "X", open, its entry focused by a draw.
struct OneEntryMenu {
  std::unique_ptr<Menu> menu = NewMenu("m", StyleDefault);
  MenuItem* entry = nullptr;

  explicit OneEntryMenu(Action action = {}) {
    auto item = menu->CreateMenuItem("X", std::move(action));
    entry = item.get();
    menu->AddItems(MakeMenuItems(std::move(item)));
    menu->SetActive(true);
    MemoryScreen screen(20, 5);
    menu->Draw(screen);
  }
};

TEST(SelfChangingCallbacks, RunToTheEndAfterChangingThemselves) {
  struct Case {
    const char* name;
    // Runs the scenario; gives what the callback read after its change.
    std::function<std::string()> run;
  };
  const std::vector<Case> cases = {
      {"key handler replaces itself",
       [] {
         KeyMap m;
         std::string seen;
         m.Add(KeyEnter, [&m, &seen, text = kWitness](KeyEvent&) {
           m.Add(KeyEnter, [](KeyEvent&) { return false; });
           seen = text;
           return true;
         });
         KeyEvent ev = NewKeyEvent(KeyEnter, 0, ModNone);
         EXPECT_TRUE(m.Handle(ev));
         EXPECT_FALSE(m.Handle(ev)) << "the replacement answers the next key";
         return seen;
       }},
      {"rune handler removes itself",
       [] {
         KeyMap m;
         std::string seen;
         m.AddRune(U'q', [&m, &seen, text = kWitness](KeyEvent&) {
           m.RemoveRune(U'q');
           seen = text;
           return true;
         });
         KeyEvent ev = NewKeyEvent(KeyRune, U'q', ModNone);
         EXPECT_TRUE(m.Handle(ev));
         EXPECT_FALSE(m.Handle(ev));
         return seen;
       }},
      {"menu entry action replaces itself",
       [] {
         std::string seen;
         OneEntryMenu m;
         m.entry->SetOnPressed([&seen, entry = m.entry, text = kWitness] {
           entry->SetOnPressed([] { return false; });
           seen = text;
           return true;
         });
         EXPECT_TRUE(Press(*m.menu, KeyEnter));
         return seen;
       }},
      {"menu entry action removes its own entry",
       [] {
         std::string seen;
         OneEntryMenu m;
         m.entry->SetOnPressed([&seen, &m, text = kWitness] {
           m.menu->RemoveItem(m.entry);  // destroys the entry that runs this
           seen = text;
           return true;
         });
         EXPECT_TRUE(Press(*m.menu, KeyEnter));
         EXPECT_TRUE(m.menu->Items().empty());
         return seen;
       }},
      {"menu action replaces itself",
       [] {
         std::string seen;
         auto menu = NewMenu("m", StyleDefault);
         menu->SetActive(true);
         menu->SetOnPressed([&seen, menu = menu.get(), text = kWitness] {
           menu->SetOnPressed({});
           seen = text;
           return true;
         });
         EXPECT_TRUE(Press(*menu, KeyEnter));
         EXPECT_FALSE(Press(*menu, KeyEnter));
         return seen;
       }},
      {"button action replaces itself",
       [] {
         std::string seen;
         auto button = NewButton("b", StyleDefault);
         button->SetActive(true);
         button->SetOnPressed([&seen, button = button.get(), text = kWitness] {
           button->SetOnPressed({});
           seen = text;
           return true;
         });
         EXPECT_TRUE(Press(*button, KeyEnter));
         return seen;
       }},
      {"console command destroys its console inside a layout",
       [] {
         std::string seen;
         auto layout = NewLinearLayout("l", StyleDefault);
         auto cli = NewCli("c", StyleDefault);
         layout->Add(cli.get());
         layout->SetActive(true);
         cli->SetActive(true);
         cli->AddCommand("quit", [&seen, &cli, text = kWitness](std::span<const std::string>) {
           cli.reset();
           seen = text;
           return true;
         });
         cli->SetValue("quit");
         EXPECT_TRUE(Press(*layout, KeyEnter));
         EXPECT_TRUE(layout->Widgets().empty()) << "the console left its layout";
         return seen;
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), kWitness) << c.name;
}

}  // namespace
}  // namespace widgets
