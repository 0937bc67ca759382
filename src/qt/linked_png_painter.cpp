// The PNG painter of a program linked with the scene painter: the picture painted with Qt on the
// offscreen platform when the program has no Qt application of its own, so no display is needed.
#include <QGuiApplication>
#include <cstdio>

#include "app/png_painter.h"
#include "qt/scene_painter.h"

namespace plovik::qt {

namespace {

// Qt's notes on its own setting up (such as a login without a runtime folder) are not the
// user's business; only its errors reach standard error.
void qtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "plovik: %s\n", text.toLocal8Bit().constData());
  }
}

std::error_code writePngOffscreen(const render::Scene& scene, const std::filesystem::path& path,
                                  int widthPx) {
  if (QGuiApplication::instance() != nullptr) return writeScenePng(scene, path, widthPx);
  const QtMessageHandler previous = qInstallMessageHandler(qtErrorsOnly);
  char name[] = "plovik", option[] = "-platform", platform[] = "offscreen";
  char* argv[] = {name, option, platform, nullptr};
  int argc = 3;
  std::error_code ec;
  {
    const QGuiApplication application(argc, argv);
    ec = writeScenePng(scene, path, widthPx);
  }
  qInstallMessageHandler(previous);
  return ec;
}

}  // namespace

}  // namespace plovik::qt

namespace plovik::app {

PngPainter linkedPngPainter() {
  return qt::writePngOffscreen;
}

}  // namespace plovik::app
