// The base of every dialog: its template, the state of its controls, data exchange with its
// members, and its handlers. Hosts (the Qt host, the scripted host of the tests) turn the
// template into something a user sees and the user's actions into the events below.
//
// A dialog is written as two tables and a few member functions:
//
//   class CFooDlg : public Dialog {
//    public:
//     explicit CFooDlg(Config& config);      // the constructor passes the template and handlers
//    protected:
//     bool onInitDialog() override;           // base first (pushes the members), then fill lists
//     void exchangeData(DataExchange& dx) override { dx.selection(1002, colour_); }
//    private:
//     void onColourChange(int id);           // handlers, with or without the control id
//     void onConfirm();
//   };
//
//   CFooDlg::CFooDlg(Config& config)
//       : Dialog("項目設定", {                  // one row per control, in the documented order
//                  groupBox(kColours, "線色と線幅", at(0, 0)),
//                  pictureCombo(1002, ImageKind::kSxfColour, in(kColours, 1, 1)),
//                  button(3, "OK", at(1, 1)),
//              }) {
//     setHandlers<CFooDlg>({                  // one row per documented handler row
//         {{1002, 1009}, Event::kSelChange, &CFooDlg::onColourChange},
//         {3, Event::kClicked, &CFooDlg::onConfirm},
//     });
//   }
//
// Events reach a dialog as the platform would deliver them: a click is a command with the
// control's id (OK = 1 and Cancel = 2 fall back to `onOK` and `onCancel` when no row takes them);
// Enter presses the focused push button, else the default button, else sends OK; Escape and the
// close box send Cancel. A focus move by the user calls the kill-focus handler of the control
// that had the focus; focus moves made by handlers (`setFocus`) call none. A combo's selection
// change is reported only when the user makes it. Group boxes and panels frame what is placed in
// them: hiding or disabling one hides or disables its controls.
//
// Control texts are UTF-8; the dialogs convert the Shift_JIS strings of the core when they show
// or read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/controls.h"
#include "ui/services.h"

namespace plovik::ui {

/// The platform's command ids of the confirm, cancel and help commands.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 0xE146;

enum class Event { kClicked, kKillFocus, kSelChange };

/// One row of a dialog's handler table: the controls, the event, the member function.
template <class D>
struct On {
  On(int id, Event e, void (D::*f)()) : ids{id}, event(e), plain(f) {}
  On(int id, Event e, void (D::*f)(int)) : ids{id}, event(e), withId(f) {}
  On(std::initializer_list<int> idList, Event e, void (D::*f)())
      : ids(idList), event(e), plain(f) {}
  On(std::initializer_list<int> idList, Event e, void (D::*f)(int))
      : ids(idList), event(e), withId(f) {}
  std::vector<int> ids;
  Event event;
  void (D::*plain)() = nullptr;
  void (D::*withId)(int) = nullptr;
};

class Dialog;

/// Moves values between a dialog's members and its controls, in the order the dialog lists
/// them. When saving, the first value that cannot be taken shows its message, puts the focus on
/// its control and ends the exchange: the members after it keep their values.
class DataExchange {
 public:
  bool saving() const { return saving_; }
  bool failed() const { return failed_; }

  void text(int id, std::string& member);
  /// A member of Shift_JIS bytes (a path or a name of the configuration) shown as UTF-8.
  void systemText(int id, std::string& member);
  /// Decimal text; saving refuses anything but an optional sign and digits, spaces around them
  /// allowed, within 32 bits ("整数を入力してください。").
  void integer(int id, std::int32_t& member);
  /// The selected item of a list or combo, -1 for none.
  void selection(int id, int& member);
  void check(int id, bool& member);
  /// Index of the checked button among the radio group of `firstId` (template order), -1 for
  /// none.
  void radio(int firstId, int& member);

 private:
  friend class Dialog;
  DataExchange(Dialog& dialog, bool saving) : dialog_(dialog), saving_(saving) {}
  Dialog& dialog_;
  bool saving_;
  bool failed_ = false;
};

/// The integer an edit field holds, as data exchange reads it; nothing for any other text.
std::optional<std::int32_t> parseFieldInteger(std::string_view text);

/// The longest start of `utf8` whose Shift_JIS form has at most `maxBytes` bytes (0: no limit).
std::string cutToSystemBytes(std::string_view utf8, int maxBytes);

class Dialog {
 public:
  Dialog(std::string title, std::vector<ControlDef> controls);
  virtual ~Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  const std::string& title() const { return title_; }
  const std::vector<ControlDef>& controls() const { return controls_; }
  bool hasControl(int id) const { return index_.count(id) != 0; }
  /// Template row of control `id`, which must exist.
  std::size_t rowOf(int id) const;
  const ControlState& stateAt(std::size_t row) const { return state_[row]; }
  const ControlState& state(int id) const { return state_[rowOf(id)]; }

