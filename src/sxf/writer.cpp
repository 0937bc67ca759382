// SFC writer: table codes by the fixed numbering of each table, checked features, blocks ordered
// and numbered at close.
#include "sxf/writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/sjis.h"
#include "common/tolerance.h"
#include "sxf/keywords.h"
#include "sxf/number_format.h"
#include "sxf/record_fields.h"
#include "sxf/rules.h"
#include "sxf/tables.h"
#include "sxf/writable.h"

namespace plovik::sxf {

namespace {

const KeywordInfo& keywordInfo(int index) {
  return allKeywords()[static_cast<std::size_t>(index)];
}

// The SXF version a feature needs: 20, 30 or 31, as the header writes it.
int dataVersionOf(const KeywordInfo& info) {
  switch (info.marker) {
    case Marker::kSxf3:
      return 30;
    case Marker::kSxf31:
      return 31;
    default:
      return 20;
  }
}

// The comment around a block of each marker in the file, and the room the largest takes with
// its instance number and " = ".
constexpr std::string_view kOpen[3] = {"\r\n/*SXF\r\n#", "\r\n/*SXF3\r\n#", "\r\n/*SXF3.1\r\n#"};
constexpr std::string_view kClose[3] = {"\r\nSXF*/\r\n", "\r\nSXF3*/\r\n", "\r\nSXF3.1*/\r\n"};
constexpr std::size_t kFrameRoom = 14 + 20 + 3 + 14;

// An angle brought into 0 … 360; values already inside (360 included) stay as they are.
double normaliseAngle(double a) {
  if (a >= 0.0 && a <= 360.0) return a;
  double r = std::fmod(a, 360.0);
  if (r < 0.0) r += 360.0;
  if (r >= 360.0) r = 0.0;
  return r;
}

// The text of a block as it is put together: short pieces go into a fixed buffer, which joins
// `out` in one append when it fills and at flush().
template <typename Text>
class BlockText {
 public:
  explicit BlockText(Text& out) : out_(out) {}
  ~BlockText() { flush(); }
  BlockText(const BlockText&) = delete;
  BlockText& operator=(const BlockText&) = delete;

  // Room for `n` ≤ kRoom bytes at the end; `done(end)` takes what was written up to `end`.
  char* room(std::size_t n) {
    if (kSize - used_ < n) flush();
    return buf_ + used_;
  }
  void done(const char* end) { used_ = static_cast<std::size_t>(end - buf_); }
  void operator+=(char c) { *room(1) = c, ++used_; }
  void operator+=(std::string_view text) {
    if (text.size() > kRoom) {
      flush();
      out_.append(text);
      return;
    }
    char* p = room(text.size());
    std::memcpy(p, text.data(), text.size());
    used_ += text.size();
  }
  void flush() {
    out_.append(buf_, used_);
    used_ = 0;
  }

  static constexpr std::size_t kRoom = 256;

 private:
  static constexpr std::size_t kSize = 2048;
  Text& out_;
  std::size_t used_ = 0;
  char buf_[kSize];
};

// The arguments of an instance as they are put together: numbers in their SFC forms, strings
// between markers, lists in parentheses, a comma before all but the first. What it writes
// reaches `out` at flush() or when it is destroyed.
template <typename Text>
class ArgumentText {
 public:
  explicit ArgumentText(Text& out) : out_(out) {}

  void flush() { out_.flush(); }

  void integer(std::int64_t v) { out_.done(writeQuotedInt(out_.room(kNumberRoom), lead(), v)); }
  void f6(double v) { out_.done(writeQuotedF6(out_.room(kNumberRoom), lead(), v)); }
  void g15(double v) { out_.done(writeQuotedG15(out_.room(kNumberRoom), lead(), v)); }
  // A string already writable.
  void string(std::string_view writable) {
    sep();
    out_ += "\\'";
    out_ += writable;
    out_ += "\\'";
  }
  // Text between plain apostrophes.
  void plain(std::string_view text) {
    sep();
    out_ += '\'';
    out_ += text;
    out_ += '\'';
  }
  // The first n items of `v`, each shown to `check` first.
  template <typename List, typename Check>
  void f6List(const List& v, std::int32_t n, Check&& check) {
    sep();
    out_ += "'(";
    for (std::int32_t k = 0; k < n; ++k) {
      const double x = v[static_cast<std::size_t>(k)];
      check(x);
      out_.done(writeF6(out_.room(kNumberRoom), k > 0 ? ',' : '\0', x));
    }
    out_ += ")'";
  }
  void intList(const std::vector<std::int32_t>& v, std::int32_t n) {
    sep();
    out_ += "'(";
    for (std::int32_t k = 0; k < n; ++k) {
      out_.done(
          writeInt(out_.room(kNumberRoom), k > 0 ? ',' : '\0', v[static_cast<std::size_t>(k)]));
    }
    out_ += ")'";
  }

 private:
  void sep() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  // The separator before the next argument, for writers that put it in themselves.
  char lead() {
    const char c = first_ ? '\0' : ',';
    first_ = false;
    return c;
  }

  BlockText<Text> out_;
  bool first_ = true;
};

// The text of a table entry or an assembly checked as a whole before: its fields as they are
// stored, strings already writable.
template <typename Text>
class EntryText : public PlainFields<EntryText<Text>> {
 public:
  explicit EntryText(Text& out) : text_(out) {}
  void flush() { text_.flush(); }

  void intField(std::int32_t v) { text_.integer(v); }
  void countField(std::int32_t n) { text_.integer(n); }
  void realField(double v) { text_.f6(v); }
  void stringField(std::string_view writable) { text_.string(writable); }
  template <typename List>
  void realsField(const List& v, std::int32_t n) {
    text_.f6List(v, n, [](double) {});
  }

