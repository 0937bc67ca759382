// What the strict check of an SFC file collects in its walk over the blocks, as the reader would
// take them: the tables, the assemblies and the features with their lines, the boundaries of
// fills and the placements of figures; and the checks run over them once the walk is done.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/check.h"
#include "check/wrapper.h"
#include "sxf/declarations.h"
#include "sxf/index.h"
#include "sxf/keywords.h"
#include "sxf/parser.h"
#include "sxf/record_fields.h"
#include "sxf/records.h"
#include "sxf/scanner.h"

namespace plovik::check {

using sxf::AssemblyKind;
using sxf::KeywordInfo;
using sxf::KeywordRole;

/// The row of allKeywords() of `keyword`.
inline const KeywordInfo& infoOf(int keyword) {
  return sxf::allKeywords()[static_cast<std::size_t>(keyword)];
}

/// A value as findings show it: ten significant digits at most.
inline std::string number(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 10);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

/// A feature as the walk met it.
struct Instance {
  int keyword = -1;
  std::size_t line = 0;
  std::uint32_t valueStart = 0, stringStart = 0;
  int assembly = -1;  // index into assemblies_, -1 for a feature after the sheet
};

/// An assembly as the walk met it, with the features it holds.
struct Assembly {
  AssemblyKind kind = AssemblyKind::kSheet;
  int code = 0;  // 0 when refused
  std::size_t line = 0;
  std::uint32_t valueStart = 0, stringStart = 0;
  std::size_t first = 0, last = 0;  // members: features_[first, last)
  std::string name;                 // figures
  int figureKind = 0;
};

/// A fill's boundary, named by composite-curve codes.
struct Boundary {
  std::size_t line = 0;
  std::string_view keyword;
  std::vector<std::int32_t> ids;  // the outer curve first
};

/// A placement of a figure, by the figure's name.
struct Placement {
  std::size_t line = 0;
  std::string name;
  int container = -1;  // the assembly it is a member of
};

/// One run of the check over the bytes of a file (checkSfc).
class Checker {
 public:
  explicit Checker(std::string_view bytes) : bytes_(bytes), lines_(bytes) {}

  std::vector<Finding> run();

  // The source of a record's fields, as the index is for the reader.
  const sxf::LargeVector<double>& values() const { return values_; }
  const sxf::LargeVector<sxf::StringSpan>& strings() const { return strings_; }
  std::string_view text(const sxf::StringSpan& s) const {
    const std::string_view buffer = s.source == 0 ? bytes_ : std::string_view(joined_);
    return buffer.substr(s.offset, s.length);
  }

  void add(std::size_t line, std::string_view keyword, std::string_view text,
           std::string_view detail = {}) {
    Finding f{line, std::string(keyword), std::string(text)};
    if (!detail.empty()) {
      f.text += " (";
      f.text += detail;
      f.text += ')';
    }
    findings_.push_back(std::move(f));
  }

  bool layerDeclared(int code) const { return tables_.codes().layer(code, false); }
  bool colourDeclared(int code) const { return tables_.codes().colour(code); }
  bool lineTypeDeclared(int code) const { return tables_.codes().lineType(code); }
  bool widthDeclared(int code) const { return tables_.codes().width(code); }
  bool fontDeclared(int code) const { return tables_.codes().font(code); }

  void noteBoundary(Boundary b) { boundaries_.push_back(std::move(b)); }
  void notePlacement(Placement p) { placements_.push_back(std::move(p)); }

 private:
  void onBlock(const sxf::ScannedBlock& block);
  void quirks(std::uint32_t bits, std::size_t line, std::string_view keyword, int keywordIndex);
  void table(const sxf::ParsedInstance& p, std::size_t line);
  void assembly(const sxf::ParsedInstance& p, std::size_t line);
  template <typename R>
  R record(std::uint32_t valueStart, std::uint32_t stringStart) const {
    R r{};
    sxf::index_detail::FieldReader<Checker> reader(*this, valueStart, stringStart);
    fields(reader, r);
    return r;
  }
  template <typename T>
  sxf::SXFfeature buildAs(const Instance& in) const;
  sxf::SXFfeature build(const Instance& in) const;
  void checkFeature(const Instance& in);
  void checkRaw(const Instance& in, const sxf::SXFraw_rec& r, std::string_view keyword);
  void checkAssemblies();
  void checkFigures();
  void checkBoundaries();
  bool curveClosed(const Assembly& curve) const;

  std::string_view bytes_;
  LineIndex lines_;
  std::string joined_;
  sxf::LargeVector<double> values_;
  sxf::LargeVector<sxf::StringSpan> strings_;
  sxf::InstanceParser parser_{values_, strings_};
  std::vector<Finding> findings_;
  std::size_t blocks_ = 0;

  std::vector<Instance> features_;
  std::vector<Assembly> assemblies_;
  std::size_t memberStart_ = 0;
  int assemblyCount_ = 0;
  int sheet_ = -1;

  // The check reads predefined names as the reader does, and reports those it folds.
  sxf::TableDeclarations tables_{sxf::TableLeniency{.foldedNames = true}};
  sxf::FigureDeclarations figures_;

  std::vector<Boundary> boundaries_;
  std::vector<Placement> placements_;
};

}  // namespace plovik::check
