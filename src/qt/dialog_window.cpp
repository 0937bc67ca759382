// Building the widgets of a dialog and keeping them in step with its control state.
#include "qt/dialog_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <utility>

#include "qt/execute_button.h"
#include "qt/pictures.h"
#include "qt/qt_host.h"
#include "qt/scroll_panel.h"
#include "qt/text.h"

namespace plovik::qt {

namespace {

using ui::ControlKind;

// An empty alignment lets the grid stretch the widget over its whole cell. The left, centre and
// right cases keep it at its own size, centred vertically, while `kTop` fixes only the vertical
// axis, so the widget still fills the width.
Qt::Alignment alignmentOf(ui::Place::Align align) {
  switch (align) {
    case ui::Place::Align::kFill:
      return {};
    case ui::Place::Align::kLeft:
      return Qt::AlignLeft | Qt::AlignVCenter;
    case ui::Place::Align::kCenter:
      return Qt::AlignCenter;
    case ui::Place::Align::kRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    case ui::Place::Align::kTop:
      return Qt::AlignTop;
  }
  return {};
}

// These are the kinds for which `makeWidget` installs a `QGridLayout`. `build` creates them first
// and casts their layout without a check, so a kind added here needs a grid there too.
bool isContainer(ControlKind kind) {
  return kind == ControlKind::kGroupBox || kind == ControlKind::kPanel;
}

// A picture that draws as a null pixmap gives a null icon, so an item without a picture shows its
// text alone.
QIcon iconOf(ui::Image image, qreal dpr) {
  const QPixmap pixmap = drawPicture(image, dpr);
  if (pixmap.isNull()) return {};
  QIcon icon;
  // The same picture when the item is highlighted: colours must not be tinted.
  icon.addPixmap(pixmap, QIcon::Normal);
  icon.addPixmap(pixmap, QIcon::Selected);
  icon.addPixmap(pixmap, QIcon::Active);
  return icon;
}

}  // namespace

// The order matters: the font is set before `build`, because `makeWidget` turns widths in
// characters into pixels with it. The widgets start without text or state, which the first `sync`
// gives them.
DialogWindow::DialogWindow(ui::Dialog& dialog, QtHost& host, QWidget* parent)
    : QDialog(parent), dialog_(dialog), host_(host) {
  host_.windows_.push_back(this);
  setFont(host_.dialogFont());
  setWindowTitle(toQString(dialog_.title()));
  build();
  // The signal covers the whole application, so `onFocusChanged` has to sort out the widgets of
  // other windows. The handle is kept for the destructor to disconnect.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                        [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

DialogWindow::~DialogWindow() {
  // The widgets give up the focus while QWidget destroys them, after this part of the window is
  // gone.
  disconnect(focusWatch_);
  // The host holds a plain pointer to this window, which must leave its list before the object is
  // gone.
  auto& windows = host_.windows_;
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void DialogWindow::build() {
  const auto& controls = dialog_.controls();
  widgets_.resize(controls.size(), nullptr);
  shown_.resize(controls.size());
  auto* body = new QGridLayout(this);
  body->setSizeConstraint(QLayout::SetFixedSize);

  // Frames first, so every control finds the frame it is placed in.
  for (std::size_t row = 0; row < controls.size(); ++row) {
    if (isContainer(controls[row].kind)) widgets_[row] = makeWidget(row, this);
  }
  for (std::size_t row = 0; row < controls.size(); ++row) {
    if (!isContainer(controls[row].kind)) widgets_[row] = makeWidget(row, this);
  }
  // Named by their ids, as the dialog's tables name them, for tools that find a control.
  for (std::size_t row = 0; row < controls.size(); ++row) {
    if (controls[row].id != ui::kNoId)
      widgets_[row]->setObjectName(QString::number(controls[row].id));
  }
  for (std::size_t row = 0; row < controls.size(); ++row) {
    const ui::ControlDef& def = controls[row];
    gridOf(def.place.parent)
        ->addWidget(widgets_[row], def.place.row, def.place.column, def.place.rowSpan,
                    def.place.columnSpan, alignmentOf(def.place.align));
    // Controls that come and go keep their place, as on a dialog template; in a scrolling panel
    // a row that shows nothing goes.
    QSizePolicy policy = widgets_[row]->sizePolicy();
    policy.setRetainSizeWhenHidden(scrollPanelOf(def.place.parent) == nullptr);
    widgets_[row]->setSizePolicy(policy);
    connectWidget(row);
  }
  for (std::size_t row = 0; row < controls.size(); ++row) {
    if (auto* panel = dynamic_cast<ScrollPanel*>(widgets_[row])) scrollPanels_.push_back(panel);
  }
}

QGridLayout* DialogWindow::gridOf(int parent) const {
  if (parent == ui::kBody) return static_cast<QGridLayout*>(layout());
  QWidget* frame = widgets_[dialog_.rowOf(parent)];
  if (auto* panel = dynamic_cast<ScrollPanel*>(frame)) return panel->grid();
  return static_cast<QGridLayout*>(frame->layout());
}

ScrollPanel* DialogWindow::scrollPanelOf(int parent) const {
  return parent == ui::kBody ? nullptr
                             : dynamic_cast<ScrollPanel*>(widgets_[dialog_.rowOf(parent)]);
}

// Icon and shortcuts are brought up to date at every `sync`, so both parts do work only for what
// is new.
void DialogWindow::applyWindowParts() {
  const ui::Image icon = dialog_.icon();
  if (icon != shownIcon_) {
    shownIcon_ = icon;
    setWindowIcon(icon.kind != ui::ImageKind::kNone ? iconOf(icon, devicePixelRatioF()) : QIcon());
  }
  // The keys of system menu entries work while the window is active, as the menu's own would.
  const auto& menu = dialog_.systemMenu();
  // `menuKeys_` counts the entries already handled, so each shortcut is made once: with 3 entries
  // handled and a menu of 5, only entries 3 and 4 are looked at. Entries must therefore be
  // appended; a change to an earlier one does not reach its shortcut.
  for (; menuKeys_ < menu.size(); ++menuKeys_) {
    const ui::Dialog::MenuEntry& entry = menu[menuKeys_];
    if (entry.command == 0 || entry.shortcut.empty()) continue;
    auto* key = new QShortcut(QKeySequence(toQString(entry.shortcut)), this);
    // Copied because the shortcut outlives this loop, and the reference to the entry may not
    // survive a change to the menu.
    const int command = entry.command;
    connect(key, &QShortcut::activated, this,
            [this, command] { deliver([this, command] { dialog_.systemCommand(command); }); });
  }
}

QWidget* DialogWindow::makeWidget(std::size_t row, QWidget* parent) {
  const ui::ControlDef& def = dialog_.controls()[row];
  const QFontMetrics metrics(font());
  const int charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
  switch (def.kind) {
    case ControlKind::kGroupBox: {
      auto* box = new QGroupBox(parent);
      new QGridLayout(box);
      return box;
    }
    case ControlKind::kPanel: {
      if (def.heightRows > 0) return new ScrollPanel(def.heightRows, parent);
      auto* panel = new QWidget(parent);
      auto* grid = new QGridLayout(panel);
      grid->setContentsMargins(0, 0, 0, 0);
      return panel;
    }
    case ControlKind::kStatic: {
      auto* text = new QLabel(parent);
      text->setTextFormat(Qt::PlainText);
      // A text longer than its field is cut, as on a dialog template, so the window keeps its
      // size whatever path it shows.
      if (def.widthChars > 0) text->setFixedWidth(charWidth * def.widthChars);
      return text;
    }
    case ControlKind::kPicture: {
      auto* picture = new QLabel(parent);
      picture->setFixedSize(pictureSize(def.image.kind));
      return picture;
    }
    case ControlKind::kRadio: {
      auto* radio = new QRadioButton(parent);
      // The dialog decides which button of a group is checked.
      radio->setAutoExclusive(false);
      return radio;
    }
    case ControlKind::kCheckBox:
      return new QCheckBox(parent);
    case ControlKind::kPushButton:
    case ControlKind::kDefaultButton: {
      auto* button = new QPushButton(parent);
      // Enter is the dialog's to handle.
      button->setAutoDefault(false);
      button->setDefault(def.kind == ControlKind::kDefaultButton);
      return button;
    }
    case ControlKind::kExecuteButton:
      return new ExecuteButton(parent);
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(parent);
      edit->setReadOnly(def.readOnly);
      if (def.widthChars > 0) edit->setFixedWidth(charWidth * def.widthChars + 12);
      return edit;
    }
    case ControlKind::kDropDownList:
    case ControlKind::kEditCombo:
    case ControlKind::kPictureCombo: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(def.kind == ControlKind::kEditCombo);
      if (combo->isEditable()) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        // What is typed stays as typed until the dialog checks it.
        combo->setCompleter(nullptr);
      }
      if (def.kind == ControlKind::kPictureCombo) {
        const QSize icon = pictureSize(def.image.kind);
        combo->setIconSize(icon);
        // The picture alone decides the width, so every list of a column is as wide as the
        // others whatever it shows and whenever its items came.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.iconSize = icon;
        const QSize contents(icon.width() + 4, std::max(icon.height(), metrics.height()));
        combo->setFixedWidth(combo->style()
                                 ->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo)
                                 .width());
      }
      if (def.widthChars > 0) {
        combo->setMinimumContentsLength(def.widthChars);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      }
      combo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      return combo;
    }
    case ControlKind::kListBox: {
      auto* list = new QListWidget(parent);
      // A row longer than the list (a deep path) wraps, anywhere if it must, rather than hide
      // behind a scroll bar across the list.
      list->setWordWrap(true);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      if (def.widthChars > 0) list->setMinimumWidth(charWidth * def.widthChars);
      if (def.heightRows > 0) {
        list->setMinimumHeight(metrics.lineSpacing() * def.heightRows + 2 * list->frameWidth() + 4);
      }
      return list;
    }
    case ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      if (def.widthChars > 0) bar->setMinimumWidth(charWidth * def.widthChars);
      return bar;
    }
  }
  return new QWidget(parent);
}

