// SFC writer: table codes as readers assign them, checked features, blocks ordered and numbered
// at close.
#include "sxf/writer.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "common/atomic_file.h"
#include "common/geometry.h"
#include "common/messages.h"
#include "common/sjis.h"
#include "sxf/keywords.h"
#include "sxf/number_format.h"
#include "sxf/tables.h"

namespace plovik::sxf {

namespace {

constexpr double kMinPositive = 5e-15;
constexpr double kMaxMagnitude = 1e15;

const KeywordInfo& keywordInfo(int index) {
  return allKeywords()[static_cast<std::size_t>(index)];
}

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

// The argument list of one feature, with the checks that make strict readers accept it. What it
// writes reaches `out` at flush() or when it is destroyed.
template <typename Text>
class Emit {
 public:
  Emit(SfcWriter& writer, Text& out, std::string_view keyword)
      : w_(writer), out_(out), keyword_(keyword) {}

  void flush() { out_.flush(); }

  bool ok() const { return ok_; }
  void fail(int code, std::string_view text) {
    if (ok_) failCode_ = code, failText_ = text;
    ok_ = false;
  }
  int failCode() const { return failCode_; }
  std::string_view failText() const { return failText_; }

  void i(std::int64_t v) { out_.done(writeQuotedInt(out_.room(kNumberRoom), lead(), v)); }
  void f6(double v) {
    if (!finite(v)) return;
    out_.done(writeQuotedF6(out_.room(kNumberRoom), lead(), v));
  }
  void g15(double v) {
    if (!finite(v)) return;
    out_.done(writeQuotedG15(out_.room(kNumberRoom), lead(), v));
  }
  void pos6(double v) {
    if (!(v >= kMinPositive)) fail(kCodeBadValue, msg::kSxfBadValue);
    f6(v);
  }
  void posG(double v) {
    if (!(v >= kMinPositive)) fail(kCodeBadValue, msg::kSxfBadValue);
    g15(v);
  }
  void ang(double v) {
    if (!finite(v)) return;
    g15(normaliseAngle(v));
  }
  void flag(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    if (v < lo || v > hi) fail(kCodeBadValue, msg::kSxfBadValue);
    i(v);
  }
  void str(std::string_view s, bool mayBeEmpty = true) {
    std::string value;
    if (!takeString(s, value, mayBeEmpty)) return;
    sep();
    out_ += "\\'";
    out_ += value;
    out_ += "\\'";
  }
  void plain(std::string_view text) {
    sep();
    if (text.find_first_of("'\r\n") != std::string_view::npos)
      fail(kCodeBadValue, msg::kSxfBadValue);
    out_ += '\'';
    out_ += text;
    out_ += '\'';
  }
  void listF6(const std::vector<double>& v, std::int32_t n) {
    if (n < 0 || v.size() < static_cast<std::size_t>(n))
      return fail(kCodeShortList, msg::kSxfShortList);
    sep();
    out_ += "'(";
    for (std::int32_t k = 0; k < n; ++k) {
      const double x = v[static_cast<std::size_t>(k)];
      if (!std::isfinite(x) || std::fabs(x) >= kMaxMagnitude)
        fail(kCodeBadValue, msg::kSxfBadValue);
      out_.done(writeF6(out_.room(kNumberRoom), k > 0 ? ',' : '\0', x));
    }
    out_ += ")'";
  }
  void listI(const std::vector<std::int32_t>& v, std::int32_t n) {
    if (n < 0 || v.size() < static_cast<std::size_t>(n))
      return fail(kCodeShortList, msg::kSxfShortList);
    sep();
    out_ += "'(";
    for (std::int32_t k = 0; k < n; ++k) {
      out_.done(
          writeInt(out_.room(kNumberRoom), k > 0 ? ',' : '\0', v[static_cast<std::size_t>(k)]));
    }
    out_ += ")'";
  }

