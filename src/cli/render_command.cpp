// The render command: the options checked, the picture drawn and written through the app layer.
#include "cli/render_command.h"

#include <optional>
#include <string_view>

#include "app/file_kind.h"
#include "app/png_painter.h"
#include "app/render_file.h"
#include "cli/configuration.h"
#include "cli/convert_command.h"
#include "cli/stream_reporter.h"
#include "common/note.h"

namespace plovik::cli {

namespace fs = std::filesystem;

namespace {

int usage(std::ostream& err, const fs::path& about, std::string_view text) {
  StreamReporter(err, about).report(text);
  return kExitUsage;
}

}  // namespace

int runRender(const RenderOptions& options, const app::Environment& environment, std::ostream& out,
              std::ostream& err) {
  if (app::fileKindOf(options.source) == app::FileKind::kOther) {
    return usage(err, options.source, "not a .jwc, .sfc or .p21 file");
  }
  fs::path output = options.output.value_or(fs::path(options.source).replace_extension(".svg"));
  const std::optional<app::PictureFormat> format = app::pictureFormatOf(output);
  if (!format) return usage(err, output, "the picture's name must end in .svg or .png");
  const bool png = *format == app::PictureFormat::kPng;
  const app::PngPainter paintPng = app::linkedPngPainter();
  if (png && !paintPng) {
    return usage(err, output, "this plovik was built without Qt and writes no PNG; use .svg");
  }
  if (options.widthPx &&
      (*options.widthPx < kMinRenderWidth || *options.widthPx > kMaxRenderWidth)) {
    return usage(err, options.source, "--width takes 16 to 16384 pixels");
  }
  const std::optional<app::RunConfig> run = loadConfiguration(environment, err);
  if (!run) return kExitUsage;

  StreamReporter reporter(err, options.source);
  TextNoteSink notes(out);
  const int widthPx = options.widthPx.value_or(png ? kDefaultPngWidth : 0);
  app::SceneOptions scene;
  scene.colours = options.colours;
  return app::renderFile(options.source, output, *format, widthPx, paintPng, run->config, reporter,
                         notes, scene)
             ? kExitOk
             : kExitFailed;
}

}  // namespace plovik::cli