void DialogWindow::connectWidget(std::size_t row) {
  const ui::ControlDef& def = dialog_.controls()[row];
  const int id = def.id;
  QWidget* w = widgets_[row];
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    // A press whose focus a kill-focus handler refused (its message box took the mouse) clicks
    // nothing, as on a dialog of the platform: what the handler refused is not confirmed.
    connect(button, &QAbstractButton::pressed, this, [this, button] {
      voidClick_ = refusedFocus_ == button;
      refusedFocus_ = nullptr;
    });
    connect(button, &QAbstractButton::clicked, this, [this, row, id, button] {
      if (std::exchange(voidClick_, false)) {
        // The button shows the state the dialog gave it.
        apply(row, false);
        return;
      }
      shown_[row].checked = button->isChecked();
      deliver([this, id] { dialog_.userClick(id); });
    });
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    connect(edit, &QLineEdit::textEdited, this, [this, row, id](const QString& text) {
      shown_[row].text = toUtf8(text);
      deliver([this, id, typed = shown_[row].text] { dialog_.userText(id, typed); });
    });
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    connect(combo, &QComboBox::activated, this, [this, row, id, combo](int index) {
      shown_[row].selection = index;
      if (combo->isEditable()) shown_[row].text = toUtf8(combo->currentText());
      deliver([this, id, index] { dialog_.userSelect(id, index); });
    });
    if (combo->isEditable()) {
      connect(combo->lineEdit(), &QLineEdit::textEdited, this,
              [this, row, id](const QString& text) {
                shown_[row].text = toUtf8(text);
                shown_[row].selection = -1;
                deliver([this, id, typed = shown_[row].text] { dialog_.userText(id, typed); });
              });
    }
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    connect(list, &QListWidget::currentRowChanged, this, [this, row, id](int index) {
      if (syncing_) return;
      shown_[row].selection = index;
      deliver([this, id, index] { dialog_.userSelect(id, index); });
    });
  }
}

