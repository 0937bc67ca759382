// The strict check of a P21 file: the wrapper and header, then every instance on its own (syntax,
// names, complex instances, attribute counts, strings, references) and the references together
// (no cycle); the drawing they make is checked in p21_check_drawing.cpp.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "check/check.h"
#include "check/p21_check.h"
#include "check/wrapper.h"
#include "common/messages.h"
#include "sxf/p21_entities.h"
#include "sxf/p21_index.h"
#include "sxf/p21_strings.h"
#include "sxf/p21_values.h"

namespace plovik::check {

namespace {

using sxf::P21Entity;
using sxf::P21Index;
using sxf::P21Kind;
using sxf::P21Record;

constexpr std::size_t kMaxString = 256;  // Shift_JIS bytes, as for SFC

// The explicit attributes of an entity: as a simple instance (its own and its supertypes'), and
// as a partial record of a complex instance (its own only); -1 where it is not checked.
struct AttributeCounts {
  P21Entity entity;
  int simple, partial;
};

// clang-format off
constexpr AttributeCounts kCounts[] = {
    {P21Entity::kAngularDimension, 2, 0},            {P21Entity::kAnnotationCurveOccurrence, 3, 0},
    {P21Entity::kAnnotationFillArea, 2, 1},          {P21Entity::kAnnotationFillAreaOccurrence, 4, 1},
    {P21Entity::kAnnotationOccurrence, 3, 0},        {P21Entity::kAnnotationSubfigureOccurrence, 3, 0},
    {P21Entity::kAnnotationSymbol, 3, 0},            {P21Entity::kAnnotationSymbolOccurrence, 3, 0},
    {P21Entity::kAnnotationTextOccurrence, 3, 0},    {P21Entity::kApproval, 2, -1},
    {P21Entity::kApprovalDateTime, 2, -1},           {P21Entity::kApprovalStatus, 1, -1},
    {P21Entity::kAxis2Placement2d, 3, -1},           {P21Entity::kBezierCurve, 6, 0},
    {P21Entity::kBoundedCurve, 1, 0},                {P21Entity::kBSplineCurve, 6, 5},
    {P21Entity::kBSplineCurveWithKnots, 9, 3},       {P21Entity::kCalendarDate, 3, -1},
    {P21Entity::kCartesianPoint, 2, 1},              {P21Entity::kCircle, 3, 1},
    {P21Entity::kColourRgb, 4, 3},                   {P21Entity::kCompositeCurve, 3, 2},
    {P21Entity::kCompositeCurveSegment, 3, -1},      {P21Entity::kContract, 3, -1},
    {P21Entity::kContractType, 1, -1},               {P21Entity::kCurve, 1, 0},
    {P21Entity::kCurveDimension, 2, 0},              {P21Entity::kCurveStyle, 4, -1},
    {P21Entity::kCurveStyleFont, 2, -1},             {P21Entity::kCurveStyleFontPattern, 2, -1},
    {P21Entity::kDefinedSymbol, 3, 2},               {P21Entity::kDiameterDimension, 2, 0},
    {P21Entity::kDimensionCalloutRelationship, 4, -1}, {P21Entity::kDimensionCurve, 3, 0},
    {P21Entity::kDimensionCurveDirectedCallout, 2, 0}, {P21Entity::kDimensionCurveTerminator, 5, 1},
    {P21Entity::kDirection, 2, 1},                   {P21Entity::kDraughtingAnnotationOccurrence, 3, 0},
    {P21Entity::kDraughtingApprovalAssignment, 2, -1}, {P21Entity::kDraughtingCallout, 2, 1},
    {P21Entity::kDraughtingContractAssignment, 2, -1}, {P21Entity::kDraughtingDrawingRevision, 3, -1},
    {P21Entity::kDraughtingElements, 2, 0},          {P21Entity::kDraughtingOrganizationAssignment, 3, -1},
    {P21Entity::kDraughtingPreDefinedColour, 1, -1}, {P21Entity::kDraughtingPreDefinedCurveFont, 1, -1},
    {P21Entity::kDraughtingSubfigureRepresentation, 3, -1}, {P21Entity::kDraughtingTitle, 3, -1},
    {P21Entity::kDrawingDefinition, 2, -1},          {P21Entity::kDrawingSheetRevision, 4, -1},
    {P21Entity::kDrawingSheetRevisionUsage, 3, -1},  {P21Entity::kEllipse, 4, 2},
    {P21Entity::kExternallyDefinedHatchStyle, 3, -1}, {P21Entity::kExternallyDefinedSymbol, 2, -1},
    {P21Entity::kExternallyDefinedTextFont, 2, -1},  {P21Entity::kExternalSource, 1, -1},
    {P21Entity::kFillAreaStyle, 2, -1},              {P21Entity::kFillAreaStyleColour, 2, -1},
    {P21Entity::kFillAreaStyleHatching, 6, -1},      {P21Entity::kFillAreaStyleTiles, 4, -1},
    {P21Entity::kFillAreaStyleTileSymbolWithStyle, 2, -1}, {P21Entity::kGeometricRepresentationContext, 3, 1},
    {P21Entity::kGeometricRepresentationItem, 1, 0}, {P21Entity::kGlobalUnitAssignedContext, 3, 1},
    {P21Entity::kInvisibility, 1, -1},               {P21Entity::kLeaderCurve, 3, 0},
    {P21Entity::kLeaderDirectedCallout, 2, 0},       {P21Entity::kLeaderTerminator, 4, 0},
    {P21Entity::kLengthMeasureWithUnit, 2, -1},      {P21Entity::kLengthUnit, 1, 0},
    {P21Entity::kLine, 3, 2},                        {P21Entity::kLinearDimension, 2, 0},
    {P21Entity::kMappedItem, 3, 2},                  {P21Entity::kNamedUnit, 1, 1},
    {P21Entity::kOneDirectionRepeatFactor, 2, 1},    {P21Entity::kOrganization, 3, -1},
    {P21Entity::kOrganizationRole, 1, -1},           {P21Entity::kPlanarBox, 4, -1},
    {P21Entity::kPlanarExtent, 3, -1},               {P21Entity::kPlaneAngleUnit, 1, 0},
    {P21Entity::kPolyline, 2, 1},                    {P21Entity::kPresentationLayerAssignment, 3, -1},
    {P21Entity::kPresentationLayerUsage, 2, -1},     {P21Entity::kPresentationSize, 2, -1},
    {P21Entity::kPresentationStyleAssignment, 1, -1}, {P21Entity::kPreDefinedPointMarkerSymbol, 1, -1},
    {P21Entity::kPreDefinedTerminatorSymbol, 1, -1}, {P21Entity::kProjectionCurve, 3, 0},
    {P21Entity::kRadiusDimension, 2, 0},             {P21Entity::kRepresentationContext, 2, 2},
    {P21Entity::kRepresentationItem, 1, 1},          {P21Entity::kSiUnit, 3, 2},
    {P21Entity::kStructuredDimensionCallout, 2, 0},  {P21Entity::kStyledItem, 3, 2},
    {P21Entity::kSymbolColour, 1, -1},               {P21Entity::kSymbolRepresentationMap, 2, -1},
    {P21Entity::kSymbolStyle, 2, -1},                {P21Entity::kSymbolTarget, 4, -1},
    {P21Entity::kTerminatorSymbol, 4, 1},            {P21Entity::kTextLiteral, 6, -1},
    {P21Entity::kTextLiteralWithExtent, 7, -1},      {P21Entity::kTextStyle, 2, 2},
    {P21Entity::kTextStyleForDefinedFont, 1, -1},    {P21Entity::kTextStyleWithBoxCharacteristics, 3, 1},
    {P21Entity::kTextStyleWithSpacing, 3, 1},        {P21Entity::kTrimmedCurve, 6, 5},
    {P21Entity::kTwoDirectionRepeatFactor, 3, 1},    {P21Entity::kVector, 3, 2},
};
// clang-format on

const AttributeCounts* countsOf(P21Entity e) {
  for (const AttributeCounts& c : kCounts) {
    if (c.entity == e) return &c;
  }
  return nullptr;
}

bool nameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The entity name standing at `pos`.
std::string_view nameAt(std::string_view bytes, std::size_t pos) {
  std::size_t end = pos;
  while (end < bytes.size() && nameChar(bytes[end])) ++end;
  return bytes.substr(pos, end - pos);
}

// The instances of the data section checked one by one, their references kept for the cycle
// search.
class InstanceChecks {
 public:
  InstanceChecks(const P21Index& index, P21Findings& out) : index_(index), out_(out) {}

