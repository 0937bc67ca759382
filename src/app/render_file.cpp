// Scenes of JWC drawings and SFC files, and their pictures.
#include "app/render_file.h"

#include <string>
#include <system_error>

#include "app/file_kind.h"
#include "app/pipeline_sfc2jwc.h"
#include "common/ascii.h"
#include "common/messages.h"
#include "jwc/reader.h"

namespace plovik::app {

namespace {

// The file unwritten: the reader's message has gone already, this is the output's.
bool reportWritten(std::error_code ec, const std::filesystem::path& output, Reporter& reporter) {
  if (!ec) return true;
  reporter.reportWithDetail(msg::kFileOpenError, {output, ec.message()});
  return false;
}

}  // namespace

std::optional<render::Scene> sceneOfFile(const std::filesystem::path& source,
                                         const ProgramConfig& config, Reporter& reporter,
                                         NoteSink& notes, const render::SceneOptions& options) {
  std::optional<jwc::JwcDrawing> drawing;
  if (isSxf(fileKindOf(source))) {
    sfc2jwc::SfcToJwcSettings settings;
    settings.otherColourPen = config.otherColourPen;
    drawing = sfcFileAsJwcDrawing(source, settings, reporter, notes);
  } else {
    drawing.emplace();
    if (jwc::readJwcFile(*drawing, source, reporter) != 1) drawing.reset();
  }
  if (!drawing) return std::nullopt;
  return render::buildScene(*drawing, config.jwcToSfc, reporter, options);
}

bool renderSvgFile(const std::filesystem::path& source, const std::filesystem::path& output,
                   const ProgramConfig& config, const render::SvgOptions& svg, Reporter& reporter,
                   NoteSink& notes, const render::SceneOptions& scene) {
  const std::optional<render::Scene> drawn = sceneOfFile(source, config, reporter, notes, scene);
  if (!drawn) return false;
  return reportWritten(render::writeSvgFile(*drawn, output, svg), output, reporter);
}

std::optional<PictureFormat> pictureFormatOf(const std::filesystem::path& output) {
  const std::string ext = output.extension().string();
  if (equalsIgnoringAsciiCase(ext, ".svg")) return PictureFormat::kSvg;
  if (equalsIgnoringAsciiCase(ext, ".png")) return PictureFormat::kPng;
  return std::nullopt;
}

bool renderFile(const std::filesystem::path& source, const std::filesystem::path& output,
                PictureFormat format, int widthPx, const PngPainter& paintPng,
                const ProgramConfig& config, Reporter& reporter, NoteSink& notes,
                const render::SceneOptions& scene) {
  if (format == PictureFormat::kSvg) {
    render::SvgOptions svg;
    svg.widthPx = widthPx;
    return renderSvgFile(source, output, config, svg, reporter, notes, scene);
  }
  const std::optional<render::Scene> drawn = sceneOfFile(source, config, reporter, notes, scene);
  if (!drawn) return false;
  const std::error_code ec =
      paintPng ? paintPng(*drawn, output, widthPx) : std::make_error_code(std::errc::not_supported);
  return reportWritten(ec, output, reporter);
}

}  // namespace plovik::app
