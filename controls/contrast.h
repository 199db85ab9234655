#pragma once

#include <QColor>

class QIcon;
class QPalette;
class QWidget;

// Readability on light and dark desktops, measured as the contrast ratio of the Web Content
// Accessibility Guidelines: 1 for two equal colours up to 21 for black on white. Text reads
// well from 4.5 up.
inline constexpr double readableContrast = 4.5;

double contrastRatio(const QColor &first, const QColor &second);

// A dark palette puts light text on a dark window, as a desktop's dark scheme does.
bool isDark(const QPalette &palette);

// A colour that the layout fixes for a text on the palette's window colour: as stored on a
// light palette, for which the layout chose it; on a dark one, the least lighter tint of the
// same hue that reads there.
QColor readableOn(const QColor &color, const QPalette &palette);

// A button glyph as the button shows it: as drawn on a light face; on a dark face, laid on a
// plate of the light face it was drawn for, so that its black lines and shadows keep standing
// out as drawn instead of sinking into the face.
QIcon readableGlyph(const QIcon &glyph, const QWidget *button);