  // The common head; inside a composite curve the members' attributes are not checked.
  void head(const SXFattr& a) {
    if (!w_.inCurve()) {
      if (!w_.layerDeclared(a.layer, false) || !w_.colourDeclared(a.colour) ||
          !w_.lineTypeDeclared(a.lineType) || !w_.widthDeclared(a.lineWidth)) {
        fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
      }
    }
    i(a.layer), i(a.colour), i(a.lineType), i(a.lineWidth);
  }
  void layer(std::int32_t code, bool zeroAllowed = false) {
    if (!w_.layerDeclared(code, zeroAllowed)) fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
    i(code);
  }
  void colour(std::int32_t code) {
    if (!w_.colourDeclared(code)) fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
    i(code);
  }
  void extension(const SXFextension_line& e) {
    flag(e.flag, 0, 1);
    f6(e.baseX), f6(e.baseY), f6(e.startX), f6(e.startY), f6(e.endX), f6(e.endY);
  }
  void terminator(const SXFterminator& t) {
    if (t.code2 < 0 || t.code2 > 2) fail(kCodeBadValue, msg::kSxfBadValue);
    if (t.code2 != 0 && (t.code1 < 1 || t.code1 > 11 || !(t.size >= kMinPositive))) {
      fail(kCodeBadValue, msg::kSxfBadValue);
    }
    i(t.code1), i(t.code2), f6(t.x), f6(t.y), g15(t.size);
  }
  void text(const SXFdim_text& t) {
    flag(t.textFlag, 0, 1);
    if (t.textFlag == 1) {
      if (!w_.fontDeclared(t.font)) fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
      if (!(t.height >= kMinPositive) || !(t.width >= kMinPositive) || !(t.spacing >= 0.0) ||
          !(t.slant >= -85.0 && t.slant <= 85.0) || t.basePoint < 1 || t.basePoint > 9 ||
          t.direction < 1 || t.direction > 2) {
        fail(kCodeBadValue, msg::kSxfBadValue);
      }
    }
    i(t.font);
    str(t.text);
    f6(t.textX), f6(t.textY), f6(t.height), f6(t.width), f6(t.spacing);
    ang(t.angle);
    g15(t.slant);
    i(t.basePoint), i(t.direction);
  }
  void curveIds(std::int32_t outer, std::int32_t count, const std::vector<std::int32_t>& ids) {
    if (!w_.curveUsable(outer)) fail(kCodeBadCurveId, msg::kSxfBadCurveId);
    if (count < 0 || ids.size() < static_cast<std::size_t>(count)) {
      return fail(kCodeShortList, msg::kSxfShortList);
    }
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int32_t id = ids[static_cast<std::size_t>(k)];
      if (id == outer || !w_.curveUsable(id)) fail(kCodeBadCurveId, msg::kSxfBadCurveId);
    }
    i(outer);
    i(count);
    listI(ids, count);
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
  bool finite(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= kMaxMagnitude) {
      fail(kCodeBadValue, msg::kSxfBadValue);
      return false;
    }
    return true;
  }
  bool takeString(std::string_view in, std::string& out, bool mayBeEmpty);

  SfcWriter& w_;
  BlockText<Text> out_;
  std::string_view keyword_;
  bool first_ = true;
  bool ok_ = true;
  int failCode_ = 0;
  std::string_view failText_;
};

// Makes a string writable between \' markers, read back the same by a Shift_JIS-aware reader:
// line ends become spaces, a backslash before an apostrophe gets a space after it, a lone lead
// byte at the end (which would swallow the closing marker) or before a line end is dropped.
template <typename Text>
bool Emit<Text>::takeString(std::string_view in, std::string& out, bool mayBeEmpty) {
  if (in.size() > kMaxStringBytes) {
    fail(kCodeStringTooLong, msg::kSxfStringTooLong);
    return false;
  }
  if (in.empty() && !mayBeEmpty) {
    fail(kCodeBadValue, msg::kSxfBadValue);
    return false;
  }
  bool changed = false;
  out.clear();
  for (std::size_t k = 0; k < in.size();) {
    const auto b = static_cast<unsigned char>(in[k]);
    if (sjis::isLeadByte(b)) {
      if (k + 1 >= in.size()) {
        changed = true;
        break;
      }
      if (in[k + 1] == '\r' || in[k + 1] == '\n') {
        changed = true;
        ++k;
        continue;
      }
      out.append(in.substr(k, 2));
      k += 2;
      continue;
    }
    if (b == '\r' || b == '\n') {
      out += ' ';
      changed = true;
    } else if (b == 0x5C && k + 1 < in.size() && in[k + 1] == '\'') {
      out += "\\ ";
      changed = true;
    } else {
      out += static_cast<char>(b);
    }
    ++k;
  }
  if (out.size() > kMaxStringBytes) out = std::string(sjis::cutToBytes(out, kMaxStringBytes));
  if (changed) w_.warn(keyword_, kCodeStringChanged, msg::kSxfStringChanged);
  return true;
}

}  // namespace