  /// Runs the dialog modally through `services`; returns the id it ended with.
  int doModal(Services& services) { return services.runModal(*this); }

  // ---- For hosts ----

  /// Starts a run: the dialog's initialisation, then, unless it placed the focus itself, the
  /// focus on the first control that takes it.
  void initDialog(Services& services);
  bool ended() const { return ended_; }
  int result() const { return result_; }

  void userFocus(int id);
  void userClick(int id);
  /// The whole text of an edit or edit combo after the user typed; cut to the text limit.
  void userText(int id, std::string_view text);
  void userSelect(int id, int index);
  void pressEnter();
  void pressEscape();
  /// The help key (F1): the help button's command when the dialog has an active one.
  void pressHelpKey();
  void closeBox();
  void systemCommand(int command) { onSysCommand(command); }

  /// Visible, and every group box or panel around it too.
  bool isShown(int id) const { return isShownAt(rowOf(id)); }
  bool isShownAt(std::size_t row) const;
  /// Shown and enabled, and every group box or panel around it enabled.
  bool isActive(int id) const { return isActiveAt(rowOf(id)); }
  bool isActiveAt(std::size_t row) const;
  /// The control after `id` in template order that takes the focus and is active, wrapping
  /// around; `id` itself when there is no other.
  int nextTabStop(int id) const;

  struct MenuEntry {
    int command = 0;  ///< 0 for a separator
    std::string text;
    /// A key that sends the command too, in Qt's portable form ("Alt+A"); empty for none.
    std::string shortcut;
  };
  /// Entries added to the window's system menu (a context menu where the desktop has no system
  /// menu); `onSysCommand` receives their commands.
  const std::vector<MenuEntry>& systemMenu() const { return systemMenu_; }
  Image icon() const { return icon_; }

  // ---- The controls, for the dialog's code (and for hosts and tests to read) ----

  const std::string& text(int id) const { return state(id).text; }
  void setText(int id, std::string_view text);
  bool isChecked(int id) const { return state(id).checked; }
  void setCheck(int id, bool checked);
  /// Checks `id` and clears the other buttons of its radio group.
  void checkRadio(int id);
  int selection(int id) const { return state(id).selection; }
  /// An index outside the items selects nothing (-1); an edit combo then shows the item's text,
  /// or none.
  void setSelection(int id, int index);
  const std::vector<Item>& items(int id) const { return state(id).items; }
  void setItems(int id, std::vector<Item> items);
  void addItem(int id, Item item);
  void setImageList(int id, ImageKind images);
  void setPicture(int id, Image image);
  void show(int id, bool visible);
  void enable(int id, bool enabled);
  void setTextLimit(int id, int bytes);
  void setProgressRange(int id, int low, int high);
  /// Clamped to the range.
  void setProgress(int id, int position);
  int focus() const { return focus_; }
  void setFocus(int id);
  Services& services() const;

 protected:
  /// Pushes the members into the controls; true lets the host put the focus on the first control.
  virtual bool onInitDialog();
  virtual void exchangeData(DataExchange& /*dx*/) {}
  /// A command: the handler row of `id` if any, else OK and Cancel as `onOK` and `onCancel`.
  virtual void onCommand(int id);
  virtual void onKillFocus(int id);
  virtual void onSelChange(int id);
  virtual void onSysCommand(int /*command*/) {}
  /// Takes the members from the controls and ends with OK; stays open when that fails.
  virtual void onOK();
  virtual void onCancel();
  /// The close box: sends Cancel.
  virtual void onClose() { onCommand(kIdCancel); }

  /// Saving: controls to members, with validation; false when a value was refused.
  bool updateData(bool saveAndValidate);
  void endDialog(int result);
  void appendSystemMenu(int command, std::string text, std::string shortcut = {});
  void setIcon(Image image) { icon_ = image; }

  template <class D>
  void setHandlers(std::initializer_list<On<D>> rows) {
    for (const On<D>& row : rows) {
      auto fn = row.plain;
      auto fnWithId = row.withId;
      D* self = static_cast<D*>(this);
      handlers_.push_back({row.ids, row.event, [self, fn, fnWithId](int id) {
                             if (fnWithId != nullptr) {
                               (self->*fnWithId)(id);
                             } else {
                               (self->*fn)();
                             }
                           }});
    }
  }

 private:
  friend class DataExchange;
  struct Handler {
    std::vector<int> ids;
    Event event;
    std::function<void(int)> call;
  };
  bool dispatch(int id, Event event);
  ControlState& mutableState(int id) { return state_[rowOf(id)]; }

  std::string title_;
  std::vector<ControlDef> controls_;
  std::vector<ControlState> state_;
  std::unordered_map<int, std::size_t> index_;
  std::vector<Handler> handlers_;
  std::vector<MenuEntry> systemMenu_;
  Image icon_;
  Services* services_ = nullptr;
  int focus_ = kNoId;
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace plovik::ui
