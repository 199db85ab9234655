#pragma once

#include "contrast.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QRegion>
#include <QString>
#include <QStringList>

#include <utility>

// How a reader with low vision meets a window: its texts and its focus read from a picture of
// it, the way the calculator's and the ledger window's contrast tests measure them.

// KDE Plasma's Breeze Dark, as a desktop hands it to every program.
inline QPalette breezeDark() {
    QPalette palette;
    const std::pair<QPalette::ColorRole, const char *> colours[] = {
        {QPalette::Window, "#31363b"},
        {QPalette::WindowText, "#eff0f1"},
        {QPalette::Base, "#232629"},
        {QPalette::AlternateBase, "#31363b"},
        {QPalette::Text, "#eff0f1"},
        {QPalette::Button, "#31363b"},
        {QPalette::ButtonText, "#eff0f1"},
        {QPalette::BrightText, "#ffffff"},
        {QPalette::Light, "#464c53"},
        {QPalette::Midlight, "#3b4046"},
        {QPalette::Mid, "#2b2f33"},
        {QPalette::Dark, "#1c1f22"},
        {QPalette::Shadow, "#141618"},
        {QPalette::Highlight, "#3daee9"},
        {QPalette::HighlightedText, "#eff0f1"},
        {QPalette::Link, "#2980b9"},
        {QPalette::ToolTipBase, "#31363b"},
        {QPalette::ToolTipText, "#eff0f1"},
    };
    for (const auto &[role, colour] : colours)
        palette.setColor(role, QColor(QString::fromLatin1(colour)));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x6e, 0x72, 0x76));
    return palette;
}

// A text, or a glyph with the face around it, as a reader sees it in the window.
struct Reading {
    QString what;
    double contrast;
    QColor foreground;
    QColor background;
};

// The colour that covers most of an area: what a text in it is drawn on.
inline QRgb ground(const QImage &image, const QRegion &area) {
    QHash<QRgb, int> counts;
    for (const QRect &box : area) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                ++counts[image.pixel(x, y)];
        }
    }
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return most;
}

// Text drawn without smoothing is in its own colour wherever it is, so the pixel that stands
// out most from the ground is the text's colour.
inline Reading readText(const QImage &image, const QRegion &area, const QString &what) {
    const QColor background = QColor::fromRgb(ground(image, area));
    Reading reading{what, 1.0, background, background};
    for (const QRect &box : area) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor pixel = QColor::fromRgb(image.pixel(x, y));
                const double contrast = contrastRatio(pixel, background);
                if (contrast > reading.contrast) {
                    reading.contrast = contrast;
                    reading.foreground = pixel;
                }
            }
        }
    }
    return reading;
}

// How clearly a control shows that it has the focus: the pixels its focus changes by at least
// 3:1, against what was there before. There have to be as many as a frame round half the
// control would take.
struct FocusReading {
    int changed = 0;
    int needed = 0;
};

// The pixels of an area that changed by 3:1 or more from one picture to the other.
inline int changedPixels(const QImage &before, const QImage &after, const QRect &area) {
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (contrastRatio(QColor::fromRgb(before.pixel(x, y)),
                              QColor::fromRgb(after.pixel(x, y))) >= distinctContrast)
                ++changed;
        }
    }
    return changed;
}

inline FocusReading readFocus(const QImage &before, const QImage &after) {
    return {changedPixels(before, after, before.rect()), before.width() + before.height()};
}

inline QString failures(const QList<Reading> &readings, double least) {
    QStringList lines;
    for (const Reading &reading : readings) {
        if (reading.contrast < least) {
            lines.append(
                QStringLiteral("%1: %2 on %3, %4:1")
                    .arg(reading.what, reading.foreground.name(), reading.background.name())
                    .arg(reading.contrast, 0, 'f', 2));
        }
    }
    return lines.join(u'\n');
}
