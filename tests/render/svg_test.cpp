#include "render/svg_writer.h"

#include <gtest/gtest.h>
#include "common/platform.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/file_reader.h"
#include "render/scene_builder.h"
#include "small_drawing.h"

namespace plovik::render {
namespace {

namespace fs = std::filesystem;

// An SVG document read back as elements: enough XML to check what the writer made of a scene
// without comparing text.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // character data directly inside, entities decoded
  // Index into the list parseSvg returns, -1 for the root. An index stays valid while that list
  // grows, which a pointer would not.
  int parent = -1;
};

std::string decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const std::size_t semi = s.find(';', i);
    const std::string_view entity = s.substr(i + 1, semi - i - 1);
    // Any entity other than lt, gt and amp comes out as a double quote.
    out += entity == "lt" ? "<" : entity == "gt" ? ">" : entity == "amp" ? "&" : "\"";
    // Jumps to the semicolon, and the loop's own step then moves past it. In "a&lt;b" the entity
    // starts at 1 and ends at 4, so reading goes on with the "b" at 5.
    i = semi;
  }
  return out;
}

// Parses `doc`; fails the test when tags do not nest or attributes are malformed.
std::vector<Element> parseSvg(std::string_view doc) {
  std::vector<Element> elements;
  // Indices of the elements whose closing tag is still to come, innermost last.
  std::vector<int> open;
  std::size_t pos = 0;
  while (pos < doc.size()) {
    const std::size_t lt = doc.find('<', pos);
    if (lt == std::string_view::npos) break;
    // Text in front of a tag belongs to the innermost open element and is appended, so an element
    // with children collects the pieces around them: "AB<tspan>x</tspan>CD" gives it "ABCD" and
    // the tspan "x". Text outside the root is dropped.
    if (!open.empty())
      elements[static_cast<std::size_t>(open.back())].text += decode(doc.substr(pos, lt - pos));
    // A tag ends at the first '>', so the parser relies on that character being escaped inside
    // attribute values.
    const std::size_t gt = doc.find('>', lt);
    EXPECT_NE(gt, std::string_view::npos);
    if (gt == std::string_view::npos) break;
    std::string_view tag = doc.substr(lt + 1, gt - lt - 1);
    pos = gt + 1;
    // The XML declaration, a doctype and comments neither open nor close an element.
    if (tag.starts_with('?') || tag.starts_with('!')) continue;
    if (tag.starts_with('/')) {
      EXPECT_FALSE(open.empty());
      if (open.empty()) break;
      EXPECT_EQ(elements[static_cast<std::size_t>(open.back())].name, tag.substr(1));
      open.pop_back();
      continue;
    }
    const bool selfClosing = tag.ends_with('/');
    if (selfClosing) tag.remove_suffix(1);
    Element e;
    e.parent = open.empty() ? -1 : open.back();
    // A tag without attributes has no space; the minimum then takes the whole tag as the name.
    const std::size_t nameEnd = std::min(tag.find(' '), tag.size());
    e.name = tag.substr(0, nameEnd);
    for (std::size_t a = nameEnd; a < tag.size();) {
      if (tag[a] == ' ') {
        ++a;
        continue;
      }
      // A name runs up to `="` and its value up to the next quote. In `line x1="20"` the search
      // starts at 5, finds `="` at 7 and the closing quote at 11, so the value is the 2 characters
      // from 9.
      const std::size_t eq = tag.find("=\"", a);
      const std::size_t close = tag.find('"', eq + 2);
      EXPECT_TRUE(eq != std::string_view::npos && close != std::string_view::npos) << tag;
      if (eq == std::string_view::npos || close == std::string_view::npos) break;
      e.attributes[std::string(tag.substr(a, eq - a))] = decode(tag.substr(eq + 2, close - eq - 2));
      a = close + 1;
    }
    elements.push_back(std::move(e));
    // A self-closing tag never becomes a parent, so it is not put on the stack.
    if (!selfClosing) open.push_back(static_cast<int>(elements.size() - 1));
  }
  EXPECT_TRUE(open.empty());
  return elements;
}

// Walks up the parents until one is a defs or the root has been passed. Shapes in defs are drawn
// only where a use refers to them, so countByName leaves them out.
bool insideDefs(const std::vector<Element>& elements, const Element& e) {
  for (int p = e.parent; p >= 0; p = elements[static_cast<std::size_t>(p)].parent) {
    if (elements[static_cast<std::size_t>(p)].name == "defs") return true;
  }
  return false;
}

std::map<std::string, int> countByName(const std::vector<Element>& elements) {
  std::map<std::string, int> counts;
  for (const Element& e : elements) {
    if (!insideDefs(elements, e)) ++counts[e.name];
  }
  return counts;
}

Scene smallScene() {
  jwc2sfc::JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  NullReporter reporter;
  return *buildScene(testing::smallDrawing(), settings, reporter);
}