 private:
  ArgumentText<Text> text_;
};

// The arguments of one feature, by its field description, with the checks that make strict
// readers accept it: each kind of field refuses what it may not hold. The first refusal found
// is the one reported; the rest of the fields are still gone through, so every string changed
// is reported.
//
// `Context` is what the codes are checked against and where changed strings are reported: the
// writer itself, or the rules of a batch.
template <typename Context, typename Text>
class Emit {
 public:
  Emit(Context& context, Text& out, std::string_view keyword)
      : w_(context), text_(out), keyword_(keyword) {}

  void flush() { text_.flush(); }
  const Refusal& refusal() const { return refusal_; }

  /// The record's fields, then the rules that tie them together.
  template <typename R>
  void record(const R& r) {
    fields(*this, r);
    whole(r);
  }
  void record(const SXFraw_rec& r, std::string_view layout) {
    if (r.args.size() != layout.size()) return fail(kCodeArgumentCount, msg::kSxfArgumentCount);
    for (std::size_t k = 0; k < r.args.size(); ++k) {
      if (layout[k] == 'S') {
        string(r.args[k].text);
      } else {
        plainText(r.args[k].text);
      }
    }
  }

  // ---- The kinds of the field descriptions ----

  void integer(std::int32_t v) { text_.integer(v); }
  void flag(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    if (v < lo || v > hi) fail(kCodeBadValue, msg::kSxfBadValue);
    text_.integer(v);
  }
  // Inside a composite curve the members take the curve's attributes, so their codes are not
  // checked.
  void layer(std::int32_t code) { declaredCode(code, w_.layerDeclared(code, false)); }
  void layerOrNone(std::int32_t code) { declaredCode(code, w_.layerDeclared(code, true)); }
  void colour(std::int32_t code) { declaredCode(code, w_.colourDeclared(code)); }
  void lineType(std::int32_t code) { declaredCode(code, w_.lineTypeDeclared(code)); }
  void width(std::int32_t code) { declaredCode(code, w_.widthDeclared(code)); }
  void font(std::int32_t code) { declaredCode(code, w_.fontDeclared(code)); }
  void count(std::int32_t n, std::int32_t least) {
    if (n < least) fail(kCodeBadValue, msg::kSxfBadValue);
    text_.integer(n);
  }
  void length(double v) {
    if (finite(v)) text_.f6(v);
  }
  void positiveLength(double v) {
    if (!(v >= kMinPositive)) fail(kCodeBadValue, msg::kSxfBadValue);
    length(v);
  }
  void spacing(double v) {
    if (!(v >= 0.0)) fail(kCodeBadValue, msg::kSxfBadValue);
    length(v);
  }
  void angle(double v) {
    if (finite(v)) text_.g15(normaliseAngle(v));
  }
  void factor(double v) {
    if (finite(v)) text_.g15(v);
  }
  void positiveFactor(double v) {
    if (!(v >= kMinPositive)) fail(kCodeBadValue, msg::kSxfBadValue);
    factor(v);
  }
  void slant(double v) {
    if (!(v >= -85.0 && v <= 85.0)) fail(kCodeBadValue, msg::kSxfBadValue);
    factor(v);
  }
  void string(std::string_view s) { takenString(s, true); }
  void figureName(const std::string& name) {
    if (const int code = w_.placementRefusal(name); code == kCodeUnknownFigure) {
      fail(code, msg::kSxfUnknownFigure);
    } else if (code != 0) {
      fail(code, msg::kSxfDuplicate);
    }
    takenString(name, false);
  }
  template <typename List>
  void lengths(const List& v, std::int32_t n) {
    if (n < 0 || v.size() < static_cast<std::size_t>(n)) {
      return fail(kCodeShortList, msg::kSxfShortList);
    }
    text_.f6List(v, n, [this](double x) {
      if (!std::isfinite(x) || std::fabs(x) >= kMaxMagnitude)
        fail(kCodeBadValue, msg::kSxfBadValue);
    });
  }
  void patternCount(std::int32_t k) { flag(k, 1, kMaxHatchPatterns); }
  void pattern(std::int32_t colour, std::int32_t lineType, std::int32_t width, double x, double y,
               double spacing, double angle) {
    if (!w_.colourDeclared(colour) || !w_.lineTypeDeclared(lineType) || !w_.widthDeclared(width)) {
      fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
    }
    for (double v : {x, y, spacing, angle}) {
      if (!std::isfinite(v) || std::fabs(v) >= kMaxMagnitude)
        fail(kCodeBadValue, msg::kSxfBadValue);
    }
    if (!(spacing >= kMinPositive)) fail(kCodeBadValue, msg::kSxfBadValue);
    std::string tuple = "(";
    appendInt(tuple, colour);
    tuple += ',';
    appendInt(tuple, lineType);
    tuple += ',';
    appendInt(tuple, width);
    tuple += ',';
    appendF6(tuple, x);
    tuple += ',';
    appendF6(tuple, y);
    tuple += ',';
    appendF6(tuple, spacing);
    tuple += ',';
    appendG15(tuple, normaliseAngle(angle));
    tuple += ')';
    plainText(tuple);
  }
  void boundary(std::int32_t outer, std::int32_t count, const std::vector<std::int32_t>& islands) {
    if (!w_.curveUsable(outer)) fail(kCodeBadCurveId, msg::kSxfBadCurveId);
    if (count < 0 || islands.size() < static_cast<std::size_t>(count)) {
      return fail(kCodeShortList, msg::kSxfShortList);
    }
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int32_t id = islands[static_cast<std::size_t>(k)];
      if (id == outer || !w_.curveUsable(id)) fail(kCodeBadCurveId, msg::kSxfBadCurveId);
    }
    text_.integer(outer);
    text_.integer(count);
    text_.intList(islands, count);
  }
  template <typename Part>
  void part(const Part& p) {
    rules(p);
    fields(*this, p);
  }

