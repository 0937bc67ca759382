// SVG of a scene, written into one growing buffer handed on in pieces.
#include "render/svg_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/atomic_file.h"
#include "common/tolerance.h"
#include "render/curves.h"
#include "render/paper.h"
#include "render/text_layout.h"

namespace plovik::render {

namespace {

// Turns a scene into SVG text: a header with the picture's size, style sheet and paper, then the
// items in scene order, then the closing tag. SvgWriter formats everything into one buffer and
// hands it to the sink once it holds kPieceBytes or more after an item, so a piece can exceed that
// size by the end of its last item. Neighbouring items that agree in run kind, style and layer
// share one group, which run_, runStyle_ and runLayer_ track. Coordinates pass through x and y,
// which turn the y axis over. Both the in-memory and the file output go through writeSvg with a
// sink of their own.
constexpr std::size_t kPieceBytes = 256 * 1024;

// The document being written: appends that the compiler can inline, since the elements of a
// large drawing are millions of short pieces.
class TextBuffer {
 public:
  TextBuffer& operator+=(char c) {
    if (size_ == capacity_) grow(1);
    data_[size_++] = c;
    return *this;
  }
  // The text must not lie inside this buffer, because grow frees the old block before the copy.
  // Comparing against the room left, instead of adding the sizes, cannot overflow, since size_
  // never exceeds capacity_.
  TextBuffer& operator+=(std::string_view s) {
    if (capacity_ - size_ < s.size()) grow(s.size());
    std::memcpy(data_.get() + size_, s.data(), s.size());
    size_ += s.size();
    return *this;
  }
  TextBuffer& operator+=(const char* s) { return *this += std::string_view(s); }
  void append(const char* s, std::size_t n) { *this += std::string_view(s, n); }
  std::size_t size() const { return size_; }
  // Keeps the block, so that after a flush the next piece is written without allocating again.
  void clear() { size_ = 0; }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  // Doubling keeps the cost of many short appends low, and the second term covers one long append:
  // with 4000 of 4096 bytes used and 10000 more to come, the new capacity is 14000, not 8192.
  void grow(std::size_t more) {
    const std::size_t capacity = std::max({capacity_ * 2, size_ + more, std::size_t{4096}});
    auto data = std::make_unique<char[]>(capacity);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

void appendDigits(TextBuffer& out, std::uint64_t v) {
  // The largest 64-bit value has 20 digits, so the conversion always fits and its error code needs
  // no check.
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<std::size_t>(end - buf));
}

// Thousandths of a millimetre are finer than any printer draws. Numbers are formatted through
// whole thousandths, which is several times faster than formatting the double.
void appendNumber(TextBuffer& out, double value) {
  // Below this limit the value times 1000 stays under 1e15, well inside a long long, so neither
  // the rounding nor the negation further down can overflow.
  constexpr double kLargest = 1e12;
  if (!std::isfinite(value) || std::fabs(value) >= kLargest) {
    // NaN and infinity have no form in an SVG number and are written as 0.
    if (!std::isfinite(value)) value = 0;
    std::array<char, 48> buf{};
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 0);
    out.append(buf.data(),
               static_cast<std::size_t>((ec == std::errc() ? end : buf.data()) - buf.data()));
    return;
  }
  const long long thousandths = std::llround(value * 1000.0);
  // Catches values that round to nothing, such as -0.0004, before the sign is written, so "-0"
  // does not appear.
  if (thousandths == 0) {
    out += '0';
    return;
  }
  if (thousandths < 0) out += '-';
  const auto magnitude = static_cast<std::uint64_t>(thousandths < 0 ? -thousandths : thousandths);
  appendDigits(out, magnitude / 1000);
  std::uint64_t fraction = magnitude % 1000;
  if (fraction == 0) return;
  // Drops trailing zeros, then restores the leading zeros that the integer form lost. For 2.05 the
  // fraction 50 becomes 5 with two digits, so one zero goes before it; for 0.007 the fraction is 7
  // with three digits, and both tests below add a zero. The loop ends because a zero fraction has
  // already returned.
  int digits = 3;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  out += '.';
  if (digits == 3 && fraction < 100) out += '0';
  if (digits >= 2 && fraction < 10) out += '0';
  appendDigits(out, fraction);
}

void appendHex(TextBuffer& out, const sxf::Rgb& c) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '#';
  for (const std::uint8_t v : {c.red, c.green, c.blue}) {
    out += kHex[v >> 4];
    out += kHex[v & 15];
  }
}

// Text content: the markup characters escaped, and the control characters XML does not allow
// left out.
void appendEscaped(TextBuffer& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would
        // otherwise compare as negative and be dropped. Line breaks are left out with the other
        // control characters.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
}

enum class RunKind { kNone, kStroke, kText, kPoint };

// Lines and all curves count as one kind, so they can share a group. The switch names each kind
// and has no default, which lets a compiler warn when a new kind is not handled here.
RunKind runKindOf(ItemKind kind) {
  switch (kind) {
    case ItemKind::kText:
      return RunKind::kText;
    case ItemKind::kPoint:
      return RunKind::kPoint;
    case ItemKind::kLine:
    case ItemKind::kCircle:
    case ItemKind::kArc:
    case ItemKind::kEllipse:
    case ItemKind::kEllipticArc:
      break;
  }
  return RunKind::kStroke;
}

// Keeps references to the scene, the options and the sink, so all three must outlive the writer.
class SvgWriter {
 public:
  SvgWriter(const Scene& scene, const SvgOptions& options,
            const std::function<void(std::string_view)>& sink)
      : scene_(scene), options_(options), sink_(sink), frame_(pictureFrame(scene)) {}

