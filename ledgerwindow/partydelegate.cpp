#include "partydelegate.h"

#include "campaign.h"
#include "contrast.h"
#include "partymodel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStyleOptionProgressBar>

#include <algorithm>

namespace {

// Room round the marker's text, in pixels at 1×.
constexpr int markerPadding = 6;
constexpr int barHeight = PartyDelegate::barRoom - 2;

bool isMarker(const QModelIndex &index) {
    return index.column() == PartyModel::Ready && !index.data().toString().isEmpty();
}

} // namespace

PartyDelegate::PartyDelegate(QObject *parent)
    : QStyledItemDelegate(parent) {}

QWidget *PartyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const {
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setMaxLength(ledger::longestName);
    if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        const int level = index.data(Qt::EditRole).toInt();
        spin->setRange(level, std::min(level + 1, award::highestLevel));
        spin->setAccessibleName(QStringLiteral("Level"));
    }
    return editor;
}

PartyDelegate::Marker PartyDelegate::marker(const QPalette &palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);
    // Across the wheel from the highlight, so that a marker is never taken for a selected row;
    // a grey highlight gets amber.
    const int hue = highlight.hsvHue() < 0 ? 40 : (highlight.hsvHue() + 180) % 360;
    const QColor strong = QColor::fromHsv(hue, 220, base.lightness() > 128 ? 200 : 230);
    QColor fill = base;
    const qreal tint = 0.25;
    fill.setRgbF(base.redF() + (strong.redF() - base.redF()) * tint,
                 base.greenF() + (strong.greenF() - base.greenF()) * tint,
                 base.blueF() + (strong.blueF() - base.blueF()) * tint);
    return {fill, reaching(strong, base, distinctContrast),
            reaching(palette.color(QPalette::Text), fill, readableContrast)};
}

void PartyDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const {
    const QVariant progress = index.data(PartyModel::ProgressRole);
    if (!isMarker(index) && !progress.isValid())
        return QStyledItemDelegate::paint(painter, option, index);

    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (isMarker(index)) {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // The cell as any other, its text aside; then the badge with the text in it.
        const QString text = item.text;
        item.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const Marker colours = marker(option.palette);
        const QRect badge = option.rect.adjusted(2, 2, -2, -2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(colours.outline, 1.5));
        painter->setBrush(colours.fill);
        painter->drawRoundedRect(QRectF(badge).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        painter->setPen(colours.text);
        painter->setFont(item.font);
        painter->drawText(badge, Qt::AlignCenter, text);
        painter->restore();
        return;
    }
    // The numbers as text, as ever, and in the room left under them the bar of the style's
    // own progress bar.
    QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionProgressBar bar;
    if (widget)
        bar.initFrom(widget);
    bar.state = (option.state & QStyle::State_Enabled) | QStyle::State_Horizontal;
    bar.palette = option.palette;
    // The filled part stands out from the table, on dark palettes too, whose highlight is
    // shaded for the text on it rather than for the table around it.
    const QColor base = option.palette.color(QPalette::Base);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        bar.palette.setColor(
            group, QPalette::Highlight,
            reaching(option.palette.color(group, QPalette::Highlight), base, distinctContrast));
    }
    bar.rect = QRect(option.rect.left() + 4, option.rect.bottom() - barHeight,
                     option.rect.width() - 8, barHeight);
    bar.minimum = 0;
    bar.maximum = 1000;
    bar.progress = int(std::clamp(progress.toDouble(), 0.0, 1.0) * 1000);
    bar.textVisible = false;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
}

QSize PartyDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (isMarker(index))
        size.rwidth() += 2 * markerPadding;
    return size;
}
