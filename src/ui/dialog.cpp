// Dialog: control state, the platform's event rules, handler dispatch and data exchange.
#include "ui/dialog.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <limits>

#include "common/messages.h"
#include "common/sjis.h"

namespace plovik::ui {

namespace {

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte, so a
// damaged text still advances).
std::size_t utf8Length(unsigned char lead) {
  // The tests run from the highest threshold down because each also admits larger leads: 0xe7 is
  // below 0xf0 but not below 0xe0, which gives 3.
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

}  // namespace

// Accepts blanks around one optional sign and decimal digits: " -12 " gives -12, while "", "+" and
// "1 2" give no value.
std::optional<std::int32_t> parseFieldInteger(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // One sign is gone by now, so a second one fails here; `from_chars` alone would take a minus,
  // and "--5" would come out as 5.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::int64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The sign is applied in 64 bits so that -2147483648 passes, although its magnitude does not fit
  // in 32.
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// Counts in Shift_JIS bytes but cuts only between characters. With a limit of 3, "線色" costs 2 + 2
// bytes: the second character would make 4, so "線" is kept. A limit of 0 or less means none.
std::string cutToSystemBytes(std::string_view utf8, int maxBytes) {
  if (maxBytes <= 0) return std::string(utf8);
  std::size_t bytes = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // A sequence broken off at the end of the text is shortened to what is left, so `pos` cannot
    // pass the end.
    const std::size_t len =
        std::min(utf8Length(static_cast<unsigned char>(utf8[pos])), utf8.size() - pos);
    bytes += sjis::fromUtf8(utf8.substr(pos, len)).size();
    if (bytes > static_cast<std::size_t>(maxBytes)) break;
    pos += len;
  }
  return std::string(utf8.substr(0, pos));
}

// ---- DataExchange ----

void DataExchange::text(int id, std::string& member) {
  // Each exchange method starts with this test: after one field has failed the rest do nothing, so
  // the user gets a single message, about the first bad field.
  if (failed_) return;
  if (saving_) {
    member = dialog_.text(id);
  } else {
    dialog_.setText(id, member);
  }
}

void DataExchange::systemText(int id, std::string& member) {
  if (failed_) return;
  if (saving_) {
    member = sjis::fromUtf8(dialog_.text(id));
  } else {
    dialog_.setText(id, sjis::toUtf8(member));
  }
}

void DataExchange::integer(int id, std::int32_t& member) {
  if (failed_) return;
  if (!saving_) {
    dialog_.setText(id, std::to_string(member));
    return;
  }
  if (const auto value = parseFieldInteger(dialog_.text(id))) {
    member = *value;
    return;
  }
  // The member keeps its old value, while fields exchanged earlier are already stored.
  // `updateData` then returns false, and `onOK` leaves the dialog open.
  failed_ = true;
  dialog_.services().messageBox(msg::kEnterInteger);
  dialog_.setFocus(id);
}

void DataExchange::selection(int id, int& member) {
  if (failed_) return;
  if (saving_) {
    member = dialog_.selection(id);
  } else {
    dialog_.setSelection(id, member);
  }
}

void DataExchange::check(int id, bool& member) {
  if (failed_) return;
  if (saving_) {
    member = dialog_.isChecked(id);
  } else {
    dialog_.setCheck(id, member);
  }
}

// The member is the checked button's position within its group, counted from 0 in template order;
// `firstId` serves only to find the group. With the second of three buttons checked, saving gives
// 1; with none checked, -1. Loading -1 clears them all.
void DataExchange::radio(int firstId, int& member) {
  if (failed_) return;
  const int group = dialog_.controls()[dialog_.rowOf(firstId)].radioGroup;
  int index = 0;
  int found = -1;
  for (const ControlDef& def : dialog_.controls()) {
    if (def.kind != ControlKind::kRadio || def.radioGroup != group) continue;
    if (saving_) {
      if (found < 0 && dialog_.isChecked(def.id)) found = index;
    } else {
      dialog_.setCheck(def.id, index == member);
    }
    ++index;
  }
  if (saving_) member = found;
}

// ---- Dialog ----

Dialog::Dialog(std::string title, std::vector<ControlDef> controls)
    : title_(std::move(title)), controls_(std::move(controls)) {
  // `state_` runs parallel to `controls_`: one row number addresses both, and `index_` leads from
  // an id to that row.
  state_.resize(controls_.size());
  for (std::size_t row = 0; row < controls_.size(); ++row) {
    const ControlDef& def = controls_[row];
    ControlState& state = state_[row];
    state.text = def.caption;
    for (const std::string& item : def.items) state.items.push_back(Item{item, -1});
    state.textLimit = def.textLimit;
    if (def.kind == ControlKind::kPicture) state.picture = def.image;
    if (def.kind == ControlKind::kPictureCombo) state.imageList = def.image.kind;
    if (def.id == kNoId) {
      // Only what no handler and no user reaches may go without an id.
      assert(!takesFocus(def.kind));
      continue;
    }
    // The insertion stands outside the assert because builds with NDEBUG drop the assert's
    // expression.
    [[maybe_unused]] const bool unique = index_.emplace(def.id, row).second;
    assert(unique && "control ids are unique within a dialog");
  }
  // A second pass, made once `index_` is complete, lets a row name a parent that comes later in
  // the template.
  for ([[maybe_unused]] const ControlDef& def : controls_) {
    assert((def.place.parent == kBody ||
            (hasControl(def.place.parent) &&
             (controls_[rowOf(def.place.parent)].kind == ControlKind::kGroupBox ||
              controls_[rowOf(def.place.parent)].kind == ControlKind::kPanel))) &&
           "a control's parent is the body, a group box or a panel");
  }
}

std::size_t Dialog::rowOf(int id) const {
  const auto it = index_.find(id);
  assert(it != index_.end() && "no control with this id");
  return it->second;
}

Services& Dialog::services() const {
  assert(services_ != nullptr && "the dialog is not running");
  return *services_;
}

void Dialog::initDialog(Services& services) {
  // Set before `onInitDialog` runs, because `services()` asserts until then.
  services_ = &services;
  ended_ = false;
  result_ = 0;
  // A focus chosen in `onInitDialog` is kept, and returning false leaves the focus as it is;
  // otherwise the first active control that can take it gets it.
  if (onInitDialog() && focus_ == kNoId) {
    for (std::size_t row = 0; row < controls_.size(); ++row) {
      if (takesFocus(controls_[row].kind) && isActiveAt(row)) {
        focus_ = controls_[row].id;
        break;
      }
    }
  }
}

bool Dialog::onInitDialog() {
  updateData(false);
  return true;
}

bool Dialog::isShownAt(std::size_t row) const {
  if (!state_[row].visible) return false;
  const int parent = controls_[row].place.parent;
  return parent == kBody || isShownAt(rowOf(parent));
}

// Both flags must hold for the control and for each frame around it: a button whose own `enabled`
// is true is still inactive inside a disabled group box.
bool Dialog::isActiveAt(std::size_t row) const {
  if (!state_[row].visible || !state_[row].enabled) return false;
  const int parent = controls_[row].place.parent;
  return parent == kBody || isActiveAt(rowOf(parent));
}

int Dialog::nextTabStop(int id) const {
  // An id without a control starts from the last row, so the search begins at row 0. The last step
  // returns to the start: with 5 rows and start 3 it tries 4, 0, 1, 2, 3.
  const std::size_t start = hasControl(id) ? rowOf(id) : controls_.size() - 1;
  for (std::size_t step = 1; step <= controls_.size(); ++step) {
    const std::size_t row = (start + step) % controls_.size();
    if (takesFocus(controls_[row].kind) && isActiveAt(row)) return controls_[row].id;
  }
  return id;
}

void Dialog::userFocus(int id) {
  if (id == focus_ || !hasControl(id)) return;
  const std::size_t row = rowOf(id);
  if (!takesFocus(controls_[row].kind) || !isActiveAt(row)) return;
  const int old = focus_;
  // The focus moves before the handler runs, so a handler that puts it back with `setFocus`, as a
  // failed `DataExchange::integer` does, has the last word.
  focus_ = id;
  if (old != kNoId) onKillFocus(old);
}

void Dialog::userClick(int id) {
  if (!hasControl(id) || !isActive(id)) return;
  switch (controls_[rowOf(id)].kind) {
    case ControlKind::kRadio:
      // The state changes before the command goes out, so the handler already reads the new check
      // mark; check boxes do the same.
      checkRadio(id);
      onCommand(id);
      break;
    case ControlKind::kCheckBox:
      setCheck(id, !isChecked(id));
      onCommand(id);
      break;
    case ControlKind::kPushButton:
    case ControlKind::kDefaultButton:
    case ControlKind::kExecuteButton:
      onCommand(id);
      break;
    default:
      break;
  }
}

void Dialog::userText(int id, std::string_view text) {
  if (!hasControl(id) || !isActive(id)) return;
  const ControlDef& def = controls_[rowOf(id)];
  if ((def.kind != ControlKind::kEdit && def.kind != ControlKind::kEditCombo) || def.readOnly) {
    return;
  }
  ControlState& state = mutableState(id);
  state.text = cutToSystemBytes(text, state.textLimit);
  // Typing into a combo's field leaves no item selected.
  if (def.kind == ControlKind::kEditCombo) state.selection = -1;
}

void Dialog::userSelect(int id, int index) {
  if (!hasControl(id) || !isActive(id) || !hasItems(controls_[rowOf(id)].kind)) return;
  if (index < 0 || index >= static_cast<int>(items(id).size())) return;
  // `setSelection` calls no handler itself, so only a user's choice reaches `onSelChange`, even
  // one that picks the item already selected.
  setSelection(id, index);
  onSelChange(id);
}

void Dialog::pressEnter() {
  // A focused push button takes Enter ahead of the default button.
  if (focus_ != kNoId && isPushButton(controls_[rowOf(focus_)].kind) && isActive(focus_)) {
    onCommand(focus_);
    return;
  }
  for (const ControlDef& def : controls_) {
    if (def.kind != ControlKind::kDefaultButton) continue;
    // Only the first default button counts: if it is inactive, Enter does nothing. The OK command
    // below is sent only when the template has no default button.
    if (isActive(def.id)) onCommand(def.id);
    return;
  }
  onCommand(kIdOk);
}

void Dialog::pressEscape() {
  // No control is looked up, so Escape also works in a dialog without a cancel button.
  onCommand(kIdCancel);
}

void Dialog::pressHelpKey() {
  if (hasControl(kIdHelp) && isActive(kIdHelp)) onCommand(kIdHelp);
}

void Dialog::closeBox() {
  onClose();
}

bool Dialog::dispatch(int id, Event event) {
  // Handlers are tried in the order they are stored, and the first that matches both event and id
  // is the only one called.
  for (const Handler& handler : handlers_) {
    if (handler.event != event) continue;
    if (std::find(handler.ids.begin(), handler.ids.end(), id) == handler.ids.end()) continue;
    handler.call(id);
    return true;
  }
  return false;
}

void Dialog::onCommand(int id) {
  // A handler for the OK or Cancel id replaces the built-in action, so it has to end the dialog
  // itself where that is wanted.
  if (dispatch(id, Event::kClicked)) return;
  if (id == kIdOk) onOK();
  if (id == kIdCancel) onCancel();
}

void Dialog::onKillFocus(int id) {
  dispatch(id, Event::kKillFocus);
}

void Dialog::onSelChange(int id) {
  dispatch(id, Event::kSelChange);
}

void Dialog::onOK() {
  if (!updateData(true)) return;
  endDialog(kIdOk);
}

void Dialog::onCancel() {
  endDialog(kIdCancel);
}

bool Dialog::updateData(bool saveAndValidate) {
  DataExchange dx(*this, saveAndValidate);
  exchangeData(dx);
  return !dx.failed();
}

// Only records the outcome; the handler that called it runs on to its end.
void Dialog::endDialog(int result) {
  ended_ = true;
  result_ = result;
}

void Dialog::appendSystemMenu(int command, std::string text, std::string shortcut) {
  systemMenu_.push_back(MenuEntry{command, std::move(text), std::move(shortcut)});
}

void Dialog::setText(int id, std::string_view text) {
  // Text set by the program is stored whole; `textLimit` is applied in `userText`.
  mutableState(id).text = std::string(text);
}

void Dialog::setCheck(int id, bool checked) {
  mutableState(id).checked = checked;
}

void Dialog::checkRadio(int id) {
  // One pass checks the given button and clears the others of its group, hidden and disabled ones
  // included.
  const int group = controls_[rowOf(id)].radioGroup;
  for (std::size_t row = 0; row < controls_.size(); ++row) {
    const ControlDef& def = controls_[row];
    if (def.kind == ControlKind::kRadio && def.radioGroup == group) {
      state_[row].checked = def.id == id;
    }
  }
}

void Dialog::setSelection(int id, int index) {
  ControlState& state = mutableState(id);
  if (index < 0 || index >= static_cast<int>(state.items.size())) index = -1;
  state.selection = index;
  // An edit combo's field follows the selection: a chosen item puts its text there, and -1 empties
  // it.
  if (controls_[rowOf(id)].kind == ControlKind::kEditCombo) {
    state.text = index >= 0 ? state.items[static_cast<std::size_t>(index)].text : std::string();
  }
}

void Dialog::setItems(int id, std::vector<Item> items) {
  ControlState& state = mutableState(id);
  state.items = std::move(items);
  // The old index belonged to the replaced list, so callers select again after filling a list.
  state.selection = -1;
}

void Dialog::addItem(int id, Item item) {
  mutableState(id).items.push_back(std::move(item));
}

void Dialog::setImageList(int id, ImageKind images) {
  mutableState(id).imageList = images;
}

void Dialog::setPicture(int id, Image image) {
  mutableState(id).picture = image;
}

void Dialog::show(int id, bool visible) {
  mutableState(id).visible = visible;
  // A control that goes away takes the focus with it, as on the screen.
  if (!visible && focus_ == id) focus_ = kNoId;
}

void Dialog::enable(int id, bool enabled) {
  mutableState(id).enabled = enabled;
  // The focus is dropped without a call of `onKillFocus`, just as when a control is hidden.
  if (!enabled && focus_ == id) focus_ = kNoId;
}

void Dialog::setTextLimit(int id, int bytes) {
  ControlState& state = mutableState(id);
  state.textLimit = bytes;
}

void Dialog::setProgressRange(int id, int low, int high) {
  ControlState& state = mutableState(id);
  state.rangeMin = low;
  // `std::clamp` needs a lower bound that is not above the upper one: asking for 5 to 2 gives the
  // range 5 to 5 and moves the position to 5.
  state.rangeMax = std::max(low, high);
  state.position = std::clamp(state.position, state.rangeMin, state.rangeMax);
}

void Dialog::setProgress(int id, int position) {
  ControlState& state = mutableState(id);
  state.position = std::clamp(position, state.rangeMin, state.rangeMax);
}

void Dialog::setFocus(int id) {
  // Neither calls `onKillFocus` nor checks the control, so a kill-focus handler can use it without
  // setting off another.
  focus_ = id;
}

}  // namespace plovik::ui