SfcWriter::SfcWriter(MessageLog& log, std::filesystem::path path, SxfTimeStamp time,
                     std::string translator, std::string author, std::string organisation)
    : log_(log),
      path_(std::move(path)),
      time_(time),
      translator_(std::move(translator)),
      author_(std::move(author)),
      organisation_(std::move(organisation)) {}

void SfcWriter::warn(std::string_view keyword, int code, std::string_view text) {
  log_.add(keyword, code, text, {}, true);
}

int SfcWriter::refuse(std::string_view keyword, int code, std::string_view text) {
  log_.add(keyword, code, text);
  return -code;
}

bool SfcWriter::layerDeclared(int code, bool zeroAllowed) const {
  if (code == 0) return zeroAllowed;
  return code > 0 && static_cast<std::size_t>(code) <= layerNames_.size();
}

bool SfcWriter::curveUsable(int code) const {
  return code > 0 && static_cast<std::size_t>(code) <= curveMembers_.size() &&
         curveMembers_[static_cast<std::size_t>(code) - 1] > 0 &&
         !(openKind_ == 3 && static_cast<std::size_t>(code) == curveMembers_.size());
}

bool SfcWriter::figureDefined(std::string_view name) const {
  return figures_.find(name) != figures_.end();
}

SectionText& SfcWriter::sectionTail(Section section) {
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
  chunks.emplace_back();
  chunks.back().reserve(capacity);
  return chunks.back();
}

void SfcWriter::addBlock(Section section, char marker, std::string_view body) {
  SectionText& s = sectionTail(section);
  s += marker;
  s += body;
  s += '\n';
  ++blockCounts_[section];
}

// ---- Tables ----

bool SfcWriter::takeString(std::string_view keyword, std::string_view in, std::string& out,
                           bool mayBeEmpty) {
  std::string body;
  Emit e(*this, body, keyword);
  e.str(in, mayBeEmpty);
  e.flush();
  if (!e.ok()) {
    refuse(keyword, e.failCode(), e.failText());
    return false;
  }
  out = std::move(body);  // already with its \' markers
  return true;
}

int SfcWriter::table(const SXFlayer_rec& r) {
  constexpr std::string_view kw = "layer_feature";
  std::string name;
  if (!takeString(kw, r.name, name, false)) return -kCodeBadValue;
  if (r.layerFlag != 0 && r.layerFlag != 1) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  for (const std::string& n : layerNames_) {
    if (n == name) return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  }
  if (layerNames_.size() >= kMaxLayers) return refuse(kw, kCodeTooMany, msg::kSxfTooMany);
  layerNames_.push_back(name);
  scratch_ = "layer_feature(" + name + ",'";
  appendInt(scratch_, r.layerFlag);
  scratch_ += "')";
  addBlock(kTables, '0', scratch_);
  return static_cast<int>(layerNames_.size());
}

int SfcWriter::table(const SXFpre_colour_rec& r) {
  constexpr std::string_view kw = "pre_defined_colour_feature";
  const int code = preColourCode(r.name);
  if (code == 0) return refuse(kw, kCodeUnknownName, msg::kSxfUnknownName);
  if (colours_[static_cast<std::size_t>(code)])
    return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  colours_[static_cast<std::size_t>(code)] = true;
  addBlock(kTables, '0', "pre_defined_colour_feature(\\'" + r.name + "\\')");
  return code;
}

int SfcWriter::table(const SXFuser_colour_rec& r) {
  constexpr std::string_view kw = "user_defined_colour_feature";
  for (std::int32_t v : {r.red, r.green, r.blue}) {
    if (v < 0 || v > 255) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  }
  if (userColourCount_ >= kLastUserColour - kFirstUserColour + 1) {
    return refuse(kw, kCodeTooMany, msg::kSxfTooMany);
  }
  const int code = kFirstUserColour + userColourCount_++;
  colours_[static_cast<std::size_t>(code)] = true;
  scratch_ = "user_defined_colour_feature(";
  Emit e(*this, scratch_, kw);
  e.i(r.red), e.i(r.green), e.i(r.blue);
  e.flush();
  scratch_ += ')';
  addBlock(kTables, '0', scratch_);
  return code;
}