void DialogWindow::sync() {
  syncing_ = true;
  applyWindowParts();
  const bool fresh = !built_;
  for (std::size_t row = 0; row < widgets_.size(); ++row) apply(row, fresh);
  built_ = true;
  for (ScrollPanel* panel : scrollPanels_) {
    // Once the texts show, so the columns are as wide as what they hold.
    if (fresh) {
      const ui::ControlDef& def = dialog_.controls()[rowOfWidget(panel)];
      panel->fitInto(*gridOf(def.place.parent), def.place.row, def.place.column);
    }
    panel->fitRows();
  }
  applyFocus();
  syncing_ = false;
}

// Properties only the dialog changes are compared with `shown_`; those the user can change too are
// also checked on the widget, so a refused input is undone.
void DialogWindow::apply(std::size_t row, bool fresh) {
  const ui::ControlDef& def = dialog_.controls()[row];
  const ui::ControlState& s = dialog_.stateAt(row);
  ui::ControlState& was = shown_[row];
  QWidget* w = widgets_[row];
  // Compared with `shown_` because `isVisible()` is false for every control while the window
  // itself is hidden.
  if (fresh || s.visible != was.visible) w->setHidden(!s.visible);
  if (fresh || s.enabled != was.enabled) w->setEnabled(s.enabled);
  const bool textChanged = fresh || s.text != was.text;
  switch (def.kind) {
    case ControlKind::kGroupBox:
      if (textChanged) static_cast<QGroupBox*>(w)->setTitle(toQString(s.text));
      break;
    case ControlKind::kPanel:
      break;
    case ControlKind::kStatic:
      if (textChanged) {
        static_cast<QLabel*>(w)->setText(toQString(s.text));
        // What a fixed field cannot show whole, its tool tip does.
        if (def.widthChars > 0) w->setToolTip(toQString(s.text));
      }
      break;
    case ControlKind::kPicture:
      if (fresh || s.picture != was.picture) {
        static_cast<QLabel*>(w)->setPixmap(drawPicture(s.picture, devicePixelRatioF()));
      }
      break;
    case ControlKind::kRadio:
    case ControlKind::kCheckBox:
    case ControlKind::kPushButton:
    case ControlKind::kDefaultButton:
    case ControlKind::kExecuteButton: {
      auto* button = static_cast<QAbstractButton*>(w);
      if (textChanged) button->setText(toQString(s.text));
      if (fresh || s.checked != was.checked || button->isChecked() != s.checked) {
        button->setChecked(s.checked);
      }
      break;
    }
    case ControlKind::kEdit: {
      auto* edit = static_cast<QLineEdit*>(w);
      // Characters never outnumber Shift_JIS bytes, so this limit only ever helps the dialog's.
      if (fresh || s.textLimit != was.textLimit) {
        // The limit goes before the text, as `setText` cuts to the limit in force: going from 4 to
        // 10 with a text of 8 would otherwise leave 4 characters. A limit of 0 means the line
        // edit's usual maximum.
        edit->setMaxLength(s.textLimit > 0 ? s.textLimit : 32767);
      }
      const QString text = toQString(s.text);
      // Setting an equal text would still move the cursor to the end, which would disturb typing
      // in the middle.
      if (edit->text() != text) edit->setText(text);
      break;
    }
    case ControlKind::kDropDownList:
    case ControlKind::kEditCombo:
    case ControlKind::kPictureCombo: {
      auto* combo = static_cast<QComboBox*>(w);
      const bool itemsChanged = fresh || s.items != was.items || s.imageList != was.imageList;
      if (itemsChanged) {
        const QSignalBlocker block(combo);
        combo->clear();
        const qreal dpr = devicePixelRatioF();
        for (const ui::Item& item : s.items) {
          combo->addItem(iconOf(ui::Image{s.imageList, item.image}, dpr), toQString(item.text));
        }
      }
      // Refilling moves the index, as the first item added to an empty combo becomes current, so
      // the selection is set again even if it has not changed. -1 selects nothing.
      if (itemsChanged || s.selection != was.selection || combo->currentIndex() != s.selection) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(s.selection);
      }
      // Follows the selection because setting the index replaces the edit text.
      if (combo->isEditable()) {
        const QString text = toQString(s.text);
        if (combo->currentText() != text) combo->setEditText(text);
      }
      break;
    }
    case ControlKind::kListBox: {
      auto* list = static_cast<QListWidget*>(w);
      if (fresh || s.items != was.items) {
        list->clear();
        for (const ui::Item& item : s.items) list->addItem(toQString(item.text));
      }
      // Asks the widget itself, as refilling loses the current row even where the selection stayed
      // the same.
      if (list->currentRow() != s.selection) list->setCurrentRow(s.selection);
      break;
    }
    case ControlKind::kProgressBar: {
      auto* bar = static_cast<QProgressBar*>(w);
      // The range goes first: a progress bar ignores a value outside the range it has.
      if (fresh || s.rangeMin != was.rangeMin || s.rangeMax != was.rangeMax) {
        bar->setRange(s.rangeMin, s.rangeMax);
      }
      if (bar->value() != s.position) bar->setValue(s.position);
      break;
    }
  }
  was = s;
}

