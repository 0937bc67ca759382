// PNG through the Qt painter on the offscreen platform, so no display is needed.
#include "cli/render_png.h"

#include <QGuiApplication>

#include "qt/scene_painter.h"

namespace plovik::cli {

bool canWritePng() {
  return true;
}

std::error_code writePng(const render::Scene& scene, const std::filesystem::path& path,
                         int widthPx) {
  if (QGuiApplication::instance() != nullptr) return qt::writeScenePng(scene, path, widthPx);
  char name[] = "plovik", option[] = "-platform", platform[] = "offscreen";
  char* argv[] = {name, option, platform, nullptr};
  int argc = 3;
  const QGuiApplication application(argc, argv);
  return qt::writeScenePng(scene, path, widthPx);
}

}  // namespace plovik::cli
