// A user for the real plovik-gui: loaded into the program with LD_PRELOAD, it plays a sequence of
// clicks and keys into its windows from the event loop, as a person at the screen would, and
// takes pictures of the screen on the way. It knows the windows only as the screen shows them:
// by their titles and by the controls' ids, which name the widgets.
//
//   PLOVIK_DRIVE        the sequence: "report-then-exit" or "workday"
//   PLOVIK_DRIVE_SHOTS  a folder for PNG pictures of the screen at the marked steps (optional)
//
// A step whose windows do not get ready within a minute, or a window that does not behave, ends
// the program with status 3 and the reason on standard error; the program itself must end by
// its own "終了".
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kStepTimeoutMs = 60000;

// Ids of the controls the sequences use (the dialogs' tables).
constexpr int kAutomatic = 1016, kManual = 1017, kJwcToSfc = 1060, kSfcToJwc = 1061;
constexpr int kFileUnit = 1067, kItemSettings = 1057, kExecute = 1070, kManualSettings = 1018;
constexpr int kExit = 3, kHelp = 0xE146, kReportOk = 1;
constexpr int kManualExecute = 1025, kManualOk = 1073;
constexpr int kPen2Width = 1050, kItemOk = 3, kItemCancel = 2;

[[noreturn]] void fault(const std::string& why) {
  std::fprintf(stderr, "driver fault: %s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(3);
}

QWidget* window(const char* title) {
  QWidget* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle() == QString::fromUtf8(title)) found = w;
  }
  return found;
}

QWidget* control(const char* title, int id) {
  QWidget* w = window(title);
  return w != nullptr ? w->findChild<QWidget*>(QString::number(id)) : nullptr;
}

QAbstractButton* button(const char* title, int id) {
  return qobject_cast<QAbstractButton*>(control(title, id));
}

bool clickable(const char* title, int id) {
  QWidget* w = control(title, id);
  return w != nullptr && w->isVisible() && w->isEnabled();
}

void click(const char* title, int id) {
  QAbstractButton* b = button(title, id);
  if (b == nullptr) fault(std::string(title) + ": no button " + std::to_string(id));
  b->click();
}

QMessageBox* messageBox(const char* containing) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible() && box->text().contains(QString::fromUtf8(containing))) {
      return box;
    }
  }
  return nullptr;
}

QTextBrowser* helpWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* help = qobject_cast<QTextBrowser*>(w);
    if (help != nullptr && help->isVisible()) return help;
  }
  return nullptr;
}

bool checked(const char* title, int id) {
  QAbstractButton* b = button(title, id);
  return b != nullptr && b->isChecked();
}

struct Step {
  const char* name;
  std::function<bool()> ready;
  std::function<void()> act;
  const char* shot = nullptr;
};

constexpr const char* kMain = "PLOVIK";
constexpr const char* kReport = "変換レポート";
constexpr const char* kManualDialog = "ＪＷＣ--＞ＳＦＣ";
constexpr const char* kItemDialog = "項目設定";

void pressOk(const char* containing) {
  QMessageBox* box = messageBox(containing);
  if (box == nullptr) fault(std::string("no message box saying ") + containing);
  box->button(QMessageBox::Ok)->click();
}

// Presses the button captioned `caption` of the box saying `containing`.
void pressButton(const char* containing, const char* caption) {
  QMessageBox* box = messageBox(containing);
  if (box == nullptr) fault(std::string("no message box saying ") + containing);
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == QString::fromUtf8(caption)) {
      button->click();
      return;
    }
  }
  fault(std::string("no button ") + caption + " in the box saying " + containing);
}

std::vector<Step> folderRunAndReport() {
  return {
      {"main window", [] { return clickable(kMain, kExecute); }, [] { click(kMain, kExecute); },
       "01-main"},
      {"final message", [] { return messageBox("変換終了しました") != nullptr; },
       [] { pressButton("変換終了しました", "レポート表示"); }, "02-finished"},
      {"report", [] { return clickable(kReport, kReportOk); }, [] { click(kReport, kReportOk); },
       "03-report"},
  };
}

std::vector<Step> reportThenExit() {
  std::vector<Step> steps = folderRunAndReport();
  steps.push_back({"終了", [] { return window(kReport) == nullptr && clickable(kMain, kExit); },
                   [] { click(kMain, kExit); }});
  return steps;
}

