// The pictures show what the conversions use: colours by their RGB, line types by their dash
// patterns, pens by the pen table.
#include "qt/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "sxf/tables.h"

namespace plovik::qt {
namespace {

using ui::Image;
using ui::ImageKind;

QImage imageOf(Image image, qreal dpr = 1.0) {
  return drawPicture(image, dpr).toImage().convertToFormat(QImage::Format_RGB32);
}

// Lengths of the alternating runs of black and other pixels along the picture's middle row,
// starting with black; paper before the first and after the last black pixel is not counted.
std::vector<int> runsAlongMiddle(const QImage& image) {
  std::vector<int> runs;
  const int y = image.height() / 2;
  bool black = true;
  int x = 0;
  while (x < image.width() && image.pixelColor(x, y) != QColor(Qt::black)) ++x;
  for (; x < image.width(); ++x) {
    const bool isBlack = image.pixelColor(x, y) == QColor(Qt::black);
    if (runs.empty() || isBlack != black) {
      runs.push_back(0);
      black = isBlack;
    }
    ++runs.back();
  }
  if (!runs.empty() && !black) runs.pop_back();
  return runs;
}

TEST(PicturesTest, SwatchesShowTheColoursAndPens) {
  for (int i = 0; i < 16; ++i) {
    const sxf::Rgb& rgb = sxf::kPreColourRgb[static_cast<std::size_t>(i)];
    const QImage swatch = imageOf(Image{ImageKind::kSxfColour, i});
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2),
              QColor(rgb.red, rgb.green, rgb.blue))
        << i;
  }
  EXPECT_EQ(sxfColour(12), QColor(0, 128, 255));  // lightblue

  // Pens 1 to 7: cyan, white, green, yellow, magenta, blue, red.
  const std::vector<QColor> pens = {QColor(0, 255, 255), QColor(255, 255, 255), QColor(0, 255, 0),
                                    QColor(255, 252, 0), QColor(255, 0, 255),   QColor(0, 0, 255),
                                    QColor(255, 0, 0)};
  for (int pen = 1; pen <= 7; ++pen) {
    const QImage swatch = imageOf(Image{ImageKind::kJwcPen, pen - 1});
    EXPECT_EQ(swatch.pixelColor(16, 6), pens[static_cast<std::size_t>(pen - 1)]) << pen;
  }
  EXPECT_TRUE(drawPicture(Image{ImageKind::kJwcPen, 7}).isNull());
  EXPECT_TRUE(drawPicture(Image{ImageKind::kSxfColour, -1}).isNull());
}

TEST(PicturesTest, SxfLineTypesFollowTheirDashPatterns) {
  // Index 0 continuous, 2 dashed spaced (6, 6 mm), 6 dotted (0.25, 1.5 mm), at 5 px per mm.
  const std::vector<int> continuous = runsAlongMiddle(imageOf(Image{ImageKind::kSxfLineType, 0}));
  ASSERT_EQ(continuous.size(), 1u);
  EXPECT_GE(continuous[0], 120);

  const std::vector<int> spaced = runsAlongMiddle(imageOf(Image{ImageKind::kSxfLineType, 2}));
  ASSERT_GE(spaced.size(), 3u);
  EXPECT_EQ(spaced[0], 30);
  EXPECT_EQ(spaced[1], 30);

  const std::vector<int> dotted = runsAlongMiddle(imageOf(Image{ImageKind::kSxfLineType, 6}));
  ASSERT_GE(dotted.size(), 10u);
  for (std::size_t i = 0; i + 1 < dotted.size(); i += 2) {
    EXPECT_EQ(dotted[i], 2) << i;
    EXPECT_GE(dotted[i + 1], 7) << i;
  }

  // Long dashed double-dotted (index 4): a long dash, then two dots, then the next long dash.
  const std::vector<int> chain = runsAlongMiddle(imageOf(Image{ImageKind::kSxfLineType, 4}));
  ASSERT_GE(chain.size(), 7u);
  EXPECT_EQ(chain[0], 60);
  EXPECT_EQ(chain[2], 2);
  EXPECT_EQ(chain[4], 2);
  EXPECT_GT(chain[6], 30);

  // The auxiliary line's user line type: 0.25 mm line, 0.75 mm gap.
  const std::vector<int> auxiliary =
      runsAlongMiddle(imageOf(Image{ImageKind::kSxfAuxiliaryLine, 0}));
  ASSERT_GE(auxiliary.size(), 4u);
  EXPECT_EQ(auxiliary[0], 2);
  EXPECT_LE(auxiliary[1], 4);
}

TEST(PicturesTest, JwcLineTypesDrawTheirBitsHighestFirst) {
  struct Case {
    int lineType;
    std::vector<int> runs;  // from the first black pixel, 2 px per bit
  };
  // clang-format off
  const Case cases[] = {
      {1, {64}},                          // ffff
      {2, {2, 4, 4, 4, 4, 4, 4, 4, 4}},   // 9999: 1001 1001 ...
      {5, {6, 2, 2, 2, 10, 2, 2, 2, 10}}, // ebeb: 1110 1011 ..., not the same read backwards
      {8, {8, 4, 2, 4, 2, 4, 16}},        // f24f: 1111 0010 0100 1111, twice
      {9, {2, 6, 2, 6, 2, 6, 2, 6, 2}},   // 2222: 0010 0010 ...
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::vector<int> runs =
        runsAlongMiddle(imageOf(Image{ImageKind::kJwcLineType, c.lineType - 1}));
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.begin() + std::min(runs.size(), c.runs.size())),
              c.runs)
        << c.lineType;
  }
}

TEST(PicturesTest, DrawnAtTheDevicesResolution) {
  const QPixmap swatch = drawPicture(Image{ImageKind::kSxfColour, 1}, 2.0);
  EXPECT_EQ(swatch.size(), QSize(64, 24));
  EXPECT_EQ(swatch.deviceIndependentSize().toSize(), pictureSize(ImageKind::kSxfColour));
  const std::vector<int> spaced = runsAlongMiddle(imageOf(Image{ImageKind::kSxfLineType, 2}, 2.0));
  ASSERT_GE(spaced.size(), 2u);
  EXPECT_EQ(spaced[0], 60);
  EXPECT_EQ(pictureSize(ImageKind::kDirection), QSize(75, 17));
}

}  // namespace
}  // namespace plovik::qt