 private:
  void fail(int code, std::string_view text) {
    if (!refusal_) refusal_ = Refusal{code, text};
  }
  bool finite(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= kMaxMagnitude) {
      fail(kCodeBadValue, msg::kSxfBadValue);
      return false;
    }
    return true;
  }
  void declaredCode(std::int32_t code, bool declared) {
    if (!declared && !w_.inCurve()) fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
    text_.integer(code);
  }
  void takenString(std::string_view s, bool mayBeEmpty) {
    std::string value;
    if (const Refusal r = w_.takeString(keyword_, s, mayBeEmpty, value))
      return fail(r.code, r.text);
    text_.string(value);
  }
  void plainText(std::string_view text) {
    if (text.find_first_of("'\r\n") != std::string_view::npos) {
      fail(kCodeBadValue, msg::kSxfBadValue);
    }
    text_.plain(text);
  }

  // The rules of a part, checked before its fields.
  void rules(const SXFextension_line&) {}
  void rules(const SXFterminator& t) {
    if (!terminatorValid(t)) fail(kCodeBadValue, msg::kSxfBadValue);
  }
  // A text part that is shown needs a declared font and a size and place a reader can draw; its
  // angle is written brought into 0 … 360 like every angle.
  void rules(const SXFdim_text& t) {
    if (t.textFlag != 1) return;
    if (!w_.fontDeclared(t.font)) fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
    SXFdim_text shown = t;
    shown.angle = normaliseAngle(t.angle);
    if (!dimTextValid(shown)) fail(kCodeBadValue, msg::kSxfBadValue);
  }

  // The rules that tie a record's fields together, checked after them.
  template <typename R>
  void whole(const R&) {}
  void whole(const SXFline_rec& r) {
    const double dx = r.endX - r.startX, dy = r.endY - r.startY;
    // A line that long along either axis is long enough, which spares most lines the hypot.
    if (std::fabs(dx) >= kGeomTolerance || std::fabs(dy) >= kGeomTolerance) return;
    if (std::hypot(dx, dy) < kGeomTolerance) fail(kCodeBadValue, msg::kSxfBadValue);
  }
  void whole(const SXFarc_rec& r) { sweep(r.startAngle, r.endAngle); }
  // A clothoid needs a drawn part.
  void whole(const SXFclothoid_rec& r) {
    if (!clothoidDrawn(r)) fail(kCodeBadValue, msg::kSxfBadValue);
  }
  void whole(const SXFellipse_arc_rec& r) { sweep(r.startAngle, r.endAngle); }
  // An arc needs two ends apart.
  void sweep(double start, double end) {
    if (!sweepValid(normaliseAngle(start), normaliseAngle(end))) {
      fail(kCodeBadValue, msg::kSxfBadValue);
    }
  }

  Context& w_;
  ArgumentText<Text> text_;
  std::string_view keyword_;
  Refusal refusal_;
};

// The arguments of feature `f` of keyword `info` after "keyword(" in `out`, checked against
// `context`; a refusal leaves `out` to be cut back.
template <typename Context, typename Text>
Refusal emitArguments(Context& context, Text& out, const KeywordInfo& info, const SXFfeature& f) {
  Emit<Context, Text> e(context, out, info.fileKeyword);
  std::visit(
      [&](const auto& r) {
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, SXFraw_rec>) {
          e.record(r, info.layout());
        } else {
          e.record(r);
        }
      },
      f);
  e.flush();
  return e.refusal();
}

// The keyword row of a feature, or -1 with the keyword its refusal names.
int keywordRowOf(const SXFfeature& f, std::string_view& refusedKeyword) {
  const SXFraw_rec* raw = std::get_if<SXFraw_rec>(&f);
  const int row =
      keywordOfFeature(f.index(), raw ? std::string_view(raw->keyword) : std::string_view());
  if (row < 0) refusedKeyword = raw ? std::string_view(raw->keyword) : "?";
  return row;
}

// Whether a feature of `info` may be a member of a composite curve.
bool takenInCurve(const KeywordInfo& info) {
  return info.recordKeyword == "ARC" || info.recordKeyword == "ELLIPSE_ARC" ||
         info.recordKeyword == "POLYLINE" || info.recordKeyword == "SPLINE" ||
         info.recordKeyword == "CLOTHOID";
}

// `in` as it is written; `changed` when that is not `in` itself. Refused when it is longer than
// 256 bytes, or empty where `mayBeEmpty` is false.
Refusal writableString(std::string_view in, bool mayBeEmpty, std::string& out, bool& changed) {
  if (in.size() > kMaxStringBytes) return {kCodeStringTooLong, msg::kSxfStringTooLong};
  if (in.empty() && !mayBeEmpty) return {kCodeBadValue, msg::kSxfBadValue};
  changed = makeWritable(in, out).any();
  return {};
}

// The checks of a batch's features: its rules, and its lines for what it reports.
class BatchContext {
 public:
  BatchContext(const BatchRules& rules, std::vector<BatchLine>& lines)
      : rules_(rules), lines_(lines) {}

