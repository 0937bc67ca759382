// Scenes of JWC drawings and SFC files, and their SVG files.
#include "app/render_file.h"

#include "app/pipeline_sfc2jwc.h"
#include "common/messages.h"
#include "jwc/reader.h"

namespace plovik::app {

// Turns a drawing file into a scene and, on request, into an SVG file. The extension alone picks
// the route: an .sfc source is converted to a JWC drawing in memory, anything else goes to the JWC
// reader, and both routes meet in one `buildScene` call. A source that cannot be read travels up
// as an empty optional, so `renderSvgFile` reports only its own write error.
bool isSfcFile(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // Folds A to Z by hand, so the locale has no say: ".SFC" and ".Sfc" both become ".sfc".
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return ext == ".sfc";
}

std::optional<render::Scene> sceneOfFile(const std::filesystem::path& source,
                                         const ProgramConfig& config, Reporter& reporter,
                                         NoteSink& notes, const render::SceneOptions& options) {
  std::optional<jwc::JwcDrawing> drawing;
  if (isSfcFile(source)) {
    sfc2jwc::SfcToJwcSettings settings;
    settings.otherColourPen = config.otherColourPen;
    drawing = sfcFileAsJwcDrawing(source, settings, reporter, notes);
  } else {
    drawing.emplace();
    // Any result but 1 drops the drawing, so a partly filled one never reaches `buildScene`.
    if (jwc::readJwcFile(*drawing, source, reporter) != 1) drawing.reset();
  }
  if (!drawing) return std::nullopt;
  return render::buildScene(*drawing, config.jwcToSfc, reporter, options);
}

bool renderSvgFile(const std::filesystem::path& source, const std::filesystem::path& output,
                   const ProgramConfig& config, const render::SvgOptions& svg, Reporter& reporter,
                   NoteSink& notes) {
  const std::optional<render::Scene> scene = sceneOfFile(source, config, reporter, notes);
  if (!scene) return false;
  if (const std::error_code ec = render::writeSvgFile(*scene, output, svg)) {
    reporter.reportWithDetail(msg::kFileOpenError, {output, ec.message()});
    return false;
  }
  return true;
}

}  // namespace plovik::app
