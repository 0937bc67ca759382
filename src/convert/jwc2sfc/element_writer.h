// Putting the elements of a JWC drawing into SFC features, a run of them at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "common/note.h"
#include "convert/jwc2sfc/settings.h"
#include "convert/jwc2sfc/tables.h"
#include "jwc/drawing.h"
#include "sxf/keywords.h"
#include "sxf/writer.h"

namespace plovik::jwc2sfc {

/// A note on an element, kept with its chunk until the chunk's turn comes. The element's
/// position is where it lies on the paper, in millimetres.
struct PendingNote {
  NoteKind kind = NoteKind::kLeftOut;
  std::string_view keyword;
  std::size_t number = 0;
  std::string_view reason;
  double xMm = 0, yMm = 0;
};

/// The features of a run of elements and what the conversion has to say about them.
struct Chunk {
  explicit Chunk(const sxf::BatchRules& rules) : batch(rules) {
    keywordCounts.assign(sxf::allKeywords().size(), 0);
  }
  sxf::FeatureBatch batch;
  std::size_t features = 0;
  std::size_t skipped = 0;
  std::vector<std::size_t> keywordCounts;
  std::vector<PendingNote> notes;     ///< each at its mark in the batch
  std::optional<std::int64_t> after;  ///< the instance number its blocks follow, when known
};

/// Puts elements into a chunk as features. Everything it reads is left alone while it works, so
/// one per thread can work at once.
class ElementWriter {
 public:
  ElementWriter(bool manual, const jwc::JwcDrawing& drawing, const JwcToSfcSettings& settings,
                const Codes& codes)
      : manual_(manual), drawing_(drawing), settings_(settings), codes_(codes) {}

  /// The elements [from, to) of the file's order of features: every line, arc, text and point,
  /// kind by kind, each list from its head.
  void writeRange(std::size_t from, std::size_t to, Chunk& chunk);

 private:
  void writeLine(const jwc::JwcLine& line);
  void writeArc(const jwc::JwcArc& arc, std::size_t number);
  void writeText(const jwc::JwcText& text, std::size_t number);
  void writePoint(const jwc::JwcPoint& point);

  void write(const sxf::SXFfeature& feature);
  void note(NoteKind kind, std::string_view keyword, std::size_t number, std::string_view text,
            double xMm, double yMm);

  sxf::SXFattr attributes(std::uint8_t layer, std::uint8_t pen, std::uint8_t lineType) const;
  std::int32_t colourId(int code) const {
    return codes_.colourIds[static_cast<std::size_t>(code - 1)];
  }
  std::int32_t penColourId(int pen) const { return colourId(settings_.penColourCode(pen)); }
  std::int32_t lineTypeId(int lineType) const;

  const bool manual_;
  const jwc::JwcDrawing& drawing_;
  const JwcToSfcSettings& settings_;
  const Codes& codes_;
  Chunk* chunk_ = nullptr;

  // One record of each kind, reused for every element.
  sxf::SXFfeature line_{std::in_place_type<sxf::SXFline_rec>};
  sxf::SXFfeature circle_{std::in_place_type<sxf::SXFcircle_rec>};
  sxf::SXFfeature arc_{std::in_place_type<sxf::SXFarc_rec>};
  sxf::SXFfeature ellipse_{std::in_place_type<sxf::SXFellipse_rec>};
  sxf::SXFfeature ellipseArc_{std::in_place_type<sxf::SXFellipse_arc_rec>};
  sxf::SXFfeature text_{std::in_place_type<sxf::SXFtext_rec>};
  sxf::SXFfeature marker_{std::in_place_type<sxf::SXFmarker_rec>};
};

}  // namespace plovik::jwc2sfc
