// Draws a JWC drawing as SVG, so a person can look at what a conversion made of hatches and
// dimensions. Usage: svgdump IN.jwc OUT.svg
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "common/atomic_file.h"
#include "common/reporter.h"
#include "common/sjis.h"
#include "jwc/drawing.h"
#include "jwc/reader.h"

namespace {

using namespace plovik;

// Multiply degrees by this to get radians, divide radians by it to get degrees; text() does the
// latter.
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
// An arc is drawn as a polyline of at most this many degrees per step.
constexpr double kArcStepDeg = 3.0;

// Pens 1 to 9 on white paper; others grey.
constexpr std::array<std::string_view, 10> kPenColours = {
    "#808080", "#000000", "#a05000", "#008000", "#c09000",
    "#c000c0", "#0000c0", "#008080", "#c00000", "#808080"};

// Takes any pen value: those past the table, such as 12, fall back to entry 0, the grey.
std::string_view penColour(std::uint8_t pen) {
  return pen < kPenColours.size() ? kPenColours[pen] : kPenColours[0];
}

// Writes three decimals, so 12.34567 becomes 12.346. to_chars ignores the locale, which keeps the
// decimal point a point as SVG requires. Infinity and NaN have no form in SVG and become 0.
void appendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, 3);
  // If the number does not fit, the buffer's content is unspecified, so nothing is appended.
  out.append(buffer.data(), ec == std::errc{} ? end : buffer.data());
}

// Expects UTF-8. The cast to unsigned char in the default case is essential: where char is signed,
// the bytes of a Japanese character are negative and would be dropped as control characters.
void appendEscaped(std::string& out, std::string_view text) {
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
        // Control characters are not allowed in XML text.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
}

// Starts inside out, with the minimum above the maximum, so the first finite point sets all four
// sides and empty() holds until then. A point with one bad coordinate is ignored as a whole.
struct Box {
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  void add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  bool empty() const { return minX > maxX; }
};

// Writes the SVG with y pointing up as in the drawing.
class SvgWriter {
 public:
  // Keeps only a reference, so the drawing must outlive the writer.
  explicit SvgWriter(const jwc::JwcDrawing& d) : d_(d) {}