  bool layerDeclared(int code, bool zeroAllowed) const {
    return rules_.declared.layer(code, zeroAllowed);
  }
  bool colourDeclared(int code) const { return rules_.declared.colour(code); }
  bool lineTypeDeclared(int code) const { return rules_.declared.lineType(code); }
  bool widthDeclared(int code) const { return rules_.declared.width(code); }
  bool fontDeclared(int code) const { return rules_.declared.font(code); }
  bool curveUsable(int code) const { return rules_.declared.curve(code, inCurve()); }
  bool inCurve() const { return rules_.assembly == AssemblyKind::kCurve; }
  // A batch takes no placement, so no figure name reaches this.
  int placementRefusal(const std::string&) const { return kCodeUnknownFigure; }
  Refusal takeString(std::string_view keyword, std::string_view in, bool mayBeEmpty,
                     std::string& out) {
    bool changed = false;
    const Refusal refusal = writableString(in, mayBeEmpty, out, changed);
    if (!refusal && changed) {
      lines_.push_back(BatchLine{keyword, {}, kCodeStringChanged, msg::kSxfStringChanged, true});
    }
    return refusal;
  }

 private:
  const BatchRules& rules_;
  std::vector<BatchLine>& lines_;
};

}  // namespace

SfcWriter::SfcWriter(MessageLog& log, std::filesystem::path path, SxfTimeStamp time,
                     std::string translator, std::string author, std::string organisation,
                     bool stream)
    : log_(log),
      path_(std::move(path)),
      time_(time),
      translator_(std::move(translator)),
      author_(std::move(author)),
      organisation_(std::move(organisation)),
      stream_(stream) {}

// A file not closed is not committed: the file writer removes what it wrote.
SfcWriter::~SfcWriter() = default;

void SfcWriter::warn(std::string_view keyword, int code, std::string_view text) {
  log_.add(keyword, code, text, {}, true);
}

int SfcWriter::refuse(std::string_view keyword, int code, std::string_view text) {
  log_.add(keyword, code, text);
  return -code;
}

int SfcWriter::placementRefusal(const std::string& name) const {
  const auto figure = figures_.find(name);
  // A figure cannot place itself: that would be a cycle.
  const bool self = open_.kind == AssemblyKind::kFigure && open_.figureName == name;
  if (figure == figures_.end() || self) return kCodeUnknownFigure;
  const auto placed = placements_.find(name);
  if (figure->second != 4 && placed != placements_.end() && placed->second > 0) {
    return kCodeDuplicate;
  }
  return 0;
}

SectionText& SfcWriter::sectionTail(std::size_t section) {
  // Chunks start small and double up to two huge pages (the string's terminating byte included),
  // so a small file maps and clears no more memory than it writes, and a large one grows without
  // copying what it has written.
  constexpr std::size_t kSmallest = (std::size_t{64} << 10) - 1;
  constexpr std::size_t kLargest = (std::size_t{4} << 20) - 1;
  std::deque<SectionText>& chunks = sections_[section];
  if (!chunks.empty()) {
    SectionText& last = chunks.back();
    // Most blocks are short; a longer one at the end of a chunk grows it once.
    const std::size_t headroom = std::min(std::size_t{64} << 10, last.capacity() / 16);
    if (last.size() + headroom < last.capacity()) return last;
  }
  const std::size_t capacity =
      chunks.empty() ? kSmallest : std::min(kLargest, chunks.back().capacity() * 2 + 1);
  if (!spareText_.empty() && spareText_.back().capacity() >= capacity) {
    // A chunk written already, whose pages are mapped and need no clearing.
    spareBytes_ -= spareText_.back().capacity();
    chunks.push_back(std::move(spareText_.back()));
    spareText_.pop_back();
    return chunks.back();
  }
  chunks.emplace_back();
  chunks.back().reserve(capacity);
  return chunks.back();
}

void SfcWriter::addBlock(std::size_t section, char marker, std::string_view body) {
  SectionText& s = sectionTail(section);
  s += marker;
  s += body;
  s += '\n';
  ++blockCounts_[section];
  buffered_ += body.size() + 2;
  if (buffered_ >= kStreamThreshold) streamUpTo(section);
}

template <typename R>
std::string SfcWriter::entryText(std::string_view keyword, const R& record) const {
  std::string text(keyword);
  text += '(';
  {
    EntryText<std::string> entry(text);
    fields(entry, record);
  }
  text += ')';
  return text;
}

template <typename R>
void SfcWriter::addEntry(std::string_view keyword, const R& record) {
  scratch_ = entryText(keyword, record);
  addBlock(kTableSection, '0', scratch_);
}

// ---- Tables ----

Refusal SfcWriter::takeString(std::string_view keyword, std::string_view in, bool mayBeEmpty,
                              std::string& out) {
  bool changed = false;
  const Refusal refusal = writableString(in, mayBeEmpty, out, changed);
  if (!refusal && changed) warn(keyword, kCodeStringChanged, msg::kSxfStringChanged);
  return refusal;
}

int SfcWriter::table(const SXFlayer_rec& r) {
  constexpr std::string_view kw = "layer_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  std::string name;
  if (const Refusal refusal = takeString(kw, r.name, false, name)) {
    refuse(kw, refusal.code, refusal.text);
    return -kCodeBadValue;
  }
  if (r.layerFlag != 0 && r.layerFlag != 1) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  for (const std::string& n : layerNames_) {
    if (n == name) return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  }
  if (layerNames_.size() >= kMaxLayers) return refuse(kw, kCodeTooMany, msg::kSxfTooMany);
  layerNames_.push_back(name);
  declared_.layers = layerNames_.size();
  addEntry(kw, SXFlayer_rec{name, r.layerFlag});
  return static_cast<int>(layerNames_.size());
}

