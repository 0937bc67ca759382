// The pictures of the dialogs, drawn from the tables the conversions use: SXF colour swatches
// from the colours' RGB, line pictures from the line types' dash patterns, pen swatches from the
// pen table, the direction arrow, the program icon and the execute button's looks.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

#include "ui/controls.h"

class QPainter;
class QRect;

namespace plovik::qt {

/// Size of a picture of `kind` in logical pixels (100 %); empty for kNone.
QSize pictureSize(ui::ImageKind kind);

/// The picture at `devicePixelRatio` device pixels per logical pixel. A null pixmap for kNone
/// and for an index outside the kind's images (a pen without a swatch, say).
QPixmap drawPicture(ui::Image image, qreal devicePixelRatio = 1.0);

/// RGB of SXF colour index 0 to 15.
QColor sxfColour(int index);
/// Colour of the swatch of JWC pen 1 to 7.
QColor penColour(int pen);

/// How the execute button looks.
enum class ExecuteLook { kUp, kDown, kFocused, kDisabled };
void drawExecuteButton(QPainter& painter, const QRect& rect, ExecuteLook look);
/// Logical size of the execute button.
QSize executeButtonSize();

}  // namespace plovik::qt
