// What the preview window shows of a conversion: the source and the result side by side, each as
// a reader of its format sees it, and one list of their layers. Built in memory off the UI
// thread; nothing is written.
//
// JWC to SFC: the source is the JWC drawing in its pens' colours on the screen of its CAD program,
// with the shapes, widths and dash patterns the automatic mapping gives its SFC file; the result
// is the SXF file the conversion writes (P21 for an output named ".p21", else SFC), into memory,
// read back and drawn from its own features and tables.
// SFC to JWC: the source is the SXF file (either form) drawn from its own features and tables;
// the result is the JWC drawing the conversion writes, into memory, read back as the JWC reader
// reads the file, drawn as the JWC source is.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/driver.h"
#include "app/run_report.h"
#include "common/reporter.h"
#include "render/frame_plan.h"
#include "render/scene.h"
#include "render/scene_index.h"
#include "render/sfc_scene.h"

namespace plovik::ui {

inline constexpr std::size_t kSourceSide = 0;
inline constexpr std::size_t kResultSide = 1;

/// One side of the preview.
struct PreviewSide {
  /// UTF-8, above the picture: which side, the file's name and its format.
  std::string caption;
  render::Scene scene;
  std::optional<render::SceneIndex> index;  ///< of `scene`
  /// Of an SFC side: what its picture leaves out.
  render::SfcSceneGaps gaps;
};

/// One row of the layer list: a layer of the source and the layer of the result its elements
/// go to.
struct PreviewLayer {
  /// UTF-8: "[group-layer] name", and the other name when the result names it otherwise; a name
  /// the JWC drawing cuts to 8 bytes shows cut, as the drawing holds it.
  std::string label;
  /// UTF-8: the whole name of a layer the JWC drawing holds cut; empty when it holds it whole.
  std::string wholeName;
  std::array<int, 2> layer{-1, -1};    ///< scene layer of each side, -1 for none
  std::array<std::size_t, 2> items{};  ///< of each side on it
  bool shown = true;
};

struct PreviewContent {
  app::Direction direction = app::Direction::kJwcToSfc;
  std::array<PreviewSide, 2> sides;
  /// In the order of the JWC layers, those that hold an item on either side.
  std::vector<PreviewLayer> layers;
  /// The conversion as the report of one file: what was read and written, and the notes it made
  /// (elements changed or left out, the SXF library's lines). The result side's status offers
  /// them.
  app::RunReport report;

  /// The notes of the conversion, which the result side's status counts.
  const std::vector<Note>& notes() const;

  /// The text of row `row` of the layer list: its label and the items of both sides.
  std::string layerRowText(std::size_t row) const;
  /// The tool tip of row `row`: the whole name of a layer that the JWC drawing holds cut, and why;
  /// empty for most.
  std::string layerRowTip(std::size_t row) const;
  /// Shows or hides row `row` on both sides.
  void setLayerShown(std::size_t row, bool shown);
  /// The layers side `side` shows.
  render::LayerSet shownLayers(std::size_t side) const;
  /// The part of the paper both sides fit: their sheets and everything drawn, with a margin.
  render::BoxMm frame() const;
  /// UTF-8, below the picture of side `side`: its items, and what it does not draw.
  std::string status(std::size_t side) const;
};

/// What the main dialog asks the platform to show.
struct PreviewRequest {
  std::filesystem::path source;
  /// Where a run would write the result (an untitled drawing's sheet is named after it); nothing
  /// is written.
  std::filesystem::path output;
  app::Direction direction = app::Direction::kJwcToSfc;
  /// Built by `buildPreview`; the window changes only its layers' visibility.
  std::shared_ptr<PreviewContent> content;
};

/// The preview of converting `source` to `output` in `direction` under `config`'s automatic
/// mapping, built in memory. Null when the source cannot be read or converted, having reported
/// the failure once, as a run reports it.
[[nodiscard]] std::shared_ptr<PreviewContent> buildPreview(const std::filesystem::path& source,
                                                           const std::filesystem::path& output,
                                                           app::Direction direction,
                                                           const app::ProgramConfig& config,
                                                           Reporter& reporter);

}  // namespace plovik::ui
