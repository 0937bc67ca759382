// plovik-gui: the desktop program. Builds the Qt host and hands over to CConverterApp.
#include <QApplication>
#include <QIcon>

#include "gui/converter_app.h"
#include "qt/pictures.h"
#include "qt/qt_host.h"
#include "qt/text.h"
#include "qt/translations.h"
#include "ui/manual_dialogs.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("plovik"));
  QApplication::setApplicationDisplayName(QStringLiteral("PLOVIK"));
  QApplication::setApplicationVersion(QStringLiteral(PLOVIK_VERSION));
  // The window manager matches the windows to the desktop entry by this name.
  QApplication::setDesktopFileName(QStringLiteral("plovik"));
  // The file and folder choosers and the message boxes speak the dialogs' language.
  plovik::qt::installQtTranslations(application);
  QApplication::setWindowIcon(QIcon(plovik::qt::drawPicture(
      plovik::ui::Image{plovik::ui::ImageKind::kProgramIcon, 0}, application.devicePixelRatio())));

  plovik::qt::QtHost host;
  // Lives as long as the program: the manual tables outlast each opening of their dialog.
  plovik::ui::ManualModeDialogs manualDialogs;
  plovik::gui::CConverterApp::Options options;
  options.environment = plovik::app::processEnvironment();
  options.manualPage =
      plovik::gui::findManualPage(plovik::qt::toPath(QApplication::applicationDirPath()));
  options.manualDialogs = &manualDialogs;
  plovik::gui::CConverterApp converter(host, std::move(options));
  return converter.run();
}