void DialogWindow::applyFocus() {
  const int id = dialog_.focus();
  if (id == ui::kNoId) {
    // The platform moved the focus on from a control that went away: the dialog follows it.
    QWidget* now = focusWidget();
    const std::size_t row = now != nullptr ? rowOfWidget(now) : widgets_.size();
    if (row < widgets_.size() && dialog_.controls()[row].id != ui::kNoId) {
      dialog_.setFocus(dialog_.controls()[row].id);
    }
    return;
  }
  QWidget* w = widget(id);
  if (!w->hasFocus()) {
    w->setFocus(Qt::OtherFocusReason);
    // A control the dialog gives the focus to is where the user can see it.
    for (ScrollPanel* panel : scrollPanels_) {
      if (panel->isAncestorOf(w)) panel->reveal(w);
    }
  }
}

// Climbs from the widget to the nearest one in `widgets_`, because the focus can lie in an inner
// part, such as the line edit of a combo. Starting from the inside finds a control before its
// frame. Returns `widgets_.size()` if there is none.
std::size_t DialogWindow::rowOfWidget(QWidget* w) const {
  for (; w != nullptr && w != this; w = w->parentWidget()) {
    const auto it = std::find(widgets_.begin(), widgets_.end(), w);
    if (it != widgets_.end()) return static_cast<std::size_t>(it - widgets_.begin());
  }
  return widgets_.size();
}