  void run() {
    const std::uint32_t n = index_.size();
    edgeStart_.reserve(std::size_t{n} + 1);
    edgeStart_.push_back(0);
    for (std::uint32_t i = 0; i < n; ++i) {
      instance(i);
      edgeStart_.push_back(static_cast<std::uint32_t>(edges_.size()));
    }
    cycles();
  }

 private:
  void add(std::uint32_t i, std::string_view keyword, std::string_view text,
           std::string_view detail = {}) {
    out_.add(index_, i, keyword, text, detail);
  }

  void instance(std::uint32_t i) {
    const std::string_view bytes = index_.bytes();
    std::size_t errorPos = 0;
    const std::size_t at = index_.offset(i);
    if (sxf::parseP21Instance(bytes, at, record_, errorPos) != sxf::P21ParseStatus::kOk) {
      add(i, nameAt(bytes, at), msg::kSxfP21Syntax);
      return;
    }
    if (record_.entity == P21Entity::kComplex) {
      complexRecord(i);
    } else {
      const std::string_view name = nameAt(bytes, at);
      if (index_.entity(i) == P21Entity::kUnknown) {
        add(i, name, msg::kSxfP21UnknownEntity);
      } else if (const AttributeCounts* c = countsOf(index_.entity(i));
                 c != nullptr && c->simple >= 0 &&
                 record_[0].count != static_cast<std::uint32_t>(c->simple)) {
        add(i, name, msg::kSxfP21Attributes,
            std::to_string(record_[0].count) + ", not " + std::to_string(c->simple));
      }
      values(i, name, 0, record_[0].end);
    }
  }