int SfcWriter::table(const SXFpre_colour_rec& r) {
  constexpr std::string_view kw = "pre_defined_colour_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  const int code = preColourCode(r.name);
  if (code == 0) return refuse(kw, kCodeUnknownName, msg::kSxfUnknownName);
  if (declared_.colours[static_cast<std::size_t>(code)])
    return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  declared_.colours[static_cast<std::size_t>(code)] = true;
  addEntry(kw, r);  // a predefined name is writable as it is
  return code;
}

int SfcWriter::table(const SXFuser_colour_rec& r) {
  constexpr std::string_view kw = "user_defined_colour_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  for (std::int32_t v : {r.red, r.green, r.blue}) {
    if (!colourComponentValid(v)) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  }
  if (userColourCount_ >= kLastUserColour - kFirstUserColour + 1) {
    return refuse(kw, kCodeTooMany, msg::kSxfTooMany);
  }
  const int code = kFirstUserColour + userColourCount_++;
  declared_.colours[static_cast<std::size_t>(code)] = true;
  addEntry(kw, r);
  return code;
}

int SfcWriter::table(const SXFpre_linetype_rec& r) {
  constexpr std::string_view kw = "pre_defined_font_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  const int code = preLineTypeCode(r.name);
  if (code == 0) return refuse(kw, kCodeUnknownName, msg::kSxfUnknownName);
  if (declared_.lineTypes[static_cast<std::size_t>(code)])
    return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  declared_.lineTypes[static_cast<std::size_t>(code)] = true;
  addEntry(kw, r);  // a predefined name is writable as it is
  return code;
}

int SfcWriter::table(const SXFuser_linetype_rec& r) {
  constexpr std::string_view kw = "user_defined_font_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  std::string name;
  if (const Refusal refusal = takeString(kw, r.name, false, name)) {
    refuse(kw, refusal.code, refusal.text);
    return -kCodeBadValue;
  }
  for (const std::string& n : userLineTypeNames_) {
    if (n == name) return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  }
  if (!segmentCountValid(r.segmentCount)) {
    return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  }
  if (userLineTypeNames_.size() >= kLastUserLineType - kFirstUserLineType + 1) {
    return refuse(kw, kCodeTooMany, msg::kSxfTooMany);
  }
  for (std::int32_t k = 0; k < r.segmentCount; ++k) {
    const double p = r.pitch[static_cast<std::size_t>(k)];
    if (!(p >= kMinPositive) || !(p < kMaxMagnitude))
      return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  }
  userLineTypeNames_.push_back(name);
  const int code = kFirstUserLineType + static_cast<int>(userLineTypeNames_.size()) - 1;
  declared_.lineTypes[static_cast<std::size_t>(code)] = true;
  addEntry(kw, SXFuser_linetype_rec{name, r.segmentCount, r.pitch});
  return code;
}

int SfcWriter::table(const SXFwidth_rec& r) {
  constexpr std::string_view kw = "width_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  if (!(r.width >= kMinPositive) || !(r.width < kMaxMagnitude)) {
    return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  }
  int code = preWidthCode(r.width);
  double written = r.width;
  if (code != 0) {
    if (declared_.widths[static_cast<std::size_t>(code)])
      return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
    written = kPreWidths[static_cast<std::size_t>(code) - 1];
  } else {
    for (double w : userWidths_) {
      if (std::fabs(w - r.width) <= kGeomTolerance)
        return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
    }
    if (userWidths_.size() >= kLastUserWidth - kFirstUserWidth + 1) {
      return refuse(kw, kCodeTooMany, msg::kSxfTooMany);
    }
    userWidths_.push_back(r.width);
    code = kFirstUserWidth + static_cast<int>(userWidths_.size()) - 1;
  }
  declared_.widths[static_cast<std::size_t>(code)] = true;
  addEntry(kw, SXFwidth_rec{written});
  return code;
}

int SfcWriter::table(const SXFfont_rec& r) {
  constexpr std::string_view kw = "text_font_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  std::string name;
  if (const Refusal refusal = takeString(kw, r.name, false, name)) {
    refuse(kw, refusal.code, refusal.text);
    return -kCodeBadValue;
  }
  for (const std::string& n : fontNames_) {
    if (n == name) return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  }
  if (declared_.fonts >= kMaxFonts) return refuse(kw, kCodeTooMany, msg::kSxfTooMany);
  fontNames_.push_back(name);
  ++declared_.fonts;
  addEntry(kw, SXFfont_rec{name});
  return declared_.fonts;
}

// ---- Assemblies ----

void SfcWriter::openAssembly(AssemblyKind kind, std::string block) {
  closeAssembly();
  ++openings_;
  open_.kind = kind;
  open_.block = std::move(block);
}

void SfcWriter::closeAssembly() {
  if (!open_.kind) return;
  addBlock(sectionOf(*open_.kind), '0', open_.block);
  if (inCurve()) declared_.curveMembers[static_cast<std::size_t>(open_.curveIndex)] = open_.members;
  open_ = Pending();
}

