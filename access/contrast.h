#pragma once

#include <QColor>

class QIcon;
class QPalette;
class QWidget;

// Readability on any desktop palette, measured as the contrast ratio of the Web Content
// Accessibility Guidelines: 1 for two equal colours up to 21 for black on white. Text reads
// well from 4.5 up; a shape, such as a glyph's outline or a focus frame, stands out from 3 up.
inline constexpr double readableContrast = 4.5;
inline constexpr double distinctContrast = 3.0;

double contrastRatio(const QColor &first, const QColor &second);

// The palette the window was drawn for: the style's own, which the program has wherever the
// desktop hands it no palette. On it the layout's colours and glyphs stand as stored.
bool isOwnPalette(const QPalette &palette);

// The colour nearest to `color` that reaches `least` against `background`: the colour itself
// when it does; else the least darker shade or lighter tint of it that does, whichever is the
// smaller change.
QColor reaching(const QColor &color, const QColor &background, double least);

// A colour that the layout fixes for a text, as shown on `background` in `palette`: as stored
// on the palette the window was drawn for; on any other, the nearest colour that reads there.
QColor readableOn(const QColor &color, const QPalette &palette, const QColor &background);

// A button glyph as the button shows it: as drawn on the palette the window was drawn for, and
// wherever its outline stands out from the face; where it does not, edged with a rim of the
// colour that stands out most, shaped to the glyph, so that its lines keep their drawing. The
// rim lies round the glyph's box, which grows by glyphRim() pixels on every side.
QIcon readableGlyph(const QIcon &glyph, const QWidget *button);
int glyphRim(const QIcon &glyph, const QWidget *button);

// The palette with its highlight shaded, in each group, as little as it takes for the
// highlighted text to read on it: many palettes' highlight pair reads less than 4.5:1
// (Fusion's own, Breeze Dark's).
QPalette withReadableHighlight(QPalette palette);

// The colour of the frame that shows which control has the focus, on `background`.
QColor focusColor(const QPalette &palette, const QColor &background);