  void complexRecord(std::uint32_t i) {
    const std::uint32_t count = record_[0].count;
    std::string_view previous;
    std::uint32_t k = 1;
    for (std::uint32_t n = 0; n < count; ++n, k = record_[k].end) {
      const std::string_view name = record_.text(k);
      if (record_[k].type == P21Entity::kUnknown) add(i, name, msg::kSxfP21UnknownEntity);
      if (n > 0 && name == previous) {
        add(i, name, msg::kCheckP21PartialTwice);
      } else if (n > 0 && name < previous) {
        add(i, name, msg::kCheckP21PartialOrder, previous);
      }
      previous = name;
      const AttributeCounts* c = countsOf(record_[k].type);
      const std::uint32_t list = k + 1;
      if (c != nullptr && c->partial >= 0 &&
          record_[list].count != static_cast<std::uint32_t>(c->partial)) {
        add(i, name, msg::kSxfP21Attributes,
            std::to_string(record_[list].count) + ", not " + std::to_string(c->partial));
      }
      values(i, name, list, record_[list].end);
    }
  }

  // The strings and references among values [first, end).
  void values(std::uint32_t i, std::string_view name, std::uint32_t first, std::uint32_t end) {
    for (std::uint32_t v = first; v < end && v < record_.values.size(); ++v) {
      const sxf::P21Value& value = record_[v];
      if (value.kind == P21Kind::kRef) {
        const std::uint32_t target = index_.find(value.number);
        if (target == P21Index::npos) {
          add(i, name, msg::kSxfP21NoInstance, "#" + std::to_string(value.number));
        } else {
          edges_.push_back(target);
        }
      } else if (value.kind == P21Kind::kString) {
        text_.clear();
        const std::uint8_t quirks = sxf::decodeP21String(record_.text(v), text_);
        if ((quirks & sxf::kP21BadEscape) != 0) add(i, name, msg::kCheckP21BadEscape);
        if ((quirks & sxf::kP21RawBytes) != 0) add(i, name, msg::kCheckP21RawBytes);
        if ((quirks & sxf::kP21NoCp932) != 0) add(i, name, msg::kCheckP21NoCp932);
        if (text_.size() > kMaxString) {
          add(i, name, msg::kCheckP21LongString, std::to_string(text_.size()) + " bytes");
        }
      }
    }
  }