int SfcWriter::table(const SXFpre_linetype_rec& r) {
  constexpr std::string_view kw = "pre_defined_font_feature";
  const int code = preLineTypeCode(r.name);
  if (code == 0) return refuse(kw, kCodeUnknownName, msg::kSxfUnknownName);
  if (lineTypes_[static_cast<std::size_t>(code)])
    return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  lineTypes_[static_cast<std::size_t>(code)] = true;
  addBlock(kTables, '0', "pre_defined_font_feature(\\'" + r.name + "\\')");
  return code;
}

int SfcWriter::table(const SXFuser_linetype_rec& r) {
  constexpr std::string_view kw = "user_defined_font_feature";
  std::string name;
  if (!takeString(kw, r.name, name, false)) return -kCodeBadValue;
  for (const std::string& n : userLineTypeNames_) {
    if (n == name) return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  }
  if (r.segmentCount < 2 || r.segmentCount > 8 || r.segmentCount % 2 != 0) {
    return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  }
  if (userLineTypeNames_.size() >= kLastUserLineType - kFirstUserLineType + 1) {
    return refuse(kw, kCodeTooMany, msg::kSxfTooMany);
  }
  scratch_ = "user_defined_font_feature(" + name + ",'";
  appendInt(scratch_, r.segmentCount);
  scratch_ += "','(";
  for (std::int32_t k = 0; k < r.segmentCount; ++k) {
    const double p = r.pitch[static_cast<std::size_t>(k)];
    if (!(p >= kMinPositive) || !(p < kMaxMagnitude))
      return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
    if (k > 0) scratch_ += ',';
    appendF6(scratch_, p);
  }
  scratch_ += ")')";
  userLineTypeNames_.push_back(name);
  const int code = kFirstUserLineType + static_cast<int>(userLineTypeNames_.size()) - 1;
  lineTypes_[static_cast<std::size_t>(code)] = true;
  addBlock(kTables, '0', scratch_);
  return code;
}