  void run() {
    header();
    for (std::size_t i = 0; i < scene_.items.size(); ++i) {
      item(scene_.items[i]);
      if (out_.size() >= kPieceBytes) flush();
    }
    // The last group is still open here and has to end before the root element does. With no items
    // this writes nothing.
    closeRun();
    out_ += "</svg>\n";
    flush();
  }

 private:
  // The sink gets a view into the buffer that the next piece overwrites, so it must use or copy
  // the text before it returns. An empty buffer is not handed on.
  void flush() {
    if (out_.size() == 0) return;
    sink_(out_.view());
    out_.clear();
  }

  // Paper millimetres with y up to the document's y down.
  void x(double v) { appendNumber(out_, v); }
  // The paper's upper edge becomes 0: with maxY at 297, a y of 297 is written as 0 and a y of 0 as
  // 297.
  void y(double v) { appendNumber(out_, scene_.paper.maxY - v); }
  void xy(PointMm p) {
    x(p.x);
    out_ += ' ';
    y(p.y);
  }
  // Writes the value unturned, which is what lengths such as radii, widths and font sizes need;
  // only positions go through attrY.
  void attr(std::string_view name, double v) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    appendNumber(out_, v);
    out_ += '"';
  }
  void attrX(std::string_view name, double v) { attr(name, v); }
  void attrY(std::string_view name, double v) { attr(name, scene_.paper.maxY - v); }

  void header();
  void styles();
  void item(const Item& it);
  void openRun(const Item& it);
  void closeRun();
  void curve(ItemKind kind, const SceneCurve& c);
  void text(const SceneText& t);

  const Scene& scene_;
  const SvgOptions& options_;
  const std::function<void(std::string_view)>& sink_;
  const BoxMm frame_;
  TextBuffer out_;
  RunKind run_ = RunKind::kNone;
  // These two mean something only while run_ is not kNone.
  std::uint16_t runStyle_ = 0;
  std::uint8_t runLayer_ = 0;
  // Filled for each vertical text; a member so that its storage can serve the next one.
  std::vector<TextCell> cells_;
};

void SvgWriter::header() {
  out_ +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "xml:space=\"preserve\"";
  const double w = frame_.width(), h = frame_.height();
  if (options_.widthPx > 0) {
    attr("width", options_.widthPx);
    // Keeps the frame's proportions: 1000 pixels across a frame of 420 by 297 mm gives a height of
    // 707. The viewBox stays in millimetres either way.
    attr("height", std::round(options_.widthPx * h / w));
  } else {
    out_ += " width=\"";
    appendNumber(out_, w);
    out_ += "mm\" height=\"";
    appendNumber(out_, h);
    out_ += "mm\"";
  }
  out_ += " viewBox=\"";
  // The viewBox starts at the upper left corner, which is maxY before y turns it over.
  x(frame_.minX);
  out_ += ' ';
  y(frame_.maxY);
  out_ += ' ';
  appendNumber(out_, w);
  out_ += ' ';
  appendNumber(out_, h);
  out_ += "\">\n<title>";
  appendEscaped(out_, scene_.title);
  // The dot is defined once without a fill, so each point that refers to it inherits the colour of
  // its group's style class.
  out_ += "</title>\n<defs><circle id=\"pt\"";
  attr("r", kPointDotMm / 2);
  out_ += "/></defs>\n";
  styles();
  // The paper and the table it lies on.
  out_ += "<rect";
  attr("x", frame_.minX);
  attrY("y", frame_.maxY);
  attr("width", w);
  attr("height", h);
  out_ += " fill=\"";
  appendHex(out_, kTableRgb);
  // SVG paints in document order, so the paper has to follow the table to lie on top of it.
  out_ += "\"/>\n<rect class=\"paper\"";
  attr("x", scene_.paper.minX);
  attrY("y", scene_.paper.maxY);
  attr("width", scene_.paper.width());
  attr("height", scene_.paper.height());
  out_ += " fill=\"";
  appendHex(out_, kPaperRgb);
  out_ += "\" stroke=\"";
  appendHex(out_, kPaperEdgeRgb);
  out_ += '"';
  attr("stroke-width", kPaperEdgeMm);
  out_ += "/>\n";
}

