// The window of one dialog: real widgets built from its template, kept equal to the control
// state, and the user's actions on them turned into the dialog's events.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <vector>

#include "ui/dialog.h"

class QGridLayout;

namespace plovik::qt {

class QtHost;
class ScrollPanel;

class DialogWindow final : public QDialog {
 public:
  /// Builds the widgets; the dialog's initialisation is the host's to run.
  DialogWindow(ui::Dialog& dialog, QtHost& host, QWidget* parent);
  ~DialogWindow() override;

  ui::Dialog& dialog() const { return dialog_; }
  /// The widget of template row `row`.
  QWidget* widgetAt(std::size_t row) const { return widgets_[row]; }
  QWidget* widget(int id) const { return widgets_[dialog_.rowOf(id)]; }

  /// Makes every widget show its control's state, the focus included.
  void sync();
  /// Runs a user event: focus moves caused by what it shows are not the user's; afterwards all
  /// windows are brought up to date and a dialog that ended closes.
  void deliver(const std::function<void()>& event);
  /// Closes the window when its dialog has ended.
  void closeIfEnded();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  friend class QtHost;
  void build();
  /// The grid of the frame `parent` (a control id, or ui::kBody).
  QGridLayout* gridOf(int parent) const;
  /// The scrolling panel `parent` is, if it is one.
  ScrollPanel* scrollPanelOf(int parent) const;
  QWidget* makeWidget(std::size_t row, QWidget* parent);
  void connectWidget(std::size_t row);
  void apply(std::size_t row, bool fresh);
  void applyFocus();
  /// The window's icon and the keys of its system menu entries, once the dialog has set them.
  void applyWindowParts();
  void onFocusChanged(QWidget* now);
  std::size_t rowOfWidget(QWidget* widget) const;

  ui::Dialog& dialog_;
  QtHost& host_;
  std::vector<QWidget*> widgets_;
  std::vector<ScrollPanel*> scrollPanels_;
  /// What each widget shows, as far as the window set it or the user changed it.
  std::vector<ui::ControlState> shown_;
  QMetaObject::Connection focusWatch_;
  /// The control whose taking of the focus a kill-focus handler refused just now.
  QPointer<QWidget> refusedFocus_;
  /// The press under way began on `refusedFocus_`: its click is lost.
  bool voidClick_ = false;
  ui::Image shownIcon_;
  std::size_t menuKeys_ = 0;
  bool built_ = false;
  bool syncing_ = false;
  int busy_ = 0;
};

}  // namespace plovik::qt