int SfcWriter::sheet(const SXFsheet_rec& r) {
  constexpr std::string_view kw = "drawing_sheet_feature";
  if (sheetWritten_) return refuse(kw, kCodeSecondSheet, msg::kSxfSecondSheet);
  std::string name;
  if (const Refusal refusal = takeString(kw, r.name, true, name)) {
    refuse(kw, refusal.code, refusal.text);
    return -kCodeBadValue;
  }
  SXFsheet_rec written{name, r.paperType, r.orientation == 0 ? 0 : 1, r.spare1, r.spare2};
  if (written.paperType == 9) {
    if (written.spare1 <= 0 || written.spare2 <= 0) {
      return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
    }
  } else {
    int longSide = 0, shortSide = 0;
    // Paper codes other than A0 … A4 and free size have no sheet a reader accepts; they are
    // drawn on A0, the paper their scale was taken from.
    if (!standardSheetSize(written.paperType, longSide, shortSide)) {
      written.paperType = 0;
      (void)standardSheetSize(0, longSide, shortSide);
    }
    const bool landscape = written.orientation == 1;
    written.spare1 = landscape ? longSide : shortSide;
    written.spare2 = landscape ? shortSide : longSide;
  }
  sheetWritten_ = true;
  openAssembly(AssemblyKind::kSheet, entryText(kw, written));
  return 0;
}

int SfcWriter::figure(const SXFsfig_rec& r) {
  constexpr std::string_view kw = "sfig_org_feature";
  if (writtenAlready(sectionOf(AssemblyKind::kFigure))) {
    return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  }
  std::string name;
  if (const Refusal refusal = takeString(kw, r.name, false, name)) {
    refuse(kw, refusal.code, refusal.text);
    return -kCodeBadValue;
  }
  if (figures_.count(name) != 0) return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  if (r.figureKind < 1 || r.figureKind > 4) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  figures_.emplace(name, r.figureKind);
  openAssembly(AssemblyKind::kFigure, entryText(kw, SXFsfig_rec{name, r.figureKind}));
  open_.figureName = name;
  return 0;
}

int SfcWriter::curve(const SXFcurve_rec& r) {
  constexpr std::string_view kw = "composite_curve_org_feature";
  if (writtenAlready(sectionOf(AssemblyKind::kCurve))) {
    return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  }
  if (!colourDeclared(r.colour) || !lineTypeDeclared(r.lineType) || !widthDeclared(r.lineWidth)) {
    return refuse(kw, kCodeUndeclared, msg::kSxfUndeclaredCode);
  }
  if (r.displayFlag != 0 && r.displayFlag != 1) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  openAssembly(AssemblyKind::kCurve, entryText(kw, r));
  open_.curveIndex = static_cast<int>(declared_.curveMembers.size());
  declared_.curveMembers.push_back(0);
  // Every curve is written before the first figure, so its ordinal is its assembly code.
  return static_cast<int>(declared_.curveMembers.size());
}

// ---- Features ----

int SfcWriter::refuseOutOfPlace(const KeywordInfo& info) {
  const std::string_view kw = info.fileKeyword;
  if (!open_.kind) return refuse(kw, kCodeNoAssembly, msg::kSxfNoAssembly);
  if (inCurve() && !takenInCurve(info)) return refuse(kw, kCodeNotInCurve, msg::kSxfNotInCurve);
  return 0;
}

void SfcWriter::noteWritten(const SXFfeature& f, const KeywordInfo& info, std::size_t section) {
  ++blockCounts_[section];
  if (const auto* placement = std::get_if<SXFsfig_locate_rec>(&f)) ++placements_[placement->name];
  dataVersion_ = std::max(dataVersion_, dataVersionOf(info));
  ++open_.members;
}

int SfcWriter::feature(const SXFfeature& f) {
  std::string_view refusedKeyword;
  const int row = keywordRowOf(f, refusedKeyword);
  if (row < 0) return refuse(refusedKeyword, kCodeUnknownKeyword, msg::kSxfUnknownKeyword);
  const KeywordInfo& info = keywordInfo(row);
  if (const int refused = refuseOutOfPlace(info); refused < 0) return refused;
  // The header written already names the SXF version of the file.
  if (file_ != nullptr && dataVersionOf(info) > headerVersion_) {
    return refuse(info.fileKeyword, kCodeTooLate, msg::kSxfTooLate);
  }
  // Written straight into its section; taken back if the feature is refused.
  const std::size_t section = sectionOf(*open_.kind);
  SectionText& out = sectionTail(section);
  const std::size_t mark = out.size();
  out += static_cast<char>('0' + static_cast<int>(info.marker));
  out += info.fileKeyword;
  out += '(';
  if (const Refusal refusal = emitArguments(*this, out, info, f)) {
    out.resize(mark);
    return refuse(info.fileKeyword, refusal.code, refusal.text);
  }
  out += ")\n";
  noteWritten(f, info, section);
  buffered_ += out.size() - mark;
  if (buffered_ >= kStreamThreshold) streamUpTo(section);
  return 0;
}

// ---- Batches ----

int FeatureBatch::refuse(std::string_view keyword, int code, std::string_view text, bool own) {
  BatchLine& line = lines_.emplace_back();
  if (own) {
    line.ownFirst = keyword;
  } else {
    line.first = keyword;
  }
  line.code = code;
  line.text = text;
  return -code;
}

void FeatureBatch::mark(std::size_t tag) {
  BatchLine line;
  line.isMark = true;
  line.tag = tag;
  lines_.push_back(std::move(line));
}

