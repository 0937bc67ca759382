// Renders every dialog of the desktop, and a sheet of its pictures, to PNG files offscreen, at
// 100 % and 200 %: screenshots OUTDIR writes OUTDIR/NAME@1x.png and OUTDIR/NAME@2x.png.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/conversion_job.h"
#include "app/run_report.h"
#include "common/atomic_file.h"
#include "common/sjis.h"
#include "convert/jwc2sfc/settings.h"
#include "jwc/writer.h"
#include "qt/dialog_window.h"
#include "qt/pictures.h"
#include "qt/preview_window.h"
#include "qt/qt_host.h"
#include "qt/text.h"
#include "qt/translations.h"
#include "ui/about_dlg.h"
#include "ui/item_settings_dlg.h"
#include "ui/jwc_to_sfc_dlg.h"
#include "ui/line_color_conv_dlg.h"
#include "ui/line_type_conv_dlg.h"
#include "ui/main_dlg.h"
#include "ui/preview.h"
#include "ui/report_dlg.h"
#include "ui/sfc_to_jwc_dlg.h"
#include "ui/text_conv_dlg.h"

namespace {

using namespace plovik;

// The dialog is made by a function rather than stored ready, because a widget toolkit object may
// exist only after renderAll has created its QApplication. The configuration comes in by reference
// and the dialog may keep it, so renderAll declares the configuration before the dialog and
// thereby destroys it after.
struct Shot {
  const char* name;
  std::function<std::unique_ptr<ui::Dialog>(app::ProgramConfig&)> make;
};

// The main dialog as a user who has worked with it sees it: the given choices, and paths in the
// slots of both units of the direction.
std::unique_ptr<ui::Dialog> mainDialog(std::int16_t mode, std::int16_t direction,
                                       std::int16_t unit) {
  // The counter gives each call its own folder (1, 2, 3 and so on) under one temporary directory.
  // Without it, a later dialog would overwrite the PLOVIK.CFG of an earlier one.
  static QTemporaryDir installDirs;
  static int opened = 0;
  const std::filesystem::path installDir =
      qt::toPath(installDirs.path()) / std::to_string(++opened);
  std::filesystem::create_directories(installDir);
  app::ProgramConfig config;
  config.setDefaults();
  config.modeChoice = mode;
  config.directionChoice = direction;
  config.unitChoice = unit;
  config.savedSuffix.assign(
      1, '_');  // a string literal here trips a false -Wrestrict of GCC 12 at -O2
  const bool toSfc = direction == app::kDirectionJwcToSfc;
  // The slot depends on direction and unit together, so a folder run and a file run each have
  // their own paths. Both are filled here, whichever unit is chosen.
  const std::size_t folderSlot = app::pathSlot(direction, app::kUnitFolder);
  const std::size_t fileSlot = app::pathSlot(direction, app::kUnitFile);
  config.sourceFolders[folderSlot] = sjis::fromUtf8("/home/user/図面/2024年度/受領");
  config.destFolders[folderSlot] = sjis::fromUtf8("/home/user/図面/2024年度/納品");
  config.sourceFolders[fileSlot] = sjis::fromUtf8("/home/user/図面");
  // The extensions follow the direction: the source is .jwc and the destination .sfc when
  // converting to SFC, and the other way round otherwise.
  config.sourceFiles[fileSlot] = sjis::fromUtf8(toSfc ? "1階平面図.jwc" : "1階平面図.sfc");
  config.destFolders[fileSlot] = sjis::fromUtf8("/home/user/図面");
  config.destFiles[fileSlot] = sjis::fromUtf8(toSfc ? "1階平面図.sfc" : "1階平面図.jwc");
  std::error_code ec;
  // writeFileAtomically returns an error code that is true on failure. The dialog gets nothing but
  // the install folder in its options, so this file is the only way the choices above reach it; it
  // has to be written before the dialog is constructed.
  if (writeFileAtomically(installDir / "PLOVIK.CFG", app::encodeConfig(config))) {
    std::fprintf(stderr, "screenshots: cannot write the configuration\n");
  }
  ui::CMainDlg::Options options;
  options.installDir = installDir;
  return std::make_unique<ui::CMainDlg>(std::move(options));
}

// Every dialog, opened on a configuration with the automatic defaults; the main dialog in both
// modes and both directions.
std::vector<Shot> dialogs() {
  using namespace app;
  // The first member becomes the file name, so it must be unique or one picture replaces another.
  // The four main dialogs pair each mode with each direction and share the two units between them.
  // They ignore the configuration passed in, since mainDialog writes its own.
  return {
      {"about", [](ProgramConfig&) { return std::make_unique<ui::CAboutDlg>(); }},
      {"item_settings", [](ProgramConfig& c) { return std::make_unique<ui::CItemSettingsDlg>(c); }},
      {"main_automatic_jwc2sfc",
       [](ProgramConfig&) { return mainDialog(kModeAutomatic, kDirectionJwcToSfc, kUnitFolder); }},
      {"main_automatic_sfc2jwc",
       [](ProgramConfig&) { return mainDialog(kModeAutomatic, kDirectionSfcToJwc, kUnitFile); }},
      {"main_manual_jwc2sfc",
       [](ProgramConfig&) { return mainDialog(kModeManual, kDirectionJwcToSfc, kUnitFile); }},
      {"main_manual_sfc2jwc",
       [](ProgramConfig&) { return mainDialog(kModeManual, kDirectionSfcToJwc, kUnitFolder); }},
  };
}

// Every picture the dialogs draw, one kind per line, with the names of the images.
class PictureSheet final : public QWidget {
 public:
  PictureSheet() {
    // The size is fixed and nothing scrolls, so whatever paintEvent places beyond 820 by 540 is
    // cut off. A new kind of picture or a longer row may need a larger sheet.
    setFixedSize(820, 540);
    setAutoFillBackground(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // y is the running top edge of the next free row. The heading and grid lambdas capture it by
    // reference and move it down, so the order of the calls below is the order on the sheet.
    int y = 8;
    // Positions are in logical pixels, while the pictures are requested at the device ratio, so at
    // scale 2 they are drawn with the finer detail instead of being enlarged.
    const qreal dpr = devicePixelRatioF();
    const auto heading = [&](const char* text) {
      p.setPen(Qt::black);
      p.drawText(8, y + 12, QString::fromUtf8(text));
      y += 18;
    };
    // Lays out all images of one kind in rows of perRow, each with its name beneath. The name
    // function is called for every index twice, once to measure and once to draw, so it must give
    // the same text both times and accept every index below imageCount(kind).
    const auto grid = [&](ui::ImageKind kind, int perRow, const std::function<QString(int)>& name) {
      const QSize size = qt::pictureSize(kind);
      // A cell is as wide as the picture or the widest name, whichever is greater, plus a gap of
      // 16, so neighbouring names cannot overlap.
      int cell = size.width();
      for (int i = 0; i < ui::imageCount(kind); ++i) {
        cell = std::max(cell, p.fontMetrics().horizontalAdvance(name(i)));
      }
      cell += 16;
      for (int i = 0; i < ui::imageCount(kind); ++i) {
        // With five per row, image 7 lands in column 7 % 5 = 2 of row 7 / 5 = 1. The 22 added to
        // the height leaves room for the name, whose baseline sits 14 below the picture.
        const int x = 8 + (i % perRow) * cell;
        const int top = y + (i / perRow) * (size.height() + 22);
        p.drawPixmap(x, top, qt::drawPicture(ui::Image{kind, i}, dpr));
        p.drawText(x, top + size.height() + 14, name(i));
      }
      // The row count is rounded up so that a partly filled last row still takes its space: nine
      // images at five per row give (9 + 4) / 5 = 2 rows.
      y += ((ui::imageCount(kind) + perRow - 1) / perRow) * (size.height() + 22) + 6;
    };
    heading("SXF colours");
    grid(ui::ImageKind::kSxfColour, 8,
         [](int i) { return qt::toQString(jwc2sfc::kSxfColourNames[std::size_t(i)]); });
    heading("SXF line types and the auxiliary line");
    grid(ui::ImageKind::kSxfLineType, 4, [](int i) {
      return QString::number(i) + QStringLiteral(" ") +
             qt::toQString(jwc2sfc::kSxfLineTypeNames[std::size_t(i)]);
    });
    grid(ui::ImageKind::kSxfAuxiliaryLine, 5, [](int) { return QStringLiteral("補助線"); });
    heading("JWC line types");
    // Indexed by image number without a bounds check, so this list needs a name for every image of
    // kind kJwcLineType, in the same order.
    const char* const jwcNames[] = {"実線",      "点線1",    "点線2",    "点線3", "１点鎖線1",
                                    "１点鎖線2", "2点鎖線1", "2点鎖線2", "補助線"};
    grid(ui::ImageKind::kJwcLineType, 5, [&](int i) { return QString::fromUtf8(jwcNames[i]); });
    heading("JWC pens");
    // Images count from 0 and pens from 1, hence the + 1: image 0 is labelled pen 1.
    grid(ui::ImageKind::kJwcPen, 7, [](int i) { return QStringLiteral("pen %1").arg(i + 1); });
    heading("direction, icon, execute button up / down / focused / disabled");
    // These pictures share one row, placed by hand at x = 8, 100 and 200, and the execute buttons
    // follow from 260. y stays put because nothing comes below.
    p.drawPixmap(8, y, qt::drawPicture(ui::Image{ui::ImageKind::kDirection, 0}, dpr));
    p.drawPixmap(100, y, qt::drawPicture(ui::Image{ui::ImageKind::kDirection, 1}, dpr));
    p.drawPixmap(200, y, qt::drawPicture(ui::Image{ui::ImageKind::kProgramIcon, 0}, dpr));
    const QSize button = qt::executeButtonSize();
    int x = 260;
    for (auto look : {qt::ExecuteLook::kUp, qt::ExecuteLook::kDown, qt::ExecuteLook::kFocused,
                      qt::ExecuteLook::kDisabled}) {
      qt::drawExecuteButton(p, QRect(QPoint(x, y), button), look);
      x += button.width() + 16;
    }
  }
};

// The manual dialogs as a user sees them at work: the JWC to SFC dialog on a drawing of
// examples/, the SFC to JWC dialog and its three sub-dialogs on the analysis of a real SFC file.
class ManualShots {
 public:
  // Order matters here: the old folder goes first, because copy_file without options refuses to
  // replace an existing file; then the folders and drawings are put in place; and only then are
  // the two main dialogs made, whose configurations name those folders.
  explicit ManualShots(qt::QtHost& host) : host_(host) {
    std::error_code ec;
    // A fixed place, so the paths the dialogs show are the same in every run.
    std::filesystem::remove_all(root_, ec);
    const std::filesystem::path& root = root_;
    const std::filesystem::path received = root / "図面" / "受領";
    const std::filesystem::path delivered = root / "図面" / "納品";
    std::filesystem::create_directories(received);
    std::filesystem::create_directories(delivered);
    const std::filesystem::path source(PLOVIK_SOURCE_DIR);
    std::filesystem::copy_file(source / "examples" / "floor-plan.jwc", received / "1階平面図.jwc",
                               ec);
    std::filesystem::copy_file(source / "examples" / "site-plan.jwc", received / "配置図.jwc", ec);
    std::filesystem::copy_file(source / "tests" / "fixtures" / "sfc" / "D0LS004Z.SFC",
                               received / "D0LS004Z.SFC", ec);
    jwcMain_ = mainDialog(root / "jwc", app::kDirectionJwcToSfc, received, delivered);
    sfcMain_ = mainDialog(root / "sfc", app::kDirectionSfcToJwc, received, delivered);
  }