void SvgWriter::styles() {
  out_ += "<style>\n";
  // The position in the list is the class number, the same number by which an item names its
  // style. Stroke and fill are both set here, and the kind classes below switch off the one not
  // wanted.
  for (std::size_t i = 0; i < scene_.styles.size(); ++i) {
    const Style& s = scene_.styles[i];
    out_ += ".s";
    appendNumber(out_, static_cast<double>(i));
    out_ += "{stroke:";
    appendHex(out_, s.colour);
    out_ += ";fill:";
    appendHex(out_, s.colour);
    out_ += ";stroke-width:";
    appendNumber(out_, s.widthMm);
    if (s.dash.count > 0) {
      out_ += ";stroke-dasharray:";
      for (int k = 0; k < s.dash.count; ++k) {
        if (k > 0) out_ += ' ';
        appendNumber(out_, s.dash.pitchMm[static_cast<std::size_t>(k)]);
      }
    }
    out_ += "}\n";
  }
  // After the styles, so these win over their fills and strokes.
  out_ += ".g{fill:none}\n.t{stroke:none;font-family:";
  out_ += kFontFamilies;
  out_ += "}\n.p{stroke:none}\n</style>\n";
}

// Called before each item, and writes nothing while the run continues. Three lines of style 2 on
// layer 0 share one "s2 g" group; a text of the same style and layer then closes it and opens "s2
// t". Groups are not nested.
void SvgWriter::openRun(const Item& it) {
  const RunKind kind = runKindOf(it.kind);
  if (kind == run_ && it.style == runStyle_ && it.layer == runLayer_) return;
  closeRun();
  run_ = kind;
  runStyle_ = it.style;
  runLayer_ = it.layer;
  out_ += "<g class=\"s";
  appendNumber(out_, it.style);
  out_ += kind == RunKind::kStroke ? " g" : kind == RunKind::kText ? " t" : " p";
  out_ += "\" data-layer=\"";
  appendNumber(out_, it.layer);
  out_ += "\">\n";
}

void SvgWriter::closeRun() {
  if (run_ == RunKind::kNone) return;
  out_ += "</g>\n";
  run_ = RunKind::kNone;
}

// The kind decides which of the scene's lists the index points into, so the two must agree.
void SvgWriter::item(const Item& it) {
  openRun(it);
  switch (it.kind) {
    case ItemKind::kLine: {
      const SceneLine& l = scene_.lines[it.index];
      out_ += "<line";
      attrX("x1", l.start.x);
      attrY("y1", l.start.y);
      attrX("x2", l.end.x);
      attrY("y2", l.end.y);
      out_ += "/>\n";
      break;
    }
    case ItemKind::kCircle:
    case ItemKind::kArc:
    case ItemKind::kEllipse:
    case ItemKind::kEllipticArc:
      curve(it.kind, scene_.curves[it.index]);
      break;
    case ItemKind::kText:
      text(scene_.texts[it.index]);
      break;
    case ItemKind::kPoint: {
      const ScenePoint& p = scene_.points[it.index];
      out_ += "<use xlink:href=\"#pt\"";
      attrX("x", p.at.x);
      attrY("y", p.at.y);
      out_ += "/>\n";
      break;
    }
  }
}

void SvgWriter::curve(ItemKind kind, const SceneCurve& c) {
  if (kind == ItemKind::kCircle) {
    out_ += "<circle";
    attrX("cx", c.centre.x);
    attrY("cy", c.centre.y);
    attr("r", c.radiusX);
    out_ += "/>\n";
    return;
  }
  if (kind == ItemKind::kEllipse) {
    out_ += "<ellipse";
    attrX("cx", c.centre.x);
    attrY("cy", c.centre.y);
    attr("rx", c.radiusX);
    attr("ry", c.radiusY);
    if (c.rotationDeg != 0) {
      out_ += " transform=\"rotate(";
      // A positive SVG rotation turns clockwise on the screen, while scene angles run
      // counter-clockwise, hence the minus sign. The turn is about the centre, which therefore
      // stays in place.
      appendNumber(out_, -c.rotationDeg);
      out_ += ' ';
      xy(c.centre);
      out_ += ")\"";
    }
    out_ += "/>\n";
    return;
  }
  // With y turned down, a counter-clockwise arc is drawn with the sweep flag 0 and the axis
  // turned the other way.
  out_ += "<path d=\"M";
  xy(curvePoint(c, c.startDeg));
  out_ += 'A';
  appendNumber(out_, c.radiusX);
  out_ += ' ';
  appendNumber(out_, c.radiusY);
  out_ += ' ';
  appendNumber(out_, -c.rotationDeg);
  // The first flag picks the longer of the two arcs that join the same end points: a sweep of 270
  // degrees needs 1, a sweep of 90 needs 0.
  out_ += c.sweepDeg > 180 ? " 1 0 " : " 0 0 ";
  xy(curvePoint(c, c.startDeg + c.sweepDeg));
  out_ += "\"/>\n";
}