int FeatureBatch::feature(const SXFfeature& f) {
  std::string_view refusedKeyword;
  const int row = keywordRowOf(f, refusedKeyword);
  if (row < 0) return refuse(refusedKeyword, kCodeUnknownKeyword, msg::kSxfUnknownKeyword, true);
  const KeywordInfo& info = keywordInfo(row);
  const std::string_view kw = info.fileKeyword;
  if (!rules_->assembly) return refuse(kw, kCodeNoAssembly, msg::kSxfNoAssembly);
  // Whether a figure may be placed depends on the placements written before, which a batch
  // filled beside others cannot know.
  if (std::holds_alternative<SXFsfig_locate_rec>(f)) {
    return refuse(kw, kCodeWrongMode, msg::kSxfWrongMode);
  }
  if (rules_->assembly == AssemblyKind::kCurve && !takenInCurve(info)) {
    return refuse(kw, kCodeNotInCurve, msg::kSxfNotInCurve);
  }
  if (dataVersionOf(info) > rules_->newestVersion)
    return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  const std::size_t mark = text_.size();
  char head[64];
  head[0] = static_cast<char>('0' + static_cast<int>(info.marker));
  const std::size_t n = std::min(kw.size(), sizeof head - 2);
  std::memcpy(head + 1, kw.data(), n);
  head[n + 1] = '(';
  text_.append(head, n + 2);
  BatchContext context(*rules_, lines_);
  if (const Refusal refusal = emitArguments(context, text_, info, f)) {
    text_.resize(mark);
    return refuse(kw, refusal.code, refusal.text);
  }
  text_.append(")\n", 2);
  ++blocks_;
  version_ = std::max(version_, dataVersionOf(info));
  return 0;
}

void FeatureBatch::reserve(std::size_t bytes) {
  text_.reserve(bytes);
  // The file form of a short block is about a third longer.
  (void)numbered_.room(bytes + bytes / 2);
}

void FeatureBatch::number(std::int64_t after) {
  char* const start = numbered_.room(text_.size() + blocks_ * kFrameRoom);
  char* p = start;
  std::int64_t instance = after;
  std::size_t pos = 0;
  while (pos < text_.size()) {
    const std::size_t end = text_.find('\n', pos);
    const auto marker = static_cast<std::size_t>(text_[pos] - '0');
    instance = instanceAfter(instance, 1);
    std::memcpy(p, kOpen[marker].data(), kOpen[marker].size());
    p = writeInt(p + kOpen[marker].size(), 0, instance);
    std::memcpy(p, " = ", 3);
    p += 3;
    std::memcpy(p, text_.data() + pos + 1, end - pos - 1);
    p += end - pos - 1;
    std::memcpy(p, kClose[marker].data(), kClose[marker].size());
    p += kClose[marker].size();
    pos = end + 1;
  }
  numbered_.setSize(static_cast<std::size_t>(p - start));
  text_.clear();
  after_ = after;
}

void FeatureBatch::clear() {
  text_.clear();
  numbered_.clear();
  after_.reset();
  blocks_ = 0;
  version_ = 20;
  lines_.clear();
}

void SfcWriter::batchRules(BatchRules& rules) const {
  rules.declared = declared_;
  rules.assembly = open_.kind;
  rules.opening = openings_;
  // Once the header is written, its version is the newest a feature may have; before, a batch
  // keeps to the features the file holds, so that the header it gets is the one it would.
  rules.newestVersion = file_ != nullptr ? headerVersion_ : dataVersion_;
}

int SfcWriter::append(FeatureBatch& batch, const std::function<void(std::size_t)>& onMark) {
  if (batch.rules_->opening != openings_ || batch.rules_->assembly != open_.kind) {
    batch.clear();
    return refuse("SXFwrite_next_feature", kCodeWrongMode, msg::kSxfWrongMode);
  }
  for (const BatchLine& line : batch.lines_) {
    if (line.isMark) {
      if (onMark) onMark(line.tag);
    } else {
      log_.add(line.ownFirst.empty() ? line.first : line.ownFirst, line.code, line.text, {},
               line.warning);
    }
  }
  if (!open_.kind) {
    batch.clear();  // every feature was refused
    return 0;
  }
  const std::size_t section = sectionOf(*open_.kind);
  if (batch.after_) {
    // Numbered by its caller as they follow the block written last; anything else would put
    // wrong numbers into the file.
    if (!writeFailed_ && lastInstanceIfFixed() != batch.after_) {
      batch.clear();
      return refuse("SXFwrite_next_feature", kCodeWrongMode, msg::kSxfWrongMode);
    }
    if (!out_.empty()) (void)writeOut();
    if (!writeFailed_) keepWriteError(file_->append(batch.numbered_.view()));
    instance_ = instanceAfter(instance_, batch.blocks_);
  }
  blockCounts_[section] += batch.blocks_;
  open_.members += batch.blocks_;
  dataVersion_ = std::max(dataVersion_, batch.version_);
  const std::size_t bytes = batch.text_.size();
  if (bytes > 0) {
    // The batch's text becomes a chunk of the section as it is; the batch fills a spare one next.
    std::deque<SectionText>& chunks = sections_[section];
    if (!chunks.empty() && chunks.back().empty()) {
      keepSpare(std::move(chunks.back()));
      chunks.pop_back();
    }
    chunks.push_back(std::move(batch.text_));
    batch.text_ = SectionText();
    if (!spareText_.empty()) {
      spareBytes_ -= spareText_.back().capacity();
      batch.text_ = std::move(spareText_.back());
      spareText_.pop_back();
    }
  }
  batch.clear();
  buffered_ += bytes;
  // Once this part of the file is being written, a batch is written at once, so that the next
  // can be numbered ahead (see lastInstanceIfFixed).
  const bool streaming = file_ != nullptr && streamSection_ == section;
  if (bytes > 0 && (streaming || buffered_ >= kStreamThreshold)) streamUpTo(section);
  return 0;
}

void SfcWriter::startWriting() {
  if (open_.kind) streamUpTo(sectionOf(*open_.kind));
}