  // The body runs before the members are destroyed, so the folder disappears while the two main
  // dialogs still exist. Dialogs opened on them must be gone by then, which renderAll ensures by
  // declaring them after this object.
  ~ManualShots() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ManualShots(const ManualShots&) = delete;
  ManualShots& operator=(const ManualShots&) = delete;

  ui::CMainDlg& jwcMain() { return *jwcMain_; }
  ui::CMainDlg& sfcMain() { return *sfcMain_; }
  // One set of tables serves the SFC to JWC dialog and its sub-dialogs, which is how the result of
  // the analysis passes from the first to the others.
  ui::SfcToJwcManualTables& tables() { return tables_; }

  /// Opens `dialog` and waits for the work its opening started.
  std::unique_ptr<qt::DialogWindow> open(ui::Dialog& dialog) {
    // The event loop has to run for the work to finish. WaitForMoreEvents lets the thread sleep
    // between events instead of spinning while it checks the task count.
    std::unique_ptr<qt::DialogWindow> window = host_.open(dialog);
    while (host_.runningTasks() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // One more pass handles what is still queued when the last task ends, so the window shows the
    // outcome before it is grabbed.
    QCoreApplication::processEvents();
    return window;
  }

 private:
  // Inside the class this name hides the free function mainDialog. This one always sets the manual
  // mode and the folder unit's slot, and also opens the dialog once so that it is initialised.
  std::unique_ptr<ui::CMainDlg> mainDialog(const std::filesystem::path& installDir,
                                           std::int16_t direction,
                                           const std::filesystem::path& source,
                                           const std::filesystem::path& dest) {
    std::filesystem::create_directories(installDir);
    app::ProgramConfig config;
    config.setDefaults();
    config.modeChoice = app::kModeManual;
    config.directionChoice = direction;
    const std::size_t slot = app::pathSlot(direction, app::kUnitFolder);
    config.sourceFolders[slot] = sjis::fromUtf8(source.string());
    config.destFolders[slot] = sjis::fromUtf8(dest.string());
    if (writeFileAtomically(installDir / "PLOVIK.CFG", app::encodeConfig(config))) {
      std::fprintf(stderr, "screenshots: cannot write the configuration\n");
    }
    ui::CMainDlg::Options options;
    options.installDir = installDir;
    // The window that open returns is not kept, so it is destroyed at the end of that statement.
    // The dialog object itself lives on and is what the manual dialogs receive.
    auto main = std::make_unique<ui::CMainDlg>(std::move(options));
    // Only its initialisation is needed: the manual dialogs read its texts and configuration.
    host_.open(*main);
    return main;
  }

  qt::QtHost& host_;
  // Initialised in the class, so the path is ready before the constructor body uses it. Both
  // scales use the same folder, which works because main lets one child finish before it starts
  // the next.
  const std::filesystem::path root_ = qt::toPath(QDir::tempPath()) / "plovik-screenshots";
  std::unique_ptr<ui::CMainDlg> jwcMain_;
  std::unique_ptr<ui::CMainDlg> sfcMain_;
  ui::SfcToJwcManualTables tables_;
};

// A small drawing whose conversion leaves out one element: a circle without a radius.
jwc::JwcDrawing drawingWithANote() {
  jwc::JwcDrawing d;
  d.title = sjis::fromUtf8("設備図");
  d.headerValues[jwc::kPaperCodeIndex] = 3;
  d.headerValues[jwc::kPaperLongSideUnitsIndex] = 420;
  // Four horizontal lines at y = 40, 80, 120 and 160, drawn with pens 1 to 4, give the preview and
  // the report something that does convert.
  for (std::uint8_t pen = 1; pen <= 4; ++pen) {
    const auto y = static_cast<float>(40 * pen);
    d.writeLines.push_back({40, y, 380, y, 1, pen, 0, 0, 0});
  }
  jwc::JwcArc circle;
  circle.cx = 210;
  circle.cy = 100;
  circle.radius = 30;
  circle.lineType = 1;
  circle.pen = 2;
  // A copy of the circle that differs only in its radius, so the zero radius alone is what makes
  // the conversion leave it out.
  jwc::JwcArc dot = circle;
  dot.radius = 0;
  d.writeArcs = {circle, dot};
  // Header values 1 and 2 carry the numbers of lines and arcs, here 4 and 2. They are taken from
  // the vectors and must therefore be set after the last element has been added.
  d.headerValues[1] = static_cast<double>(d.writeLines.size());
  d.headerValues[2] = static_cast<double>(d.writeArcs.size());
  d.headerValues[3] = 0;
  d.headerValues[4] = 0;
  d.poolEnd = "0000:0000";
  return d;
}

// The report of two runs as the report dialog shows it: a folder of the drawings of examples/, a
// file that is no drawing and one that notes something, to SFC; the real SFC file to JWC, whose
// layer names the drawing cuts and whose hatch it cannot draw; and two files a stop left.
app::RunReport folderReport(const std::filesystem::path& root) {
  const std::filesystem::path in = root / "受領", out = root / "納品";
  const std::filesystem::path sfcIn = root / "受領SFC";
  std::filesystem::create_directories(in);
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(sfcIn);
  const std::filesystem::path source(PLOVIK_SOURCE_DIR);
  std::error_code ec;
  std::filesystem::copy_file(source / "examples" / "floor-plan.jwc", in / "1階平面図.jwc", ec);
  std::filesystem::copy_file(source / "examples" / "site-plan.jwc", in / "配置図.jwc", ec);
  std::filesystem::copy_file(source / "tests" / "fixtures" / "sfc" / "D0LS004Z.SFC",
                             sfcIn / "側溝標準図.sfc", ec);
  if (writeFileAtomically(in / "壊れた図面.jwc", "not a drawing")) {
    std::fprintf(stderr, "screenshots: cannot write the broken drawing\n");
  }
  NullReporter quiet;
  if (jwc::writeJwcFile(drawingWithANote(), in / "設備図.jwc", quiet) != 1) {
    std::fprintf(stderr, "screenshots: cannot write the drawing with a note\n");
  }
  app::ProgramConfig config;
  config.setDefaults();
  app::ConversionJob job(config);
  app::RunReport report;
  class Quiet final : public app::DriverListener {
    void message(const app::WorkItem*, std::string_view) override {}
  } quietListener;
  for (const auto& [direction, from] :
       {std::pair{app::Direction::kJwcToSfc, in}, std::pair{app::Direction::kSfcToJwc, sfcIn}}) {
    app::ConversionRequest request;
    request.direction = direction;
    request.sourceFolder = from;
    request.destFolder = out;
    app::ReportingListener reporting(report, request.direction, quietListener);
    (void)app::runConversion(request, job.pipelines(), reporting);
  }
  for (const char* name : {"道路平面図", "道路縦断図"}) {
    app::FileReport stopped;
    stopped.source = in / (std::string(name) + ".jwc");
    stopped.output = out / (std::string(name) + ".sfc");
    stopped.stopped = true;
    report.files.push_back(stopped);
  }
  return report;
}

// The widget must be shown and its events handled first, so that layout and painting have happened
// before grab copies it. The extension in the path selects the PNG format. A failure is printed
// and returned, and the caller decides whether to go on.
bool save(QWidget& widget, const QString& path) {
  widget.show();
  QApplication::processEvents();
  if (!widget.grab().save(path)) {
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// The Qt host with a camera at its boxes of captions: each box and the window under it are taken
// once shown, then the box is answered with its first button.
class ShootingHost final : public qt::QtHost {
 public:
  ShootingHost(QString folder, QString suffix)
      : folder_(std::move(folder)), suffix_(std::move(suffix)) {}
  /// The names the boxes are taken under, in the order they come, and the window taken with the
  /// first.
  void expect(std::vector<QString> boxes, QWidget* window, QString windowName) {
    boxes_ = std::move(boxes);
    window_ = window;
    windowName_ = std::move(windowName);
  }
  bool ok() const { return ok_; }

  int choiceBox(std::string_view text, const std::vector<std::string>& captions) override {
    QTimer::singleShot(0, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        ok_ = false;
        return;
      }
      QApplication::processEvents();
      if (window_ != nullptr) {
        ok_ = take(*window_, windowName_) && ok_;
        window_ = nullptr;
      }
      if (!boxes_.empty()) {
        ok_ = take(*box, boxes_.front()) && ok_;
        boxes_.erase(boxes_.begin());
      }
      box->buttons().front()->click();
    });
    return QtHost::choiceBox(text, captions);
  }

 private:
  bool take(QWidget& widget, const QString& name) {
    const QString path = folder_ + QLatin1Char('/') + name + suffix_;
    if (widget.grab().save(path)) return true;
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    return false;
  }

  QString folder_, suffix_;
  std::vector<QString> boxes_;
  QWidget* window_ = nullptr;
  QString windowName_;
  bool ok_ = true;
};

// A folder run of a file that is no drawing and two that are, as its user sees it: the main
// dialog while the run goes on, the box of the file that failed and the final box.
bool shootFolderRun(const QString& folder, const QString& suffix) {
  ShootingHost host(folder, suffix);
  const std::filesystem::path root = qt::toPath(QDir::tempPath()) / "plovik-screenshots-run";
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  const std::filesystem::path in = root / "受領", out = root / "納品", install = root / "install";
  for (const auto& f : {in, out, install}) std::filesystem::create_directories(f);
  const std::filesystem::path source(PLOVIK_SOURCE_DIR);
  std::filesystem::copy_file(source / "examples" / "floor-plan.jwc", in / "1階平面図.jwc", ec);
  std::filesystem::copy_file(source / "examples" / "site-plan.jwc", in / "配置図.jwc", ec);
  bool ok = !writeFileAtomically(in / "壊れた図面.jwc", "not a drawing");
  app::ProgramConfig config;
  config.setDefaults();
  config.sourceFolders[0] = sjis::fromUtf8(in.string());
  config.destFolders[0] = sjis::fromUtf8(out.string());
  ok = !writeFileAtomically(install / "PLOVIK.CFG", app::encodeConfig(config)) && ok;
  ui::CMainDlg::Options options;
  options.installDir = install;
  options.jobs = 1;
  ui::CMainDlg dialog(std::move(options));
  const std::unique_ptr<qt::DialogWindow> window = host.open(dialog);
  window->show();
  QApplication::processEvents();
  host.expect({QStringLiteral("box_failed_file"), QStringLiteral("box_final")}, window.get(),
              QStringLiteral("main_running"));
  window->deliver([&] { dialog.userClick(ui::CMainDlg::kExecuteId); });
  while (host.runningTasks() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
  std::filesystem::remove_all(root, ec);
  return ok && host.ok();
}

int renderAll(int argc, char** argv, const QString& folder, const QString& suffix) {
  QApplication application(argc, argv);
  // Qt's own texts as the program shows them.
  qt::installQtTranslations(application);
  qt::QtHost host;
  bool ok = true;
  for (const Shot& shot : dialogs()) {
    app::ProgramConfig config;
    config.setDefaults();
    const std::unique_ptr<ui::Dialog> dialog = shot.make(config);
    const std::unique_ptr<qt::DialogWindow> window = host.open(*dialog);
    ok = save(*window, folder + QLatin1Char('/') + QLatin1String(shot.name) + suffix) && ok;
  }
  {
    ManualShots manual(host);
    const auto shoot = [&](ui::Dialog& dialog, const char* name) {
      const std::unique_ptr<qt::DialogWindow> window = manual.open(dialog);
      ok = save(*window, folder + QLatin1Char('/') + QLatin1String(name) + suffix) && ok;
    };
    ui::CJwcToSfcDlg jwcToSfc(manual.jwcMain());
    shoot(jwcToSfc, "manual_jwc2sfc");
    ui::CSfcToJwcDlg sfcToJwc(manual.sfcMain(), manual.tables(), false);
    shoot(sfcToJwc, "manual_sfc2jwc");
    sfc2jwc::SfcToJwcSettings& tables = manual.tables().settings;
    ui::CTextConvDlg text(tables, manual.tables().styles, false);
    shoot(text, "manual_text");
    // More styles than rows: the note on the others shows.
    sfc2jwc::TextStyleTable many;
    for (int r = 1; r <= 31; ++r) {
      many.rows().push_back(sfc2jwc::TextStyle{200 - r, 25.0 + 5 * (r % 6), 25.0 + 5 * (r % 6),
                                               r % 3 == 0 ? 5.0 : 0.0, r % 8 + 1, -1});
    }
    ui::CTextConvDlg overflow(tables, many, false);
    shoot(overflow, "manual_text_overflow");
    sfc2jwc::ColourRowPens rows{};
    ui::CLineColorConvDlg colours(tables, rows, false);
    shoot(colours, "manual_line_colour");
    ui::CLineTypeConvDlg lineTypes(tables, false);
    shoot(lineTypes, "manual_line_type");
  }
  {
    // The preview of the real drawing and of an example, and the report of a folder run.
    const std::filesystem::path root = qt::toPath(QDir::tempPath()) / "plovik-screenshots-preview";
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(root / "図面");
    const std::filesystem::path source(PLOVIK_SOURCE_DIR);
    app::ProgramConfig config;
    config.setDefaults();
    struct Preview {
      const char* name;
      std::filesystem::path file, output;
      app::Direction direction;
    };
    const Preview previews[] = {
        {"preview_sfc2jwc", source / "tests" / "fixtures" / "sfc" / "D0LS004Z.SFC",
         root / "図面" / "D0LS004Z.jwc", app::Direction::kSfcToJwc},
        {"preview_jwc2sfc", source / "examples" / "floor-plan.jwc",
         root / "図面" / "floor-plan.sfc", app::Direction::kJwcToSfc},
    };
    for (const Preview& p : previews) {
      RecordingReporter reporter;
      ui::PreviewRequest request{p.file, p.output, p.direction,
                                 ui::buildPreview(p.file, p.output, p.direction, config, reporter)};
      if (!request.content) {
        std::fprintf(stderr, "screenshots: no preview of %s\n", p.file.c_str());
        ok = false;
        continue;
      }
      host.showPreview(request);
      qt::PreviewWindow* window = host.previewWindows().back();
      window->resize(1240, 680);
      ok = save(*window, folder + QLatin1Char('/') + QLatin1String(p.name) + suffix) && ok;
      window->close();
    }
    const app::RunReport report = folderReport(root / "図面");
    ui::CReportDlg dialog(report, root / "図面" / "納品" / "変換レポート.json");
    const std::unique_ptr<qt::DialogWindow> window = host.open(dialog);
    // The SFC file chosen, as a user looking for what was left out would.
    window->deliver([&] { dialog.userSelect(ui::CReportDlg::kFilesId, 4); });
    ok = save(*window, folder + QStringLiteral("/report") + suffix) && ok;
    std::filesystem::remove_all(root, ec);
  }
  ok = shootFolderRun(folder, suffix) && ok;
  {
    // The destination's folder browser, as the main dialog opens it, in Japanese.
    const std::filesystem::path root = qt::toPath(QDir::tempPath()) / "plovik-screenshots-browser";
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    for (const char* name : {"受領", "納品", "2024年度"}) {
      std::filesystem::create_directories(root / "図面" / name, ec);
    }
    // After the folders have been listed, which the browser does on a thread of its own.
    QTimer::singleShot(500, [&] {
      if (QWidget* browser = QApplication::activeModalWidget()) {
        browser->resize(760, 460);
        ok = save(*browser, folder + QStringLiteral("/folder_browser") + suffix) && ok;
        static_cast<QDialog*>(browser)->reject();
      } else {
        std::fprintf(stderr, "screenshots: no folder browser\n");
        ok = false;
      }
    });
    (void)host.chooseFolder({"変換先フォルダの選択", root / "図面"});
    std::filesystem::remove_all(root, ec);
  }
  // The bundled manual in the help window.
  host.showHelp(ui::HelpRequest{{}, PLOVIK_MANUAL_PAGE});
  if (QWidget* help = host.helpWindow()) {
    ok = save(*help, folder + QStringLiteral("/help") + suffix) && ok;
  } else {
    std::fprintf(stderr, "screenshots: no help window\n");
    ok = false;
  }
  PictureSheet sheet;
  sheet.setFont(host.dialogFont());
  ok = save(sheet, folder + QStringLiteral("/pictures") + suffix) && ok;
  return ok ? 0 : 1;
}

}  // namespace

// Exits with 2 on wrong usage and 1 when the folder cannot be made or any picture failed,
// otherwise 0.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screenshots OUTDIR\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "screenshots: cannot create %s\n", argv[1]);
    return 1;
  }
  // Qt takes its scale once per process, so each scale renders in a process of its own.
  int status = 0;
  for (const char* scale : {"1", "2"}) {
    // The fork comes before any QApplication exists, so each child sets up Qt afresh with its own
    // scale.
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      // The scale replaces any value already in the environment, since the file names promise it.
      // The platform is only a default: the final 0 keeps a QT_QPA_PLATFORM set by the user.
      setenv("QT_SCALE_FACTOR", scale, 1);
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
      // The child must end here; if it returned to the loop it would fork children of its own. The
      // suffix for scale 2 becomes @2x.png.
      std::_Exit(renderAll(argc, argv, folder, QStringLiteral("@%1x.png").arg(scale)));
    }
    int childStatus = 0;
    // Waiting before the next fork keeps the children from running at once, which matters because
    // they use the same fixed temporary folders.
    waitpid(child, &childStatus, 0);
    // A child killed by a signal has no exit status, so WIFEXITED is tested first. A failure is
    // remembered but does not keep the other scale from rendering.
    if (!WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0) status = 1;
  }
  return status;
}