  // A depth-first walk of the references: a reference back to an instance on the walk's path
  // closes a cycle, said once at that instance.
  void cycles() {
    const std::uint32_t n = index_.size();
    std::vector<std::uint8_t> state(n, 0);  // 0 not seen, 1 on the path, 2 done
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stack;  // instance, next edge
    for (std::uint32_t root = 0; root < n; ++root) {
      if (state[root] != 0) continue;
      stack.emplace_back(root, edgeStart_[root]);
      state[root] = 1;
      while (!stack.empty()) {
        auto& [v, e] = stack.back();
        if (e == edgeStart_[v + 1]) {
          state[v] = 2;
          stack.pop_back();
          continue;
        }
        const std::uint32_t w = edges_[e++];
        if (state[w] == 1) {
          add(v, nameAt(index_.bytes(), index_.offset(v)), msg::kSxfP21Cycle,
              "#" + std::to_string(index_.id(w)));
        } else if (state[w] == 0) {
          state[w] = 1;
          stack.emplace_back(w, edgeStart_[w]);
        }
      }
    }
  }

  const P21Index& index_;
  P21Findings& out_;
  P21Record record_;
  std::string text_;
  std::vector<std::uint32_t> edgeStart_, edges_;
};

}  // namespace

void P21Findings::add(const P21Index& index, std::uint32_t i, std::string_view keyword,
                      std::string_view text, std::string_view detail) {
  Finding f;
  f.instance = index.id(i);
  f.keyword = keyword.empty() ? std::string("?") : std::string(keyword);
  f.text = text;
  if (!detail.empty()) f.text += " (" + std::string(detail) + ")";
  add(std::move(f), index.offset(i));
}

std::vector<Finding> P21Findings::take() {
  std::stable_sort(list_.begin(), list_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Finding> out;
  out.reserve(list_.size());
  for (auto& [order, f] : list_) out.push_back(std::move(f));
  list_.clear();
  return out;
}

bool readsAsP21(std::string_view bytes) {
  return sxf::readsAsP21(bytes);
}

std::vector<Finding> checkP21(std::string_view bytes) {
  P21Findings out;
  std::vector<Finding> wrapper;
  if (!checkP21Wrapper(bytes, wrapper)) {
    for (Finding& f : wrapper) out.add(std::move(f), 0);
    return out.take();
  }
  for (Finding& f : wrapper) out.add(std::move(f), 0);
  sxf::P21Header header;
  if (!sxf::readP21Header(bytes, header)) return out.take();
  P21Index index;
  if (!index.build(bytes, header.dataStart)) {
    const sxf::P21ScanError& e = index.error();
    Finding f;
    f.instance = e.id;
    f.line = e.id == 0 ? LineIndex(bytes).lineOf(e.offset) : 0;
    f.keyword = e.id == 0 ? "DATA" : std::string(nameAt(bytes, e.offset));
    f.text = e.status == sxf::P21ScanStatus::kDuplicateId ? msg::kSxfP21DuplicateId
             : e.status == sxf::P21ScanStatus::kCutShort  ? msg::kCheckP21CutShort
                                                          : msg::kSxfP21Syntax;
    if (f.keyword.empty()) f.keyword = "DATA";
    out.add(std::move(f), e.offset);
    return out.take();
  }
  if (index.size() == 0) {
    Finding f{0, "DATA", std::string(msg::kCheckP21NoInstances)};
    out.add(std::move(f), 0);
    return out.take();
  }
  const std::size_t before = out.size();
  InstanceChecks(index, out).run();
  // What a reader maps only holds when every instance stands as it should.
  if (out.size() == before) checkP21Drawing(bytes, index, out);
  return out.take();
}

}  // namespace plovik::check
