// PNG through the Qt painter on the offscreen platform, so no display is needed.
#include "cli/render_png.h"

#include <QGuiApplication>
#include <cstdio>

#include "qt/scene_painter.h"

namespace plovik::cli {

namespace {

// Qt's notes on its own setting up (such as a login without a runtime folder) are not the
// user's business; only its errors reach standard error.
void qtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "plovik: %s\n", text.toLocal8Bit().constData());
  }
}

}  // namespace

bool canWritePng() {
  return true;
}

std::error_code writePng(const render::Scene& scene, const std::filesystem::path& path,
                         int widthPx) {
  if (QGuiApplication::instance() != nullptr) return qt::writeScenePng(scene, path, widthPx);
  const QtMessageHandler previous = qInstallMessageHandler(qtErrorsOnly);
  char name[] = "plovik", option[] = "-platform", platform[] = "offscreen";
  char* argv[] = {name, option, platform, nullptr};
  int argc = 3;
  std::error_code ec;
  {
    const QGuiApplication application(argc, argv);
    ec = qt::writeScenePng(scene, path, widthPx);
  }
  qInstallMessageHandler(previous);
  return ec;
}

}  // namespace plovik::cli