void DialogWindow::onFocusChanged(QWidget* now) {
  if (syncing_ || busy_ > 0 || now == nullptr || now->window() != this) return;
  refusedFocus_ = nullptr;
  const std::size_t row = rowOfWidget(now);
  if (row >= widgets_.size()) return;
  const int id = dialog_.controls()[row].id;
  if (id == ui::kNoId || id == dialog_.focus()) return;
  deliver([this, id] { dialog_.userFocus(id); });
  if (!dialog_.ended() && dialog_.focus() != id) refusedFocus_ = widgets_[row];
}

// Events to the dialog go through here. `busy_` is a count because events can nest, as when one is
// handled inside another's event loop. The refresh comes after the event and covers all windows,
// since the event may have changed more than this one.
void DialogWindow::deliver(const std::function<void()>& event) {
  ++busy_;
  event();
  --busy_;
  host_.refreshAll();
}

void DialogWindow::closeIfEnded() {
  // `done` hides the window, so the visibility check keeps a repeated call from finishing it
  // twice.
  if (dialog_.ended() && isVisible()) done(dialog_.result());
}

// Enter and Escape must not reach `QDialog`, which would click the default button or reject the
// window without asking the dialog.
void DialogWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      deliver([this] { dialog_.pressEnter(); });
      return;
    case Qt::Key_Escape:
      deliver([this] { dialog_.pressEscape(); });
      return;
    case Qt::Key_F1:
      deliver([this] { dialog_.pressHelpKey(); });
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // The dialog decides whether it closes.
  event->ignore();
  // A dialog that has ended is not told again; the window itself goes away through `closeIfEnded`.
  if (!dialog_.ended()) deliver([this] { dialog_.closeBox(); });
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (dialog_.systemMenu().empty()) return;
  QMenu menu(this);
  for (const ui::Dialog::MenuEntry& entry : dialog_.systemMenu()) {
    // Command 0 marks a separator, which `applyWindowParts` skips as well.
    if (entry.command == 0) {
      menu.addSeparator();
      continue;
    }
    const int command = entry.command;
    QAction* action = menu.addAction(toQString(entry.text), [this, command] {
      deliver([this, command] { dialog_.systemCommand(command); });
    });
    // Shown beside the entry; the window's own shortcut sends it.
    if (!entry.shortcut.empty()) action->setShortcut(QKeySequence(toQString(entry.shortcut)));
  }
  menu.exec(event->globalPos());
}

}  // namespace plovik::qt
