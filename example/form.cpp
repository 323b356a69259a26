// form: a settings form on the application loop. A name, a password, a theme
// (radio group), a size (drop-down), a volume (slider) and notes (a text
// area, Enter for a new line); OK asks
// before it saves, Cancel before it throws the form away. On exit, once the
// terminal is given back, it prints what it collected to standard output.
// Tab and Shift-Tab move the focus, Ctrl-C ends it as Cancel would.
#include <widgets/app.h>
#include <widgets/helpers/format.h>
#include <widgets/wdgt_button.h>
#include <widgets/wdgt_dialog.h>
#include <widgets/wdgt_dropdown.h>
#include <widgets/wdgt_label.h>
#include <widgets/wdgt_linear_layout.h>
#include <widgets/wdgt_radio_group.h>
#include <widgets/wdgt_slider.h>
#include <widgets/wdgt_text_area.h>
#include <widgets/wdgt_text_input.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace widgets;

namespace {

constexpr std::int64_t kCaptionWidth = 10;

// The widget tree, owned here; the layouts hold the widgets by address.
class Form {
 public:
  explicit Form(App& app) : app_(app) {
    title_->SetText("Settings");
    name_->SetPlaceholder("Your name");
    password_->SetPlaceholder("At least 6 characters");
    password_->SetMask();
    for (const char* theme : {"Light", "Dark", "System"}) theme_->AddOption(theme);
    theme_->SetSelected(2);
    for (const char* size : {"Small", "Medium", "Large", "Huge"}) size_->AddOption(size);
    size_->SetSelected(1);
    volume_->SetRange(0, 100, 5);
    volume_->SetValue(40);
    volume_->SetOnChange([this](double) { showVolume(); });
    showVolume();
    notes_->SetPlaceholder("Anything else");
    ok_->SetLabel("OK");
    ok_->SetOnPressed([this] { return ask("Save", "Save these settings?", true); });
    cancel_->SetLabel("Cancel");
    cancel_->SetOnPressed([this] { return ask("Cancel", "Throw the form away?", false); });
    dialog_->AddButton("Yes", [this] {
      saved_ = saving_;
      app_.Quit();
      return true;
    });
    dialog_->AddButton("Back", {});
    hint_->SetText("Tab: next  Shift-Tab: back  Space/Enter: choose  Ctrl-C: quit");
    layOut();
    dialog_->SetWidget(column_.get());
    dialog_->SetActive(true);
    column_->Focus(name_.get());
  }

  Widget& Root() { return *dialog_; }

  // What the form holds, one "key: value" line each.
  void Print() const {
    const auto line = [](std::string_view key, std::string_view value) {
      std::fputs(helpers::Format("%s: %s\n", key, value).c_str(), stdout);
    };
    line("result", saved_ ? "saved" : "cancelled");
    line("name", name_->Value());
    line("password", password_->Value());
    line("theme", theme_->Option(theme_->Selected()));
    line("size", size_->Option(size_->Selected()));
    line("volume", volumeText());
    // The notes one line each, so that every line the form prints is "key: value".
    std::string_view notes = notes_->Value();
    for (std::size_t end; (end = notes.find('\n')) != std::string_view::npos;) {
      line("notes", notes.substr(0, end));
      notes.remove_prefix(end + 1);
    }
    line("notes", notes);
  }

 private:
  // A caption in its own column, then the field.
  LinearLayout& row(std::string_view caption, Widget& field, std::int64_t rows) {
    captions_.push_back(NewLabel("caption", StyleDefault));
    captions_.back()->SetText(caption);
    rows_.push_back(NewLinearLayout("row", StyleDefault));
    LinearLayout& r = *rows_.back();
    r.SetOrientation(LinLayH);
    r.Add(captions_.back().get());
    r.SetFixedSize(captions_.back().get(), kCaptionWidth);
    r.Add(&field);
    r.Focus(&field);  // the row's cursor starts on the field, not the caption
    column_->Add(&r);
    column_->SetFixedSize(&r, rows);
    return r;
  }