// A day's work: a folder run and its report, a manual run of one file, the other direction,
// help read and closed, the item settings with a width that is not in the list, and exit.
std::vector<Step> workday() {
  std::vector<Step> steps = folderRunAndReport();
  const std::vector<Step> rest = {
      {"manual mode, file unit",
       [] { return window(kReport) == nullptr && clickable(kMain, kExecute); },
       [] {
         click(kMain, kManual);
         click(kMain, kFileUnit);
       },
       "04-manual-mode"},
      {"マニュアル設定", [] { return clickable(kMain, kManualSettings); },
       [] { click(kMain, kManualSettings); }},
      {"manual execute", [] { return clickable(kManualDialog, kManualExecute); },
       [] { click(kManualDialog, kManualExecute); }, "05-manual-dialog"},
      {"manual message", [] { return messageBox("変換終了しました") != nullptr; },
       [] { pressOk("変換終了しました"); }},
      {"manual OK",
       [] {
         QWidget* execute = control(kManualDialog, kManualExecute);
         return execute != nullptr && !execute->isVisible() && clickable(kManualDialog, kManualOk);
       },
       [] { click(kManualDialog, kManualOk); }},
      {"JWC ← SFC", [] { return window(kManualDialog) == nullptr && clickable(kMain, kSfcToJwc); },
       [] {
         click(kMain, kSfcToJwc);
         if (!checked(kMain, kSfcToJwc) || checked(kMain, kJwcToSfc)) {
           fault("the direction buttons do not exclude each other");
         }
       },
       "06-manual-closed"},
      {"automatic, JWC → SFC, help", [] { return true; },
       [] {
         click(kMain, kJwcToSfc);
         click(kMain, kAutomatic);
         click(kMain, kHelp);
       }},
      {"help reads and scrolls",
       [] {
         QTextBrowser* help = helpWindow();
         return help != nullptr && help->windowHandle() != nullptr &&
                help->windowHandle()->isExposed() && help->verticalScrollBar()->maximum() > 0;
       },
       [] {
         // Keys as the window system delivers them, which a modal window would block.
         QTextBrowser* help = helpWindow();
         const int before = help->verticalScrollBar()->value();
         QTest::keyClick(help->windowHandle(), Qt::Key_PageDown);
         if (help->verticalScrollBar()->value() <= before) fault("Page Down does not scroll help");
       },
       "07-help"},
      {"help closes", [] { return true; },
       [] {
         QTest::keyClick(helpWindow()->windowHandle(), Qt::Key_Escape);
         if (helpWindow() != nullptr) fault("the help window does not close");
       },
       "08-help-scrolled"},
      {"変換項目設定", [] { return clickable(kMain, kItemSettings); },
       [] { click(kMain, kItemSettings); }},
      {"0.3 for Pen2, OK", [] { return clickable(kItemDialog, kPen2Width); },
       [] {
         auto* combo = qobject_cast<QComboBox*>(control(kItemDialog, kPen2Width));
         QWidget* dialog = window(kItemDialog);
         dialog->activateWindow();
         combo->setFocus(Qt::MouseFocusReason);
         combo->lineEdit()->selectAll();
         for (const Qt::Key k : {Qt::Key_0, Qt::Key_Period, Qt::Key_3}) {
           QTest::keyClick(dialog->windowHandle(), k);
         }
         if (combo->currentText() != QStringLiteral("0.3")) fault("0.3 cannot be typed");
         // The mouse on "OK": the box is left first, and its message shows.
         QWidget* ok = control(kItemDialog, kItemOk);
         QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                           ok->mapTo(dialog, ok->rect().center()));
       },
       "09-item-settings"},
      {"not in the list", [] { return messageBox("リストにありません。") != nullptr; },
       [] { pressOk("リストにありません。"); }, "10-not-in-list"},
      {"item settings stays open; ｷｬﾝｾﾙ",
       [] { return messageBox("リストにありません。") == nullptr; },
       [] {
         if (window(kItemDialog) == nullptr) fault("OK closed the item settings with 0.3");
         click(kItemDialog, kItemCancel);
       }},
      {"終了", [] { return window(kItemDialog) == nullptr && clickable(kMain, kExit); },
       [] { click(kMain, kExit); }, "11-before-exit"},
  };
  steps.insert(steps.end(), rest.begin(), rest.end());
  return steps;
}

class Driver : public QObject {
 public:
  explicit Driver(std::vector<Step> steps) : steps_(std::move(steps)) {
    shots_ = qEnvironmentVariable("PLOVIK_DRIVE_SHOTS");
    waited_.start();
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start(50);
  }

 private:
  void tick() {
    if (next_ == steps_.size()) return;
    const Step& step = steps_[next_];
    if (!step.ready()) {
      if (waited_.elapsed() > kStepTimeoutMs) fault(std::string("stuck before ") + step.name);
      return;
    }
    std::fprintf(stderr, "driver: %s\n", step.name);
    if (step.shot != nullptr && !shots_.isEmpty()) {
      const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
      screen.save(shots_ + QLatin1Char('/') + QLatin1String(step.shot) + QStringLiteral(".png"));
    }
    ++next_;
    waited_.restart();
    // Outside the timer's own event, which does not come again while it runs: the step may open
    // a modal window whose loop plays the steps after it.
    QMetaObject::invokeMethod(this, step.act, Qt::QueuedConnection);
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QTimer timer_;
  QElapsedTimer waited_;
  QString shots_;
};

void startDriver() {
  const QString sequence = qEnvironmentVariable("PLOVIK_DRIVE");
  std::vector<Step> steps;
  if (sequence == QStringLiteral("report-then-exit")) {
    steps = reportThenExit();
  } else if (sequence == QStringLiteral("workday")) {
    steps = workday();
  } else {
    fault("PLOVIK_DRIVE names no sequence");
  }
  new Driver(std::move(steps));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