std::optional<std::int64_t> SfcWriter::lastInstanceIfFixed() const {
  if (file_ == nullptr || !open_.kind || writeFailed_) return std::nullopt;
  const std::size_t section = sectionOf(*open_.kind);
  if (streamSection_ != section) return std::nullopt;
  for (const SectionText& chunk : sections_[section]) {
    if (!chunk.empty()) return std::nullopt;
  }
  return instance_;
}

void SfcWriter::keepSpare(SectionText&& text) {
  // As much as the writer buffers before it writes, so batches refilled in turn need no more.
  if (spareBytes_ + text.capacity() > kStreamThreshold) return;
  text.clear();
  spareBytes_ += text.capacity();
  spareText_.push_back(std::move(text));
}

// ---- Output ----

void SfcWriter::closeFile() {
  closeAssembly();
  if (!sheetWritten_) {
    warn("drawing_sheet_feature", kCodeNoSheet, msg::kSxfNoSheet);
    (void)sheet(SXFsheet_rec{});  // A3 landscape, always accepted
    closeAssembly();
  }
}

void SfcWriter::emitHeader(std::string& out) const {
  std::string version = "PLOVIK_SXF_Ver1.0$$";
  version += dataVersion_ == 31 ? "3.1" : dataVersion_ == 30 ? "3.0" : "2.0";
  appendHeader(out, path_.filename().string(), time_, author_, organisation_, version, translator_);
}

template <typename Flush>
bool SfcWriter::emitSection(std::size_t section, std::string& out, std::size_t step,
                            Flush&& flush) {
  std::deque<SectionText>& chunks = sections_[section];
  // Counted in a local for the loop, and kept when the section is done or a flush fails.
  std::int64_t instance = instance_;
  const auto keepCount = [&] { instance_ = instance; };
  while (!chunks.empty()) {
    SectionText& s = chunks.front();
    std::size_t pos = 0;
    while (pos < s.size()) {
      const std::size_t end = s.find('\n', pos);
      const auto marker = static_cast<std::size_t>(s[pos] - '0');
      instance = instanceAfter(instance, 1);
      // "\r\n/*SXF3.1\r\n#123450 = " put together first, then appended with the body.
      char head[kNumberRoom + 16];
      std::memcpy(head, kOpen[marker].data(), kOpen[marker].size());
      char* h = writeInt(head + kOpen[marker].size(), 0, instance);
      std::memcpy(h, " = ", 3);
      out.append(head, static_cast<std::size_t>(h + 3 - head));
      out.append(s.data() + pos + 1, end - pos - 1);
      out += kClose[marker];
      pos = end + 1;
      if (out.size() >= step && !flush(out)) {
        keepCount();
        return false;
      }
    }
    if (chunks.size() == 1) {
      // Written: the last chunk stays for the blocks still to come.
      s.clear();
      break;
    }
    keepSpare(std::move(chunks.front()));  // written: kept for a batch, or given back at once
    chunks.pop_front();
  }
  keepCount();
  return true;
}

bool SfcWriter::writeOut() {
  if (!writeFailed_) keepWriteError(file_->append(out_));
  out_.clear();
  return !writeFailed_;
}

void SfcWriter::streamUpTo(std::size_t section) {
  if (!stream_ || writeFailed_) return;
  const FileFlush flush{this};
  if (file_ == nullptr) {
    file_ =
        std::make_unique<AtomicFileWriter>(path_, TemporaryFile::kUnnamedWhereOffered, staging_);
    out_.reserve(kWriteStep + (std::size_t{64} << 10));
    keepWriteError(file_->open());
    headerVersion_ = dataVersion_;
    emitHeader(out_);
  }
  // The parts before `section` can get nothing more: they go to the file whole.
  for (; streamSection_ <= section; ++streamSection_) {
    if (!emitSection(streamSection_, out_, kWriteStep, flush)) break;
    if (streamSection_ == section) break;
  }
  buffered_ = 0;
  for (std::size_t s = streamSection_ + 1; s < kSectionCount; ++s) {
    for (const SectionText& chunk : sections_[s]) buffered_ += chunk.size();
  }
}

std::string SfcWriter::finish() {
  closeFile();
  std::size_t total = 1024;
  for (const auto& chunks : sections_) {
    for (const SectionText& s : chunks) total += s.size();
  }
  for (std::size_t n : blockCounts_) total += n * 32;
  std::string out;
  out.reserve(total);
  emitHeader(out);
  // Kept in memory, the flush cannot fail.
  auto keep = [](std::string&) { return true; };
  for (std::size_t s = 0; s < kSectionCount; ++s) {
    (void)emitSection(s, out, static_cast<std::size_t>(-1), keep);
  }
  out += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
  return out;
}

int SfcWriter::close() {
  closeFile();
  // What is left is written now, through a buffer of a megabyte used over and over.
  if (file_ == nullptr) {
    file_ =
        std::make_unique<AtomicFileWriter>(path_, TemporaryFile::kUnnamedWhereOffered, staging_);
    out_.reserve(kWriteStep + (std::size_t{64} << 10));
    keepWriteError(file_->open());
    headerVersion_ = dataVersion_;
    emitHeader(out_);
  }
  const FileFlush flush{this};
  for (; streamSection_ < kSectionCount && !writeFailed_; ++streamSection_) {
    if (!emitSection(streamSection_, out_, kWriteStep, flush)) break;
  }
  out_ += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
  if (writeOut()) keepWriteError(file_->commit());
  const bool ok = !writeFailed_;
  file_.reset();
  if (!ok) return refuse("SXFclose_part21", kCodeCannotWrite, msg::kSxfCannotWrite);
  return 0;
}

}  // namespace plovik::sxf