int SfcWriter::table(const SXFwidth_rec& r) {
  constexpr std::string_view kw = "width_feature";
  if (!(r.width >= kMinPositive) || !(r.width < kMaxMagnitude)) {
    return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  }
  int code = preWidthCode(r.width);
  double written = r.width;
  if (code != 0) {
    if (widths_[static_cast<std::size_t>(code)])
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
  widths_[static_cast<std::size_t>(code)] = true;
  scratch_ = "width_feature('";
  appendF6(scratch_, written);
  scratch_ += "')";
  addBlock(kTables, '0', scratch_);
  return code;
}

int SfcWriter::table(const SXFfont_rec& r) {
  constexpr std::string_view kw = "text_font_feature";
  std::string name;
  if (!takeString(kw, r.name, name, false)) return -kCodeBadValue;
  for (const std::string& n : fontNames_) {
    if (n == name) return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  }
  if (fontCount_ >= kMaxFonts) return refuse(kw, kCodeTooMany, msg::kSxfTooMany);
  fontNames_.push_back(name);
  ++fontCount_;
  addBlock(kTables, '0', "text_font_feature(" + name + ")");
  return fontCount_;
}

// ---- Assemblies ----

void SfcWriter::closeAssembly() {
  if (openKind_ == 0) return;
  const Section s = openKind_ == 1 ? kSheet : openKind_ == 2 ? kFigures : kCurves;
  addBlock(s, '0', open_.block);
  if (openKind_ == 3) curveMembers_[static_cast<std::size_t>(open_.curveIndex)] = open_.members;
  openKind_ = 0;
  open_ = Pending();
}

int SfcWriter::sheet(const SXFsheet_rec& r) {
  constexpr std::string_view kw = "drawing_sheet_feature";
  if (sheetWritten_) return refuse(kw, kCodeSecondSheet, msg::kSxfSecondSheet);
  std::string name;
  if (!takeString(kw, r.name, name, true)) return -kCodeBadValue;
  int paperType = r.paperType;
  int orientation = r.orientation == 0 ? 0 : 1;
  int horizontal = r.spare1, vertical = r.spare2;
  int longSide = 0, shortSide = 0;
  if (paperType == 9) {
    if (horizontal <= 0 || vertical <= 0) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  } else {
    // Paper codes other than A0 … A4 and free size have no sheet a reader accepts; they are
    // drawn on A0, the paper their scale was taken from.
    if (!standardSheetSize(paperType, longSide, shortSide)) {
      paperType = 0;
      standardSheetSize(0, longSide, shortSide);
    }
    horizontal = orientation == 1 ? longSide : shortSide;
    vertical = orientation == 1 ? shortSide : longSide;
  }
  closeAssembly();
  sheetWritten_ = true;
  openKind_ = 1;
  open_.kind = 1;
  open_.block = "drawing_sheet_feature(" + name;
  for (int v : {paperType, orientation, horizontal, vertical}) {
    open_.block += ",'";
    appendInt(open_.block, v);
    open_.block += '\'';
  }
  open_.block += ')';
  return 0;
}

int SfcWriter::figure(const SXFsfig_rec& r) {
  constexpr std::string_view kw = "sfig_org_feature";
  std::string name;
  if (!takeString(kw, r.name, name, false)) return -kCodeBadValue;
  const std::string plainName = name.substr(2, name.size() - 4);
  if (figures_.count(plainName) != 0) return refuse(kw, kCodeDuplicate, msg::kSxfDuplicate);
  if (r.figureKind < 1 || r.figureKind > 4) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  closeAssembly();
  figures_.emplace(plainName, r.figureKind);
  openKind_ = 2;
  open_.kind = 2;
  open_.figureName = plainName;
  open_.block = "sfig_org_feature(" + name + ",'";
  appendInt(open_.block, r.figureKind);
  open_.block += "')";
  return 0;
}

int SfcWriter::curve(const SXFcurve_rec& r) {
  constexpr std::string_view kw = "composite_curve_org_feature";
  if (!colourDeclared(r.colour) || !lineTypeDeclared(r.lineType) || !widthDeclared(r.lineWidth)) {
    return refuse(kw, kCodeUndeclared, msg::kSxfUndeclaredCode);
  }
  if (r.displayFlag != 0 && r.displayFlag != 1) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  closeAssembly();
  openKind_ = 3;
  open_.kind = 3;
  open_.curveIndex = static_cast<int>(curveMembers_.size());
  curveMembers_.push_back(0);
  open_.block = "composite_curve_org_feature(";
  Emit e(*this, open_.block, kw);
  e.i(r.colour), e.i(r.lineType), e.i(r.lineWidth), e.i(r.displayFlag);
  e.flush();
  open_.block += ')';
  // Every curve is written before the first figure, so its ordinal is its assembly code.
  return static_cast<int>(curveMembers_.size());
}

// ---- Features ----

int SfcWriter::feature(const SXFfeature& f) {
  const std::size_t index = f.index();
  const SXFraw_rec* raw = std::get_if<SXFraw_rec>(&f);
  const int kwIndex =
      keywordOfFeature(index, raw ? std::string_view(raw->keyword) : std::string_view());
  if (kwIndex < 0)
    return refuse(raw ? std::string_view(raw->keyword) : "?", kCodeUnknownKeyword,
                  msg::kSxfUnknownKeyword);
  const KeywordInfo& info = keywordInfo(kwIndex);
  const std::string_view kw = info.fileKeyword;
  if (openKind_ == 0) return refuse(kw, kCodeNoAssembly, msg::kSxfNoAssembly);
  if (openKind_ == 3) {
    const bool allowed = info.recordKeyword == "ARC" || info.recordKeyword == "ELLIPSE_ARC" ||
                         info.recordKeyword == "POLYLINE" || info.recordKeyword == "SPLINE" ||
                         info.recordKeyword == "CLOTHOID";
    if (!allowed) return refuse(kw, kCodeNotInCurve, msg::kSxfNotInCurve);
  }
  // Written straight into its section; taken back if the feature is refused.
  const Section section = openKind_ == 1 ? kSheet : openKind_ == 2 ? kFigures : kCurves;
  SectionText& out = sectionTail(section);
  const std::size_t mark = out.size();
  out += static_cast<char>('0' + static_cast<int>(info.marker));
  out += info.fileKeyword;
  out += '(';
  Emit e(*this, out, kw);
  std::visit(
      [&](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, SXFline_rec>) {
          e.head(r);
          e.f6(r.startX), e.f6(r.startY), e.f6(r.endX), e.f6(r.endY);
          if (std::hypot(r.endX - r.startX, r.endY - r.startY) < kGeomTolerance) {
            e.fail(kCodeBadValue, msg::kSxfBadValue);
          }
        } else if constexpr (std::is_same_v<T, SXFpolyline_rec>) {
          e.head(r);
          if (r.pointCount < 2) e.fail(kCodeBadValue, msg::kSxfBadValue);
          e.i(r.pointCount);
          e.listF6(r.xs, r.pointCount), e.listF6(r.ys, r.pointCount);
        } else if constexpr (std::is_same_v<T, SXFcircle_rec>) {
          e.head(r);
          e.f6(r.centerX), e.f6(r.centerY), e.pos6(r.radius);
        } else if constexpr (std::is_same_v<T, SXFarc_rec>) {
          e.head(r);
          e.f6(r.centerX), e.f6(r.centerY), e.pos6(r.radius);
          e.flag(r.direction, 0, 1);
          e.ang(r.startAngle), e.ang(r.endAngle);
          if (std::fabs(normaliseAngle(r.startAngle) - normaliseAngle(r.endAngle)) <
              kGeomTolerance) {
            e.fail(kCodeBadValue, msg::kSxfBadValue);
          }
        } else if constexpr (std::is_same_v<T, SXFellipse_rec>) {
          e.head(r);
          e.f6(r.centerX), e.f6(r.centerY), e.pos6(r.radiusX), e.pos6(r.radiusY);
          e.ang(r.rotation);
        } else if constexpr (std::is_same_v<T, SXFellipse_arc_rec>) {
          e.head(r);
          e.f6(r.centerX), e.f6(r.centerY), e.pos6(r.radiusX), e.pos6(r.radiusY);
          e.flag(r.direction, 0, 1);
          e.ang(r.rotation), e.ang(r.startAngle), e.ang(r.endAngle);
          if (std::fabs(normaliseAngle(r.startAngle) - normaliseAngle(r.endAngle)) <
              kGeomTolerance) {
            e.fail(kCodeBadValue, msg::kSxfBadValue);
          }
        } else if constexpr (std::is_same_v<T, SXFspline_rec>) {
          e.head(r);
          e.flag(r.splineFlag, 0, 1);
          if (r.pointCount < 4) e.fail(kCodeBadValue, msg::kSxfBadValue);
          e.i(r.pointCount);
          e.listF6(r.xs, r.pointCount), e.listF6(r.ys, r.pointCount);
        } else if constexpr (std::is_same_v<T, SXFtext_rec>) {
          e.layer(r.layer), e.colour(r.colour);
          if (!fontDeclared(r.font)) e.fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
          e.i(r.font);
          e.str(r.text);
          e.f6(r.textX), e.f6(r.textY), e.pos6(r.height), e.pos6(r.width);
          if (!(r.spacing >= 0.0)) e.fail(kCodeBadValue, msg::kSxfBadValue);
          e.f6(r.spacing);
          e.ang(r.angle);
          if (!(r.slant >= -85.0 && r.slant <= 85.0)) e.fail(kCodeBadValue, msg::kSxfBadValue);
          e.g15(r.slant);
          e.flag(r.basePoint, 1, 9), e.flag(r.direction, 1, 2);
        } else if constexpr (std::is_same_v<T, SXFmarker_rec>) {
          e.layer(r.layer), e.colour(r.colour);
          e.f6(r.x), e.f6(r.y);
          e.flag(r.markerCode, 1, 7);
          e.ang(r.angle), e.posG(r.scale);
        } else if constexpr (std::is_same_v<T, SXFsfig_locate_rec>) {
          e.layer(r.layer, true);
          const auto fig = figures_.find(r.name);
          // A figure cannot place itself: that would be a cycle.
          const bool self = openKind_ == 2 && open_.figureName == r.name;
          if (fig == figures_.end() || self) {
            e.fail(kCodeUnknownFigure, msg::kSxfUnknownFigure);
          } else if (fig->second != 4 && placements_[r.name] > 0) {
            e.fail(kCodeDuplicate, msg::kSxfDuplicate);
          }
          e.str(r.name, false);
          e.f6(r.x), e.f6(r.y), e.ang(r.angle), e.posG(r.ratioX), e.posG(r.ratioY);
        } else if constexpr (std::is_same_v<T, SXFlinear_dim_rec>) {
          e.head(r);
          e.f6(r.x1), e.f6(r.y1), e.f6(r.x2), e.f6(r.y2);
          e.extension(r.extension1), e.extension(r.extension2);
          e.terminator(r.terminator1), e.terminator(r.terminator2);
          e.text(r.textPart);
        } else if constexpr (std::is_same_v<T, SXFangular_dim_rec>) {
          e.head(r);
          e.f6(r.centerX), e.f6(r.centerY), e.pos6(r.radius), e.ang(r.angle1), e.ang(r.angle2);
          e.extension(r.extension1), e.extension(r.extension2);
          e.terminator(r.terminator1), e.terminator(r.terminator2);
          e.text(r.textPart);
        } else if constexpr (std::is_same_v<T, SXFradius_dim_rec>) {
          e.head(r);
          e.f6(r.x1), e.f6(r.y1), e.f6(r.x2), e.f6(r.y2);
          e.terminator(r.terminator);
          e.text(r.textPart);
        } else if constexpr (std::is_same_v<T, SXFdiameter_dim_rec>) {
          e.head(r);
          e.f6(r.x1), e.f6(r.y1), e.f6(r.x2), e.f6(r.y2);
          e.terminator(r.terminator1), e.terminator(r.terminator2);
          e.text(r.textPart);
        } else if constexpr (std::is_same_v<T, SXFlabel_rec>) {
          e.head(r);
          if (r.vertexCount < 1) e.fail(kCodeBadValue, msg::kSxfBadValue);
          e.i(r.vertexCount);
          e.listF6(r.xs, r.vertexCount), e.listF6(r.ys, r.vertexCount);
          e.flag(r.code, 1, 11), e.posG(r.size);
          e.text(r.textPart);
        } else if constexpr (std::is_same_v<T, SXFballoon_rec>) {
          e.head(r);
          if (r.vertexCount < 1) e.fail(kCodeBadValue, msg::kSxfBadValue);
          e.i(r.vertexCount);
          e.listF6(r.xs, r.vertexCount), e.listF6(r.ys, r.vertexCount);
          e.f6(r.centerX), e.f6(r.centerY), e.pos6(r.radius);
          e.flag(r.code, 1, 11), e.posG(r.size);
          e.text(r.textPart);
        } else if constexpr (std::is_same_v<T, SXFhatching_rec>) {
          e.layer(r.layer);
          if (r.patternCount < 1 || r.patternCount > 4) {
            e.fail(kCodeBadValue, msg::kSxfBadValue);
            return;
          }
          e.i(r.patternCount);
          for (std::size_t k = 0; k < static_cast<std::size_t>(r.patternCount); ++k) {
            if (!colourDeclared(r.colour[k]) || !lineTypeDeclared(r.lineType[k]) ||
                !widthDeclared(r.lineWidth[k])) {
              e.fail(kCodeUndeclared, msg::kSxfUndeclaredCode);
            }
            const double values[4] = {r.startX[k], r.startY[k], r.spacing[k], r.angle[k]};
            for (double v : values) {
              if (!std::isfinite(v) || std::fabs(v) >= kMaxMagnitude)
                e.fail(kCodeBadValue, msg::kSxfBadValue);
            }
            if (!(r.spacing[k] >= kMinPositive)) e.fail(kCodeBadValue, msg::kSxfBadValue);
            std::string tuple = "(";
            appendInt(tuple, r.colour[k]);
            tuple += ',';
            appendInt(tuple, r.lineType[k]);
            tuple += ',';
            appendInt(tuple, r.lineWidth[k]);
            tuple += ',';
            appendF6(tuple, r.startX[k]);
            tuple += ',';
            appendF6(tuple, r.startY[k]);
            tuple += ',';
            appendF6(tuple, r.spacing[k]);
            tuple += ',';
            appendG15(tuple, normaliseAngle(r.angle[k]));
            tuple += ')';
            e.plain(tuple);
          }
          e.curveIds(r.outerCurveId, r.islandCount, r.islandCurveIds);
        } else if constexpr (std::is_same_v<T, SXFexternal_hatch_rec>) {
          e.layer(r.layer);
          e.str(r.name);
          e.curveIds(r.outerCurveId, r.islandCount, r.islandCurveIds);
        } else if constexpr (std::is_same_v<T, SXFfill_colour_rec>) {
          e.layer(r.layer), e.colour(r.colour);
          e.curveIds(r.outerCurveId, r.islandCount, r.islandCurveIds);
        } else if constexpr (std::is_same_v<T, SXFtiles_rec>) {
          e.layer(r.layer);
          e.str(r.name);
          e.colour(r.colour);
          e.f6(r.patternX), e.f6(r.patternY), e.pos6(r.vector1), e.ang(r.vector1Angle);
          e.pos6(r.vector2), e.ang(r.vector2Angle), e.posG(r.scaleX), e.posG(r.scaleY);
          e.ang(r.baseAngle);
          e.curveIds(r.outerCurveId, r.islandCount, r.islandCurveIds);
        } else if constexpr (std::is_same_v<T, SXFraw_rec>) {
          if (r.args.size() != info.layout.size()) {
            e.fail(kCodeArgumentCount, msg::kSxfArgumentCount);
            return;
          }
          for (std::size_t k = 0; k < r.args.size(); ++k) {
            if (info.layout[k] == 'S') {
              e.str(r.args[k].text);
            } else {
              e.plain(r.args[k].text);
            }
          }
        }
      },
      f);
  e.flush();
  if (!e.ok()) {
    out.resize(mark);
    return refuse(kw, e.failCode(), e.failText());
  }
  out += ")\n";
  ++blockCounts_[section];
  if (const auto* loc = std::get_if<SXFsfig_locate_rec>(&f)) ++placements_[loc->name];
  if (info.marker == Marker::kSxf3 && dataVersion_ < 30) dataVersion_ = 30;
  if (info.marker == Marker::kSxf31) dataVersion_ = 31;
  ++open_.members;
  return 0;
}