TEST(SvgWriterTest, OneElementPerItemByKind) {
  const Scene scene = smallScene();
  const std::vector<Element> svg = parseSvg(svgDocument(scene));
  ASSERT_FALSE(svg.empty());
  EXPECT_EQ(svg[0].name, "svg");
  // A name that does not occur has no entry, and at() then throws, which fails the test as a wrong
  // count would.
  const std::map<std::string, int> counts = countByName(svg);
  EXPECT_EQ(counts.at("line"), 2);
  EXPECT_EQ(counts.at("circle"), 1);
  EXPECT_EQ(counts.at("ellipse"), 1);
  EXPECT_EQ(counts.at("path"), 2);  // the arc and the elliptic arc
  EXPECT_EQ(counts.at("text"), 2);
  EXPECT_EQ(counts.at("tspan"), 2);  // the vertical text's characters, one each
  EXPECT_EQ(counts.at("use"), 2);    // the points
  EXPECT_EQ(counts.at("rect"), 2);   // the table and the paper
}

TEST(SvgWriterTest, PaperMillimetresWithYDown) {
  const std::vector<Element> svg = parseSvg(svgDocument(smallScene()));
  // The sheet and the arc at its corner, with a margin.
  EXPECT_EQ(svg[0].attributes.at("viewBox"), "-10 -5 435 307");
  // The arc of radius 10 mm spans 30° to 120° and so reaches x = -5. With a margin of 5 mm the
  // view runs from -10 to 425, which is 435 wide, and from -5 to 302, which is 307 high.
  EXPECT_EQ(svg[0].attributes.at("width"), "435mm");
  for (const Element& e : svg) {
    if (e.name != "line") continue;
    const Element& group = svg[static_cast<std::size_t>(e.parent)];
    // The drawing has one line on layer 1, the dotted one; the other is on layer 0. It starts at
    // 1000 units, or 20 mm, and ends at 6000, or 120 mm.
    if (group.attributes.at("data-layer") != "1") continue;
    EXPECT_EQ(e.attributes.at("x1"), "20");
    EXPECT_EQ(e.attributes.at("y1"), "257");  // 40 mm above the lower edge of 297
    EXPECT_EQ(e.attributes.at("x2"), "120");
  }
  // Of the two rects, the paper is the one with a class.
  const Element& paper = *std::find_if(svg.begin(), svg.end(), [](const Element& e) {
    return e.name == "rect" && e.attributes.count("class") != 0;
  });
  EXPECT_EQ(paper.attributes.at("width"), "420");
  EXPECT_EQ(paper.attributes.at("height"), "297");
}

TEST(SvgWriterTest, TextsInUtf8WithAJapaneseFont) {
  const std::string doc = svgDocument(smallScene());
  const std::vector<Element> svg = parseSvg(doc);
  std::vector<std::string> texts;
  for (const Element& e : svg) {
    if (e.name == "text" || e.name == "tspan") texts.push_back(e.text);
  }
  // The texts come out in the reverse order of the drawing's list. The vertical one has no
  // characters of its own, hence the empty string before its two tspans.
  EXPECT_EQ(texts, (std::vector<std::string>{"", "廊", "下", "AB部屋"}));
  const auto style =
      std::find_if(svg.begin(), svg.end(), [](const Element& e) { return e.name == "style"; });
  EXPECT_NE(style->text.find(std::string("font-family:") + std::string(kFontFamilies)),
            std::string::npos);
  EXPECT_NE(style->text.find("stroke-dasharray:0.25 1.5"), std::string::npos);  // dotted 1
  for (const Element& e : svg) {
    if (e.name == "text" && e.attributes.count("textLength") != 0) {
      EXPECT_EQ(e.attributes.at("textLength"), "10.5");
      EXPECT_EQ(e.attributes.at("font-size"), "3");
    }
  }
}

TEST(SvgWriterTest, MarkupInTextsAndTitlesIsEscaped) {
  jwc::JwcDrawing d = testing::smallDrawing();
  d.title = "a<b&\"c\"";
  // The second text is dropped before the pool is cleared, as its offset would point past the end
  // of the new pool. The remaining text gets a new offset.
  d.readTexts.resize(1);
  d.textPool.clear();
  // The hex escape ends at the "w" because that is no hex digit; a letter from a to f would be
  // read as part of it.
  d.readTexts[0].textOffset = testing::addPoolText(d, "x<y&z>\x01w");
  jwc2sfc::JwcToSfcSettings settings;
  settings.setAutomaticDefaults();
  NullReporter reporter;
  const std::vector<Element> svg = parseSvg(svgDocument(*buildScene(d, settings, reporter)));
  const auto named = [&](std::string_view name) {
    return std::find_if(svg.begin(), svg.end(), [&](const Element& e) { return e.name == name; })
        ->text;
  };
  // The parser decodes entities, so getting the title back unchanged shows it was escaped: a bare
  // '<' would have been taken for a tag.
  EXPECT_EQ(named("title"), "a<b&\"c\"");
  EXPECT_EQ(named("text"), "x<y&z>w");  // a control character has no place in XML
}

TEST(SvgWriterTest, WritesTheFileWholeOrNotAtAll) {
  const fs::path dir =
      fs::temp_directory_path() / ("plovik-svg-" + std::to_string(platform::currentProcess()));
  fs::create_directories(dir);
  const Scene scene = smallScene();
  SvgOptions options;
  options.widthPx = 860;
  ASSERT_FALSE(writeSvgFile(scene, dir / "small.svg", options));
  std::string written;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(dir / "small.svg", written, ec));
  EXPECT_EQ(written, svgDocument(scene, options));
  EXPECT_EQ(parseSvg(written)[0].attributes.at("height"), "607");  // 860 × 307 / 435
  EXPECT_TRUE(writeSvgFile(scene, dir / "missing" / "small.svg"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plovik::render