  // Good for one call, as the text is moved out at the end. measure() has to come first: the
  // stroke width derives from the box, and line dashes, point radii and the smallest text height
  // derive from the stroke.
  std::string run() {
    measure();
    // At least 1, so a drawing that is a single point or a straight line still has an area and the
    // division by width below is defined.
    const double width = std::max(box_.maxX - box_.minX, 1.0);
    const double height = std::max(box_.maxY - box_.minY, 1.0);
    // The stroke scales with the drawing, so lines look equally thin at any size. A box from 0,0
    // to 3000,1500 gives stroke 2, a viewBox of -4 -1504 3008 1508 with two strokes of margin on
    // each side, and an image height of 800.
    stroke_ = std::max(width, height) / 1500.0;
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"";
    appendNumber(out_, box_.minX - 2 * stroke_);
    out_ += ' ';
    appendNumber(out_, -box_.maxY - 2 * stroke_);
    out_ += ' ';
    appendNumber(out_, width + 4 * stroke_);
    out_ += ' ';
    appendNumber(out_, height + 4 * stroke_);
    out_ += "\" width=\"1600\" height=\"";
    appendNumber(out_, std::min(1600.0 * height / width, 20000.0));
    out_ += "\">\n<rect x=\"-1e9\" y=\"-1e9\" width=\"2e9\" height=\"2e9\" fill=\"white\"/>\n";
    out_ += "<g fill=\"none\" stroke-linecap=\"round\" stroke-width=\"";
    appendNumber(out_, stroke_);
    out_ += "\">\n";
    // Later elements cover earlier ones. The group's fill="none" keeps the arc polylines from
    // being filled in; texts come after the group and set their own fill.
    for (const jwc::JwcLine& l : d_.readLines) line(l);
    for (const jwc::JwcArc& a : d_.readArcs) arc(a);
    for (const jwc::JwcPoint& p : d_.readPoints) point(p);
    out_ += "</g>\n";
    for (const jwc::JwcText& t : d_.readTexts) text(t);
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  void measure() {
    for (const jwc::JwcLine& l : d_.readLines) {
      box_.add(l.x1, l.y1);
      box_.add(l.x2, l.y2);
    }
    // An arc counts with its full circle, which spares working out where a partial arc ends.
    for (const jwc::JwcArc& a : d_.readArcs) {
      box_.add(a.cx - a.radius, a.cy - a.radius);
      box_.add(a.cx + a.radius, a.cy + a.radius);
    }
    for (const jwc::JwcText& t : d_.readTexts) box_.add(t.x1, t.y1);
    for (const jwc::JwcPoint& p : d_.readPoints) box_.add(p.x, p.y);
    // A drawing without any finite point gets a unit box, so the infinities never reach the
    // header.
    if (box_.empty()) box_ = Box{0, 0, 1, 1};
  }

  // A drawing point in SVG coordinates: y turned over.
  void xy(double x, double y) {
    appendNumber(out_, x);
    out_ += ',';
    appendNumber(out_, -y);
  }

  void line(const jwc::JwcLine& l) {
    out_ += "<line x1=\"";
    appendNumber(out_, l.x1);
    out_ += "\" y1=\"";
    appendNumber(out_, -l.y1);
    out_ += "\" x2=\"";
    appendNumber(out_, l.x2);
    out_ += "\" y2=\"";
    appendNumber(out_, -l.y2);
    out_ += "\" stroke=\"";
    out_ += penColour(l.pen);
    // Auxiliary lines dashed.
    out_ += l.lineType == 1 ? "\"/>\n" : "\" stroke-dasharray=\"";
    // The statement above has either closed the element or opened the dash attribute, which is
    // completed here. It applies to every line type other than 1; the single number makes dashes
    // and gaps both four strokes long.
    if (l.lineType != 1) {
      appendNumber(out_, 4 * stroke_);
      out_ += "\"/>\n";
    }
  }

  void arc(const jwc::JwcArc& a) {
    // Flatness is in ten-thousandths: 10000 gives a circle, 5000 an ellipse half as high as wide.
    const double ratio = a.flatness / 10000.0;
    const double tilt = jwc::angleDeg(a.tiltAngle) * kDegToRad;
    double start = jwc::angleDeg(a.startAngle);
    double end = jwc::angleDeg(a.endAngle);
    if (jwc::isFullTurn(a)) end = start + 360.0;
    // Keeps the sweep running forward through 0: from 350 to 10 degrees becomes 350 to 370, a span
    // of 20 drawn in ceil(20 / 3) = 7 steps. A full turn takes 120. The lower limit of 1 avoids
    // dividing by zero when both angles are equal.
    if (end < start) end += 360.0;
    const int steps = std::clamp(static_cast<int>(std::ceil((end - start) / kArcStepDeg)), 1, 240);
    out_ += "<polyline stroke=\"";
    out_ += penColour(a.pen);
    out_ += "\" points=\"";
    for (int i = 0; i <= steps; ++i) {
      const double t = (start + (end - start) * i / steps) * kDegToRad;
      const double px = a.radius * std::cos(t);
      const double py = a.radius * ratio * std::sin(t);
      if (i > 0) out_ += ' ';
      // The point is flattened on the ellipse's own axes first and then turned by the tilt about
      // the centre; the other order would flatten along the wrong direction. xy turns y over last.
      xy(a.cx + px * std::cos(tilt) - py * std::sin(tilt),
         a.cy + px * std::sin(tilt) + py * std::cos(tilt));
    }
    out_ += "\"/>\n";
  }

  void point(const jwc::JwcPoint& p) {
    out_ += "<circle r=\"";
    appendNumber(out_, 1.5 * stroke_);
    out_ += "\" cx=\"";
    appendNumber(out_, p.x);
    out_ += "\" cy=\"";
    appendNumber(out_, -p.y);
    out_ += "\" fill=\"";
    out_ += penColour(p.pen);
    out_ += "\"/>\n";
  }

  void text(const jwc::JwcText& t) {
    // Text kinds give the height in 0.1 mm of paper; the header gives units per paper mm.
    const double longSideMm =
        jwc::paperLongSideMm(static_cast<int>(d_.headerValues[jwc::kPaperCodeIndex]));
    const double units = d_.headerValues[jwc::kPaperLongSideUnitsIndex];
    // If the header gives 42000 units for a long side of 420 mm, one millimetre is 100 units, and
    // a kind height of 30 means 3 mm or 300 units. Without a positive header value one unit counts
    // as one millimetre.
    const double perMm = units > 0 ? units / longSideMm : 1.0;
    // A kind beyond the table uses the last entry, which keeps both lookups below in range.
    const std::size_t kind = std::min<std::size_t>(t.kind, jwc::kTextKindCount - 1);
    const double height = std::max(0.1 * d_.textKinds[kind].height * perMm, stroke_ * 4);
    const double angle = std::atan2(t.y2 - t.y1, t.x2 - t.x1) / kDegToRad;
    out_ += "<text font-family=\"sans-serif\" font-size=\"";
    appendNumber(out_, height);
    out_ += "\" x=\"";
    appendNumber(out_, t.x1);
    out_ += "\" y=\"";
    appendNumber(out_, -t.y1);
    out_ += "\" transform=\"rotate(";
    // SVG's y axis points down and its positive rotation turns clockwise, so the angle is negated.
    // The centre of rotation is the text's start point, which therefore stays in place.
    appendNumber(out_, -angle);
    out_ += ' ';
    xy(t.x1, t.y1);
    out_ += ")\" fill=\"";
    out_ += penColour(static_cast<std::uint8_t>(d_.textKinds[kind].pen));
    out_ += "\">";
    // Converted before escaping, because the header declares the file as UTF-8.
    appendEscaped(out_, sjis::toUtf8(d_.poolText(t)));
    out_ += "</text>\n";
  }

  const jwc::JwcDrawing& d_;
  Box box_;
  double stroke_ = 1.0;
  std::string out_;
};

class StderrReporter final : public Reporter {
 public:
  void report(std::string_view message) override {
    // A string_view need not end in a null character, so its length is passed along with it.
    std::fprintf(stderr, "svgdump: %.*s\n", static_cast<int>(message.size()), message.data());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: svgdump IN.jwc OUT.svg\n");
    return 2;
  }
  jwc::JwcDrawing drawing;
  StderrReporter reporter;
  // readJwcFile returns 1 on success. Any other result ends the program before the output file is
  // touched.
  if (jwc::readJwcFile(drawing, argv[1], reporter) != 1) return 1;
  const std::string svg = SvgWriter(drawing).run();
  if (const std::error_code ec = writeFileAtomically(argv[2], svg)) {
    std::fprintf(stderr, "svgdump: %s: %s\n", argv[2], ec.message().c_str());
    return 1;
  }
  return 0;
}