// ---- Output ----

void SfcWriter::closeFile() {
  closeAssembly();
  if (!sheetWritten_) {
    warn("drawing_sheet_feature", kCodeNoSheet, msg::kSxfNoSheet);
    sheet(SXFsheet_rec{});
    closeAssembly();
  }
}

template <typename Flush>
bool SfcWriter::emitFile(std::string& out, std::size_t step, Flush&& flush) {
  std::string version = "PLOVIK_SXF_Ver1.0$$";
  version += dataVersion_ == 31 ? "3.1" : dataVersion_ == 30 ? "3.0" : "2.0";
  appendHeader(out, path_.filename().string(), time_, author_, organisation_, version, translator_);
  static constexpr std::string_view kOpen[3] = {"\r\n/*SXF\r\n#", "\r\n/*SXF3\r\n#",
                                                "\r\n/*SXF3.1\r\n#"};
  static constexpr std::string_view kClose[3] = {"\r\nSXF*/\r\n", "\r\nSXF3*/\r\n",
                                                 "\r\nSXF3.1*/\r\n"};
  std::int64_t instance = 0;
  for (std::deque<SectionText>& chunks : sections_) {
    while (!chunks.empty()) {
      const SectionText& s = chunks.front();
      std::size_t pos = 0;
      while (pos < s.size()) {
        const std::size_t end = s.find('\n', pos);
        const auto marker = static_cast<std::size_t>(s[pos] - '0');
        instance += 10;
        // "\r\n/*SXF3.1\r\n#123450 = " put together first, then appended with the body.
        char head[kNumberRoom + 16];
        std::memcpy(head, kOpen[marker].data(), kOpen[marker].size());
        char* h = writeInt(head + kOpen[marker].size(), 0, instance);
        std::memcpy(h, " = ", 3);
        out.append(head, static_cast<std::size_t>(h + 3 - head));
        out.append(s.data() + pos + 1, end - pos - 1);
        out += kClose[marker];
        pos = end + 1;
        if (out.size() >= step && !flush(out)) return false;
      }
      chunks.pop_front();  // written: its memory goes back at once
    }
  }
  out += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
  return flush(out);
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
  emitFile(out, static_cast<std::size_t>(-1), [](std::string&) { return true; });
  return out;
}

int SfcWriter::close() {
  closeFile();
  // Written as it is put together, through a buffer of a megabyte used over and over.
  constexpr std::size_t kStep = std::size_t{1} << 20;
  AtomicFileWriter file(path_);
  std::string out;
  out.reserve(kStep + (std::size_t{64} << 10));
  bool ok = !file.open();
  ok = ok && emitFile(out, kStep, [&file](std::string& bytes) {
         const bool written = !file.append(bytes);
         bytes.clear();
         return written;
       });
  if (!ok || file.commit()) {
    return refuse("SXFclose_part21", kCodeCannotWrite, msg::kSxfCannotWrite);
  }
  return 0;
}

}  // namespace plovik::sxf
