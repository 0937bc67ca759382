// Building the two sides of the preview and pairing their layers.
#include "ui/preview.h"

#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

#include "app/element_counts.h"
#include "app/pipeline_sfc2jwc.h"
#include "common/messages.h"
#include "common/note.h"
#include "common/utf8_path.h"
#include "convert/jwc2sfc/convert.h"
#include "jwc/reader.h"
#include "render/paper.h"
#include "render/scene_builder.h"
#include "sxf/sxf_file.h"

namespace plovik::ui {

namespace fs = std::filesystem;

namespace {

// Reads the source drawing, converts it and builds a scene for each side, then pairs the layers of
// the two scenes into rows that the user can switch on and off together. Each direction has its
// own builder, because the sides number their layers differently; both end in `pairLayers`, and
// `buildPreview` adds an index to each finished scene. A failing step gives null instead of a
// half-filled preview. The member functions afterwards only read the finished content, apart from
// `setLayerShown`, which changes a row's flag.
constexpr std::string_view kSourceWord = "変換元";
constexpr std::string_view kResultWord = "変換後";

std::string caption(std::string_view word, const fs::path& file, std::string_view format) {
  return std::string(word) + ": " + utf8Of(file.filename()) + " (" + std::string(format) + ")";
}

// An SXF side names the form its file is of.
std::string_view formWord(sxf::SxfForm form) {
  return form == sxf::SxfForm::kP21 ? "P21" : "SFC";
}

// A JWC layer as its user knows it: group and layer, each a hexadecimal digit.
std::string layerNumber(std::size_t layer) {
  // The index is group times 16 plus layer: 43 gives 43 / 16 = 2 and 43 % 16 = 11, so "[2-B]".
  constexpr std::string_view kHex = "0123456789ABCDEF";
  return std::string("[") + kHex[(layer / 16) % 16] + "-" + kHex[layer % 16] + "]";
}

std::string withThousands(std::size_t n) {
  std::string digits = std::to_string(n);
  // Working from the right keeps the positions still to come valid: "1234567" becomes "1234,567"
  // at i = 7 and "1,234,567" at i = 4. Three digits or fewer stay as they are.
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

// Adds one row per pair of layers (the JWC side's layer number first in `pairs`) that holds an
// item on either side.
void pairLayers(PreviewContent& c, std::size_t jwcSide,
                const std::vector<std::array<int, 2>>& pairs) {
  for (const std::array<int, 2>& pair : pairs) {
    PreviewLayer row;
    row.layer = pair;
    for (std::size_t side = 0; side < 2; ++side) {
      if (pair[side] >= 0) {
        row.items[side] = c.sides[side].scene.layers[static_cast<std::size_t>(pair[side])].items;
      }
    }
    if (row.items[0] == 0 && row.items[1] == 0) continue;
    const auto nameOn = [&](std::size_t side) -> std::string {
      return pair[side] >= 0 ? c.sides[side].scene.layers[static_cast<std::size_t>(pair[side])].name
                             : std::string();
    };
    const std::string from = nameOn(kSourceSide), to = nameOn(kResultSide);
    row.label = layerNumber(static_cast<std::size_t>(pair[jwcSide]));
    if (jwcSide == kResultSide && !to.empty() && to != from && from.starts_with(to)) {
      // The JWC drawing holds the name's first 8 bytes: shown as it holds them, whole in the tip.
      row.label += " " + to;
      row.wholeName = from;
    } else {
      if (!from.empty()) row.label += " " + from;
      if (to != from) row.label += " → " + to;
    }
    const std::size_t shownBy = pair[kSourceSide] >= 0 ? kSourceSide : kResultSide;
    row.shown = c.sides[shownBy].scene.layers[static_cast<std::size_t>(pair[shownBy])].shown;
    c.layers.push_back(std::move(row));
  }
}

// A JWC side: its pens as the CAD program shows them, so that the picture looks as the drawing
// does to its user, and with the layers it hides, which the list can show again.
render::SceneOptions jwcSideOptions() {
  render::SceneOptions options;
  options.keepHiddenLayers = true;
  options.colours = render::PenColours::kCad;
  return options;
}

// The report of the one file the preview converted: what it read and wrote, and its notes.
void recordConversion(PreviewContent& c, const fs::path& source, const fs::path& output,
                      app::FileCounts counts, NoteLog& notes) {
  notes.endLines();
  app::FileReport file;
  file.source = source;
  file.output = output;
  file.direction = c.direction;
  file.converted = true;
  file.counts = std::move(counts);
  file.notes = notes.notes();
  c.report.files = {std::move(file)};
}

std::shared_ptr<PreviewContent> jwcToSfc(const fs::path& source, const fs::path& output,
                                         const app::ProgramConfig& config, Reporter& reporter) {
  jwc::JwcDrawing drawing;
  if (jwc::readJwcFile(drawing, source, reporter) != 1) return nullptr;
  std::optional<render::Scene> scene =
      render::buildScene(drawing, config.jwcToSfc, reporter, jwcSideOptions());
  if (!scene) return nullptr;
  NoteLog notes;
  std::string bytes;
  jwc2sfc::SfcOutputOptions options;
  options.notes = &notes;
  options.bytes = &bytes;
  if (!jwc2sfc::convertJwcToSfc(false, drawing, config.jwcToSfc, output, reporter, options).ok()) {
    return nullptr;
  }
  auto c = std::make_shared<PreviewContent>();
  c->direction = app::Direction::kJwcToSfc;
  app::FileCounts counts;
  counts.read = app::kindCounts(jwc::countReadElements(drawing));
  c->sides[kSourceSide].caption = caption(kSourceWord, source, "JWC");
  c->sides[kSourceSide].scene = std::move(*scene);
  std::ostringstream lines;
  sxf::SxfFile file(lines);
  const sfc2jwc::ExpansionLimits limits = sfc2jwc::limitsForInput(bytes.size());
  if (file.openBytes(std::move(bytes), utf8Of(output)) < 0) {
    reporter.report(msg::kFileOpenError);
    return nullptr;
  }
  counts.written = app::kindCounts(app::sfcFeatureCounts(file.summary().keywordCounts));
  recordConversion(*c, source, output, std::move(counts), notes);
  PreviewSide& result = c->sides[kResultSide];
  result.caption = caption(kResultWord, output, formWord(file.summary().form));
  result.scene = render::buildSfcScene(file, limits, &result.gaps);

  // The file numbers the layers that hold elements, in the drawing's order, from 1.
  std::array<bool, jwc::kLayerCount> used{};
  const auto mark = [&](const auto& list) {
    for (const auto& element : list) used[element.layer] = true;
  };
  mark(drawing.readLines);
  mark(drawing.readArcs);
  mark(drawing.readTexts);
  mark(drawing.readPoints);
  std::vector<std::array<int, 2>> pairs;
  int code = 0;
  for (std::size_t l = 0; l < jwc::kLayerCount; ++l) {
    if (used[l] && code < static_cast<int>(render::kLayerCount)) {
      pairs.push_back({static_cast<int>(l), code++});
    }
  }
  pairLayers(*c, kSourceSide, pairs);
  return c;
}

std::shared_ptr<PreviewContent> sfcToJwc(const fs::path& source, const fs::path& output,
                                         const app::ProgramConfig& config, Reporter& reporter) {
  auto c = std::make_shared<PreviewContent>();
  c->direction = app::Direction::kSfcToJwc;
  app::FileCounts counts;
  {
    std::ostringstream lines;
    sxf::SxfFile file(lines);
    if (file.SXFopen_part21(source, sxf::kModeRead) < 0) {
      reporter.report(msg::kFileOpenError);
      return nullptr;
    }
    PreviewSide& side = c->sides[kSourceSide];
    side.caption = caption(kSourceWord, source, formWord(file.summary().form));
    counts.read = app::kindCounts(app::sfcFeatureCounts(file.summary().keywordCounts));
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(source, ec);
    side.scene = render::buildSfcScene(file, sfc2jwc::limitsForInput(ec ? 0 : size), &side.gaps);
  }
  sfc2jwc::SfcToJwcSettings settings;
  settings.otherColourPen = config.otherColourPen;
  NoteLog notes;
  const std::optional<jwc::JwcDrawing> drawing =
      app::sfcFileAsJwcDrawing(source, settings, reporter, notes);
  if (!drawing) return nullptr;
  std::optional<render::Scene> scene =
      render::buildScene(*drawing, config.jwcToSfc, reporter, jwcSideOptions());
  if (!scene) return nullptr;
  counts.written = app::kindCounts(jwc::countReadElements(*drawing));
  recordConversion(*c, source, output, std::move(counts), notes);
  c->sides[kResultSide].caption = caption(kResultWord, output, "JWC");
  c->sides[kResultSide].scene = std::move(*scene);
  // SFC layer code k becomes JWC layer k − 1, the scene layer of both sides.
  std::vector<std::array<int, 2>> pairs;
  pairs.reserve(render::kLayerCount);
  for (int l = 0; l < static_cast<int>(render::kLayerCount); ++l) pairs.push_back({l, l});
  pairLayers(*c, kResultSide, pairs);
  return c;
}

}  // namespace

std::string PreviewContent::layerRowText(std::size_t row) const {
  // `row` must be a valid index here, whereas `setLayerShown` ignores one that is out of range. A
  // row reads, for example, "[0-3] A  (1,234 / 987)", source count first.
  const PreviewLayer& l = layers[row];
  return l.label + "  (" + withThousands(l.items[kSourceSide]) + " / " +
         withThousands(l.items[kResultSide]) + ")";
}

std::string PreviewContent::layerRowTip(std::size_t row) const {
  const PreviewLayer& l = layers[row];
  if (l.wholeName.empty()) return {};
  return l.wholeName + "（JWC の図面のレイヤ名は 8 バイトまでです）";
}

const std::vector<Note>& PreviewContent::notes() const {
  static const std::vector<Note> kNone;
  return report.files.empty() ? kNone : report.files.front().notes;
}

void PreviewContent::setLayerShown(std::size_t row, bool shown) {
  if (row < layers.size()) layers[row].shown = shown;
}

// Turns the shared row flags into one side's own layer indices. With the pair {18, 2} shown, the
// source set gets 18 and the result set gets 2.
render::LayerSet PreviewContent::shownLayers(std::size_t side) const {
  render::LayerSet set;
  for (const PreviewLayer& l : layers) {
    if (l.shown && l.layer[side] >= 0) set.set(static_cast<std::size_t>(l.layer[side]));
  }
  return set;
}

render::BoxMm PreviewContent::frame() const {
  // Joins the extents of both pictures, so one frame fits either side. The row flags play no part,
  // and switching layers leaves the frame unchanged.
  render::BoxMm frame;
  for (const PreviewSide& side : sides) frame.add(render::pictureFrame(side.scene));
  return frame;
}

std::string PreviewContent::status(std::size_t side) const {
  const PreviewSide& s = sides[side];
  std::string text = "要素 " + withThousands(s.scene.items.size());
  if (!s.gaps.notDrawn.empty()) {
    text += "  描画しない要素:";
    for (const auto& [keyword, count] : s.gaps.notDrawn) {
      text += " " + keyword + " " + withThousands(count);
    }
  }
  if (s.gaps.skippedPlacements > 0) {
    text += "  省いた配置 " + withThousands(s.gaps.skippedPlacements);
  }
  if (s.gaps.skippedFills > 0) text += "  省いたハッチング " + withThousands(s.gaps.skippedFills);
  if (side == kResultSide && !notes().empty()) {
    text += "  変換の注記 " + withThousands(notes().size());
  }
  return text;
}

std::shared_ptr<PreviewContent> buildPreview(const fs::path& source, const fs::path& output,
                                             app::Direction direction,
                                             const app::ProgramConfig& config, Reporter& reporter) {
  std::shared_ptr<PreviewContent> c = direction == app::Direction::kJwcToSfc
                                          ? jwcToSfc(source, output, config, reporter)
                                          : sfcToJwc(source, output, config, reporter);
  if (c) {
    // The indexes come last, when both scenes are complete and already in the content that is
    // returned.
    for (PreviewSide& side : c->sides) side.index.emplace(side.scene);
  }
  return c;
}

}  // namespace plovik::ui