void SvgWriter::text(const SceneText& t) {
  const std::string_view utf8 = scene_.text(t);
  const double a = t.angleDeg * kDegToRad;
  // The unit vector a quarter turn counter-clockwise from the writing direction: (0, 1) at 0
  // degrees, (-1, 0) at 90.
  const PointMm up{-std::sin(a), std::cos(a)};
  if (!t.vertical) {
    // One run stretched over the box, as wide as the SFC file says the text is.
    const double rise = kBaselineRise * t.charHeightMm;
    // SVG places a text by its baseline, so the origin is moved up by the rise, along the text's
    // own upward direction.
    const PointMm base{t.origin.x + rise * up.x, t.origin.y + rise * up.y};
    out_ += "<text";
    attrX("x", base.x);
    attrY("y", base.y);
    attr("font-size", t.charHeightMm);
    attr("textLength", t.lengthMm);
    out_ += " lengthAdjust=\"spacingAndGlyphs\"";
    if (t.angleDeg != 0) {
      out_ += " transform=\"rotate(";
      appendNumber(out_, -t.angleDeg);
      out_ += ' ';
      // The pivot has to be the point given in x and y, or the turn would carry the text away from
      // its place.
      xy(base);
      out_ += ")\"";
    }
    out_ += '>';
    appendEscaped(out_, utf8);
    out_ += "</text>\n";
    return;
  }
  // A vertical text: one character per cell down the column, in the text's own frame (x along
  // the glyphs, y down the column), glyphs narrowed or widened to the character width.
  out_ += "<text transform=\"translate(";
  xy(t.origin);
  out_ += ") rotate(";
  appendNumber(out_, -t.angleDeg);
  out_ += ")";
  // Transforms apply from the last to the first, so the scaling acts along the glyphs before the
  // text is turned and moved. A width of 3 and a height of 4 give 0.75; the height test also
  // guards the division.
  if (t.charHeightMm > 0 && t.charWidthMm != t.charHeightMm) {
    out_ += " scale(";
    appendNumber(out_, t.charWidthMm / t.charHeightMm);
    out_ += " 1)";
  }
  out_ += '"';
  attr("font-size", t.charHeightMm);
  out_ += '>';
  layoutText(t, utf8, cells_);
  for (const TextCell& cell : cells_) {
    out_ += "<tspan x=\"0\"";
    // With y running down the column, the baseline lies kBaselineRise of the cell's length above
    // the cell's lower end.
    attr("y", cell.startMm + cell.lengthMm * (1.0 - kBaselineRise));
    // Overrides the size set on the whole text, so the glyph matches its own cell.
    if (cell.halfWidth) attr("font-size", cell.lengthMm);
    out_ += '>';
    appendEscaped(out_, utf8.substr(cell.offset, cell.size));
    out_ += "</tspan>";
  }
  out_ += "</text>\n";
}

}  // namespace

void writeSvg(const Scene& scene, const SvgOptions& options,
              const std::function<void(std::string_view)>& sink) {
  SvgWriter(scene, options, sink).run();
}

std::string svgDocument(const Scene& scene, const SvgOptions& options) {
  std::string doc;
  writeSvg(scene, options, [&](std::string_view piece) { doc.append(piece); });
  return doc;
}

std::error_code writeSvgFile(const Scene& scene, const std::filesystem::path& path,
                             const SvgOptions& options) {
  AtomicFileWriter file(path);
  std::error_code ec = file.open();
  if (ec) return ec;
  writeSvg(scene, options, [&](std::string_view piece) {
    // The first error is kept and later pieces are skipped, though the scene is still formatted to
    // its end because the sink cannot stop the writer. The commit is reached only when every piece
    // was accepted.
    if (!ec) ec = file.append(piece);
  });
  if (ec) return ec;
  return file.commit();
}

}  // namespace plovik::render