  void layOut() {
    column_->Add(title_.get());
    column_->SetFixedSize(title_.get(), 2);
    row("Name", *name_, 1);
    row("Password", *password_, 1);
    row("Theme", *theme_, 3);
    LinearLayout& sizeRow = row("Size", *size_, 1);
    sizeRow.SetFixedSize(size_.get(), 12);
    sizeRow.Add(filler_.get());
    LinearLayout& volumeRow = row("Volume", *volume_, 1);
    volumeRow.SetFixedSize(volume_.get(), 21);
    volumeRow.Add(volumeValue_.get());
    row("Notes", *notes_, 4);
    column_->Add(gap_.get());
    buttons_->SetOrientation(LinLayH);
    buttons_->Add(ok_.get());
    buttons_->SetFixedSize(ok_.get(), 8);
    buttons_->Add(buttonsGap_.get());
    buttons_->SetFixedSize(buttonsGap_.get(), 1);
    buttons_->Add(cancel_.get());
    buttons_->SetFixedSize(cancel_.get(), 12);
    buttons_->Add(buttonsFiller_.get());
    column_->Add(buttons_.get());
    column_->SetFixedSize(buttons_.get(), 1);
    column_->Add(hint_.get());
    column_->SetFixedSize(hint_.get(), 1);
  }

  std::string volumeText() const {
    return helpers::Format("%d", static_cast<int>(std::lround(volume_->Value())));
  }
  void showVolume() { volumeValue_->SetText(" " + volumeText()); }

  // The confirmation: Yes ends the program, saving or not; Back goes back to the form.
  bool ask(std::string_view title, std::string_view text, bool save) {
    saving_ = save;
    dialog_->SetTitle(title);
    dialog_->SetText(text);
    dialog_->Open();
    return true;
  }

  App& app_;
  bool saving_ = false;  // what Yes in the open dialog does
  bool saved_ = false;
  std::unique_ptr<Dialog> dialog_ = NewDialog("confirm", StyleDefault);
  std::unique_ptr<LinearLayout> column_ = NewLinearLayout("form", StyleDefault);
  std::unique_ptr<Label> title_ = NewLabel("title", StyleDefault.Bold(true));
  std::unique_ptr<TextInput> name_ = NewTextInput("name", StyleDefault);
  std::unique_ptr<TextInput> password_ = NewTextInput("password", StyleDefault);
  std::unique_ptr<RadioGroup> theme_ = NewRadioGroup("theme", StyleDefault);
  std::unique_ptr<Dropdown> size_ = NewDropdown("size", StyleDefault);
  std::unique_ptr<Label> filler_ = NewLabel("filler", StyleDefault);
  std::unique_ptr<Slider> volume_ = NewSlider("volume", StyleDefault);
  std::unique_ptr<Label> volumeValue_ = NewLabel("volume-value", StyleDefault);
  std::unique_ptr<TextArea> notes_ = NewTextArea("notes", StyleDefault);
  std::unique_ptr<Label> gap_ = NewLabel("gap", StyleDefault);
  std::unique_ptr<LinearLayout> buttons_ = NewLinearLayout("buttons", StyleDefault);
  std::unique_ptr<Button> ok_ = NewButton("ok", StyleDefault);
  std::unique_ptr<Label> buttonsGap_ = NewLabel("buttons-gap", StyleDefault);
  std::unique_ptr<Button> cancel_ = NewButton("cancel", StyleDefault);
  std::unique_ptr<Label> buttonsFiller_ = NewLabel("buttons-filler", StyleDefault);
  std::unique_ptr<Label> hint_ = NewLabel("hint", StyleDefault.Dim(true));
  std::vector<std::unique_ptr<Label>> captions_;
  std::vector<std::unique_ptr<LinearLayout>> rows_;
};

}  // namespace

int main() {
  auto [app, error] = OpenApp();
  if (error) {
    std::puts(error->text.c_str());
    return 1;
  }
  Form form(*app);
  // Run gives the terminal back before it returns, so the values go to the
  // shell's screen.
  const int status = app->Run(form.Root());
  form.Print();
  return status;
}
