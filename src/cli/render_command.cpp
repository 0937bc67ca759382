// The render command: the source drawn through the app layer, the picture written as SVG or PNG.
#include "cli/render_command.h"

#include <string>
#include <string_view>

#include "app/render_file.h"
#include "cli/configuration.h"
#include "cli/convert_command.h"
#include "cli/render_png.h"
#include "cli/stream_reporter.h"
#include "common/messages.h"
#include "common/note.h"

namespace plovik::cli {

namespace fs = std::filesystem;

namespace {

// The result keeps its dot, so "A.PNG" gives ".png"; a name without an extension gives an empty
// string, which fails the checks in runRender.
std::string lowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return ext;
}

int usage(std::ostream& err, const fs::path& about, std::string_view text) {
  StreamReporter(err, about).report(text);
  return kExitUsage;
}

}  // namespace

// The names, the PNG support and the width are checked before the configuration is loaded and the
// source read, so a usage error costs no drawing and leaves no picture behind.
int runRender(const RenderOptions& options, const app::Environment& environment, std::ostream& out,
              std::ostream& err) {
  const std::string sourceExt = lowerExtension(options.source);
  if (sourceExt != ".jwc" && sourceExt != ".sfc") {
    return usage(err, options.source, "not a .jwc or .sfc file");
  }
  // The extension is replaced on a copy of the source path: "plan.jwc" gives "plan.svg" in the
  // same folder.
  fs::path output = options.output.value_or(fs::path(options.source).replace_extension(".svg"));
  const std::string outputExt = lowerExtension(output);
  if (outputExt != ".svg" && outputExt != ".png") {
    return usage(err, output, "the picture's name must end in .svg or .png");
  }
  const bool png = outputExt == ".png";
  if (png && !canWritePng()) {
    return usage(err, output, "this plovik was built without Qt and writes no PNG; use .svg");
  }
  // Tested here too, so the limits also hold for a caller that does not come through the command
  // line's parser. An unset width passes.
  if (options.widthPx &&
      (*options.widthPx < kMinRenderWidth || *options.widthPx > kMaxRenderWidth)) {
    return usage(err, options.source, "--width takes 16 to 16384 pixels");
  }
  const std::optional<app::ProgramConfig> config = loadConfiguration(environment, err);
  if (!config) return kExitUsage;

  StreamReporter reporter(err, options.source);
  TextNoteSink notes(out);
  const std::optional<render::Scene> scene =
      app::sceneOfFile(options.source, *config, reporter, notes);
  if (!scene) return kExitFailed;
  std::error_code ec;
  if (png) {
    ec = writePng(*scene, output, options.widthPx.value_or(kDefaultPngWidth));
  } else {
    render::SvgOptions svg;
    // An SVG gets 0 when no width was asked for, while a PNG needs a real pixel count and takes
    // the default.
    svg.widthPx = options.widthPx.value_or(0);
    ec = render::writeSvgFile(*scene, output, svg);
  }
  if (ec) {
    // A new reporter is made because this message is about the output, while the one above names
    // the source.
    StreamReporter(err, output).reportWithDetail(msg::kFileOpenError, {output, ec.message()});
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace plovik::cli
