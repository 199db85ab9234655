#include "awardcomposer.h"
#include "ledgerwindow.h"
#include "partymodel.h"
#include "readings.h"
#include "testmain.h"

#include "campaign.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Debian's qt6ct "darker" scheme, its colours in the order of QPalette's roles.
QPalette qt6ctDarker() {
    const char *colours[] = {"#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e",
                             "#4a4947", "#ffffff", "#ffffff", "#ffffff", "#3d3d3d",
                             "#222020", "#e7e4e0", "#12608a", "#f9f9f9", "#0986d3",
                             "#a70b06", "#5c5b5a", "#ffffff", "#3f3f36", "#ffffff"};
    QPalette palette;
    for (int role = 0; role < int(std::size(colours)); ++role)
        palette.setColor(QPalette::ColorRole(role), QColor(QString::fromLatin1(colours[role])));
    return palette;
}

QPalette ownPalette() {
    return QApplication::style()->standardPalette();
}

const std::pair<const char *, QPalette (*)()> palettes[] = {
    {"the style's own light palette", ownPalette},
    {"Breeze Dark", breezeDark},
    {"qt6ct's darker scheme", qt6ctDarker},
};

// Which sides of an area a focus ring shows on: a side counts when half of its length, in a
// band from the area's edge, 3 pixels outside the control, to 5 inside it, where the style
// draws its ring, changes by 3:1.
QString sidesWithoutRing(const QImage &before, const QImage &after) {
    constexpr int band = 8;
    const auto changedIn = [&](const QRect &strip) {
        return changedPixels(before, after, strip);
    };
    const int w = before.width();
    const int h = before.height();
    QStringList missing;
    if (changedIn({0, 0, w, band}) < w / 2)
        missing.append(QStringLiteral("top"));
    if (changedIn({0, h - band, w, band}) < w / 2)
        missing.append(QStringLiteral("bottom"));
    if (changedIn({0, 0, band, h}) < h / 2)
        missing.append(QStringLiteral("left"));
    if (changedIn({w - band, 0, band, h}) < h / 2)
        missing.append(QStringLiteral("right"));
    return missing.join(QStringLiteral(", "));
}

// A row of a test's table for each palette.
void paletteRows() {
    QTest::addColumn<int>("palette");
    for (int p = 0; p < int(std::size(palettes)); ++p)
        QTest::newRow(palettes[p].first) << p;
}

// Every visible cell's text and every header's of a table, in window coordinates.
void readTable(const QImage &image, const QTableView *view, const QWidget *window,
               QList<Reading> &readings) {
    const QAbstractItemModel *model = view->model();
    const QWidget *viewport = view->viewport();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            const QRect box = view->visualRect(index) & viewport->rect();
            if (text.isEmpty() || box.isEmpty())
                continue;
            const QRegion area = (viewport->visibleRegion() & box.adjusted(1, 1, -1, -1))
                                     .translated(viewport->mapTo(window, QPoint()));
            if (!area.isEmpty())
                readings.append(readText(image, area, view->objectName() + u' ' + text));
        }
    }
    const QHeaderView *header = view->horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        const QRect box(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                        header->height());
        const QRegion area = (header->visibleRegion() & box.adjusted(2, 2, -2, -2))
                                 .translated(header->mapTo(window, QPoint()));
        if (!area.isEmpty())
            readings.append(readText(image, area,
                                     view->objectName() + QStringLiteral(" header ") +
                                         model->headerData(section, Qt::Horizontal).toString()));
    }
}

// The text of each item that can be used, from its place in `widget`, shrunk by `inset` to
// leave out the item's frame.
template<typename Place>
void readItems(const QImage &image, const QWidget *widget, const QWidget *window,
               const QStringList &names, Place place, int inset, QList<Reading> &readings) {
    for (int item = 0; item < names.size(); ++item) {
        const QRect box = place(item).adjusted(inset, inset, -inset, -inset);
        const QRegion area =
            (widget->visibleRegion() & box)
                .translated(widget == window ? QPoint() : widget->mapTo(window, QPoint()));
        if (!names[item].isEmpty() && !area.isEmpty())
            readings.append(readText(image, area, widget->objectName() + u' ' + names[item]));
    }
}

// The entries of a menu bar or a menu that can be chosen.
void readActions(const QImage &image, const QWidget *widget, const QWidget *window,
                 QList<Reading> &readings) {
    QList<QAction *> actions;
    QStringList names;
    for (QAction *action : widget->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            actions.append(action);
            names.append(action->text());
        }
    }
    const auto geometry = [&](int item) {
        if (const auto *bar = qobject_cast<const QMenuBar *>(widget))
            return bar->actionGeometry(actions[item]);
        return static_cast<const QMenu *>(widget)->actionGeometry(actions[item]);
    };
    readItems(image, widget, window, names, geometry, 2, readings);
}

// The ready marker, the tables, the labels, the status bar's message, the menu bar, the tool
// bar's buttons, the tabs and the fields, as shown now.
QList<Reading> readTexts(QWidget *window) {
    const QImage image = window->grab().toImage();
    QList<Reading> readings;
    for (const QMenuBar *bar : window->findChildren<QMenuBar *>())
        readActions(image, bar, window, readings);
    for (const QToolButton *button : window->findChildren<QToolButton *>()) {
        if (button->isVisible() && button->isEnabled() && !button->text().isEmpty()) {
            readItems(
                image, button, window, {button->text()}, [button](int) { return button->rect(); },
                3, readings);
        }
    }
    for (const QTabBar *tabs : window->findChildren<QTabBar *>()) {
        QStringList names;
        for (int tab = 0; tab < tabs->count(); ++tab)
            names.append(tabs->tabText(tab));
        readItems(
            image, tabs, window, names, [tabs](int tab) { return tabs->tabRect(tab); }, 4,
            readings);
    }
    for (const QLineEdit *field : window->findChildren<QLineEdit *>()) {
        if (field->isVisible() && field->isEnabled() && !field->text().isEmpty()) {
            readItems(
                image, field, window, {field->text()}, [field](int) { return field->rect(); }, 2,
                readings);
        }
    }
    for (const QComboBox *box : window->findChildren<QComboBox *>()) {
        // What the box shows: its choice, or the placeholder that asks for one. The arrow's
        // part is left out.
        const QString shown = box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
        if (box->isVisible() && box->isEnabled() && !shown.isEmpty()) {
            readItems(
                image, box, window, {shown},
                [box](int) { return box->rect().adjusted(0, 0, -box->height(), 0); }, 3, readings);
        }
    }
    for (const QTableView *view : window->findChildren<QTableView *>()) {
        if (view->isVisible())
            readTable(image, view, window, readings);
    }
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty())
            continue;
        const QRegion area = label->visibleRegion().translated(label->mapTo(window, QPoint()));
        if (!area.isEmpty())
            readings.append(readText(image, area, label->objectName() + u' ' + label->text()));
    }
    const auto *status = window->findChild<QStatusBar *>();
    if (status && !status->currentMessage().isEmpty()) {
        // The message is drawn by the bar itself, from its left edge.
        const QRect box(0, 0, status->fontMetrics().horizontalAdvance(status->currentMessage()) + 8,
                        status->height());
        readings.append(readText(
            image, (status->visibleRegion() & box).translated(status->mapTo(window, QPoint())),
            QStringLiteral("status ") + status->currentMessage()));
    }
    return readings;
}

} // namespace

class TestLedgerContrast : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder;
    std::unique_ptr<QTemporaryDir> folder;
    QPalette saved;

    // A small campaign with one character ready to level up, its window shown at a size
    // where every table has room, in `palette`.
    std::unique_ptr<LedgerWindow> openWindow(const QPalette &palette) {
        const QString path = folder->filePath(QStringLiteral("campaign.brackenfold"));
        {
            ledger::Campaign campaign(path);
            campaign.add(QStringLiteral("Aria"), 5, 15400);
            campaign.add(QStringLiteral("Bren"), 5, 11400);
        }
        QApplication::setPalette(palette);
        auto window = std::make_unique<LedgerWindow>();
        if (!window->openCampaign(path))
            return nullptr;
        window->resize(1100, 720);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        // An award being composed, its preview shown.
        window->awardComposerWidget()->challengeRatingBox(0)->setCurrentText(QStringLiteral("1"));
        if (!QTest::qWaitFor([&window] { return !window->isBusy(); }))
            return nullptr;
        window->statusBar()->showMessage(QStringLiteral("Aria is ready for level 6"));
        // A chosen row, drawn in the highlight colours.
        window->partyTable()->selectRow(1);
        QCoreApplication::processEvents();
        return window;
    }

private Q_SLOTS:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        saved = QApplication::palette();
        // Unsmoothed text is drawn in its own colour only, which the readings rely on.
        QFont font = QApplication::font();
        font.setStyleStrategy(QFont::NoAntialias);
        QApplication::setFont(font);
    }
    void init() {
        failOnQtWarnings();
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
    }
    void cleanup() { QApplication::setPalette(saved); }

    void everyTextReads_data() { paletteRows(); }

    // Every text 4.5:1 against what it is drawn on, the ready marker among them.
    void everyTextReads() {
        QFETCH(int, palette);
        const auto window = openWindow(palettes[palette].second());
        QVERIFY(window);
        // A group with its Challenge Rating still to choose.
        window->awardComposerWidget()
            ->findChild<QPushButton *>(QStringLiteral("addGroupButton"))
            ->click();
        QCoreApplication::processEvents();
        const QList<Reading> texts = readTexts(window.get());
        bool markerRead = false;
        bool statusRead = false;
        for (const Reading &reading : texts) {
            markerRead |= reading.what == QStringLiteral("partyView ready for level 6");
            statusRead |= reading.what.startsWith(QStringLiteral("status "));
        }
        QVERIFY(markerRead);
        QVERIFY(statusRead);
        for (const char *read : {"partyView Bren", "ledgerMenuBar &Campaign", "Undo", "&Award",
                                 "qt_spinbox_lineedit 1", " choose"}) {
            QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                                 [read](const Reading &reading) {
                                     return reading.what.endsWith(QLatin1String(read));
                                 }),
                     read);
        }
        QVERIFY2(failures(texts, readableContrast).isEmpty(),
                 qPrintable(failures(texts, readableContrast)));
    }

    void menusRead_data() { paletteRows(); }

    // Each menu's entries, the one under the pointer among them, 4.5:1.
    void menusRead() {
        QFETCH(int, palette);
        const auto window = openWindow(palettes[palette].second());
        QVERIFY(window);
        const auto *bar = window->findChild<QMenuBar *>();
        QVERIFY(bar);
        int menus = 0;
        for (QAction *title : bar->actions()) {
            QMenu *menu = title->menu();
            if (!menu)
                continue;
            menu->popup(window->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            const QList<QAction *> actions = menu->actions();
            const auto chosen = std::find_if(actions.cbegin(), actions.cend(), [](QAction *action) {
                return action->isEnabled() && !action->isSeparator();
            });
            if (chosen != actions.cend())
                menu->setActiveAction(*chosen);
            QCoreApplication::processEvents();
            QList<Reading> texts;
            readActions(menu->grab().toImage(), menu, menu, texts);
            menu->hide();
            QVERIFY2(failures(texts, readableContrast).isEmpty(),
                     qPrintable(failures(texts, readableContrast)));
            menus += texts.isEmpty() ? 0 : 1;
        }
        QVERIFY(menus >= 3);

        // Each group's Challenge Rating list, its chosen entry among the others: the group
        // the window opened with and one added after.
        AwardComposer *composer = window->awardComposerWidget();
        composer->findChild<QPushButton *>(QStringLiteral("addGroupButton"))->click();
        QCOMPARE(composer->groupCount(), 2);
        composer->challengeRatingBox(1)->setCurrentText(QStringLiteral("2"));
        for (int group = 0; group < composer->groupCount(); ++group) {
            QComboBox *box = composer->challengeRatingBox(group);
            box->showPopup();
            QAbstractItemView *list = box->view();
            QVERIFY(QTest::qWaitForWindowExposed(list->window()));
            QCoreApplication::processEvents();
            const QImage image = list->viewport()->grab().toImage();
            QList<Reading> texts;
            for (const int row : {box->currentIndex(), box->currentIndex() + 1}) {
                const QRect place =
                    list->visualRect(list->model()->index(row, 0)).adjusted(2, 2, -2, -2);
                texts.append(
                    readText(image, QRegion(place & image.rect()),
                             QStringLiteral("group %1, Challenge Rating %2").arg(group).arg(row)));
            }
            box->hidePopup();
            QVERIFY2(failures(texts, readableContrast).isEmpty(),
                     qPrintable(failures(texts, readableContrast)));
        }
    }

    void previewShowsEveryColumnWhole_data() {
        QTest::addColumn<int>("palette");
        QTest::addColumn<int>("width");
        for (int p = 0; p < int(std::size(palettes)); ++p) {
            for (const int width : {1100, 900, 700})
                QTest::addRow("%s, the window %d wide", palettes[p].first, width) << p << width;
        }
    }

    // The preview's columns, "ready for level 6" the widest text of the last, each as wide as
    // its texts, and the last within the table's sight.
    void previewShowsEveryColumnWhole() {
        QFETCH(int, palette);
        QFETCH(int, width);
        const auto window = openWindow(palettes[palette].second());
        QVERIFY(window);
        window->resize(width, 720);
        QCoreApplication::processEvents();
        auto *preview = window->findChild<QTableView *>(QStringLiteral("previewTable"));
        QVERIFY(preview);
        QCOMPARE(preview->model()->index(0, 5).data().toString(), "ready for level 6");
        const QHeaderView *header = preview->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            const int needed =
                std::max(static_cast<const QAbstractItemView *>(preview)->sizeHintForColumn(column),
                         header->sectionSizeHint(column));
            QVERIFY2(header->sectionSize(column) >= needed,
                     qPrintable(QStringLiteral("column %1 is %2 wide, its texts need %3")
                                    .arg(column)
                                    .arg(header->sectionSize(column))
                                    .arg(needed)));
        }
        const int last = header->count() - 1;
        QVERIFY2(
            header->sectionViewportPosition(last) + header->sectionSize(last) <=
                preview->viewport()->width(),
            qPrintable(QStringLiteral("the last column ends at %1 of %2")
                           .arg(header->sectionViewportPosition(last) + header->sectionSize(last))
                           .arg(preview->viewport()->width())));
    }

    void partyShowsEveryColumnWhole_data() {
        QTest::addColumn<int>("palette");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("ready");
        for (int p = 0; p < int(std::size(palettes)); ++p) {
            // The window's own size, and what a 640×480 screen or a 1280×1024 one at 2× gives.
            for (const QSize size : {QSize(1100, 720), QSize(640, 480)})
                QTest::addRow("%s, the window %dx%d", palettes[p].first, size.width(),
                              size.height())
                    << p << size << true;
        }
        // No marker to make the Ready column wide: its header alone, narrower than a column's
        // default size, is what it takes, and a row chosen besides.
        QTest::addRow("nobody ready, a row chosen") << 0 << QSize(1100, 720) << false;
    }

    // The party's table gets its room before the composers: each column as wide as its texts,
    // the ready marker whole and in sight; those who have left as high as their rows, the
    // party with the rest.
    void partyShowsEveryColumnWhole() {
        QFETCH(int, palette);
        QFETCH(QSize, size);
        QFETCH(bool, ready);
        const auto window = openWindow(palettes[palette].second());
        QVERIFY(window);
        {
            ledger::Campaign campaign(folder->filePath(QStringLiteral("campaign.brackenfold")));
            campaign.add(QStringLiteral("Cara"), 3);
            campaign.leave(QStringLiteral("Cara"));
            if (!ready)
                campaign.levelUp(QStringLiteral("Aria"));
        }
        QTRY_COMPARE(window->departedModel()->rowCount(), 1);
        QTRY_COMPARE(window->partyModel()->index(0, PartyModel::Ready).data().toString().isEmpty(),
                     !ready);
        window->partyTable()->setFocus();
        window->partyTable()->selectRow(1);
        window->departedTable()->selectRow(0);
        window->resize(size);
        QCoreApplication::processEvents();
        const QTableView *party = window->partyTable();
        const QHeaderView *header = party->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            const int needed =
                std::max(static_cast<const QAbstractItemView *>(party)->sizeHintForColumn(column),
                         header->sectionSizeHint(column));
            QVERIFY2(header->sectionSize(column) >= needed,
                     qPrintable(QStringLiteral("column %1 is %2 wide, its texts need %3")
                                    .arg(column)
                                    .arg(header->sectionSize(column))
                                    .arg(needed)));
        }
        const int last = header->count() - 1;
        const int end = header->sectionViewportPosition(last) + header->sectionSize(last);
        QVERIFY2(end <= party->viewport()->width(),
                 qPrintable(QStringLiteral("the Ready column ends at %1 of %2")
                                .arg(end)
                                .arg(party->viewport()->width())));
        const QRect shown = QRect(party->mapTo(window.get(), QPoint()), party->size());
        QVERIFY2(window->rect().contains(shown), "the party's table goes past the window");

        const QTableView *departed = window->departedTable();
        const int rows = departed->verticalHeader()->length();
        QVERIFY(departed->isVisible());
        QVERIFY2(departed->viewport()->height() >= rows &&
                     departed->viewport()->height() <= rows + 2,
                 qPrintable(QStringLiteral("those who have left are %1 high for rows of %2")
                                .arg(departed->viewport()->height())
                                .arg(rows)));
        QVERIFY(party->height() > departed->height());
    }

    void readyMarkerIsNoSelection_data() { paletteRows(); }

    // The ready marker is drawn in a colour of its own, across the colour wheel from a
    // selected row's: it cannot be taken for one.
    void readyMarkerIsNoSelection() {
        QFETCH(int, palette);
        const auto window = openWindow(palettes[palette].second());
        QVERIFY(window);
        QTableView *party = window->partyTable();
        const QImage image = party->viewport()->grab().toImage();
        const PartyModel *model = window->partyModel();
        const QRect marker =
            party->visualRect(model->index(model->rowOf("Aria"), PartyModel::Ready));
        // Bren's row is the one chosen.
        const QRect selected =
            party->visualRect(model->index(model->rowOf("Bren"), PartyModel::Ready));
        const QColor markerColour =
            QColor::fromRgb(ground(image, QRegion(marker.adjusted(4, 4, -4, -4))));
        const QColor selectionColour =
            QColor::fromRgb(ground(image, QRegion(selected.adjusted(2, 2, -2, -2))));
        int apart = std::abs(markerColour.hsvHue() - selectionColour.hsvHue());
        apart = std::min(apart, 360 - apart);
        QVERIFY2(markerColour.hsvHue() >= 0 && apart >= 90,
                 qPrintable(QStringLiteral("the marker's %1 and the selection's %2")
                                .arg(markerColour.name(), selectionColour.name())));
    }

    void progressShows_data() { paletteRows(); }

    // The way to the next level shows as a bar under what is still needed: Aria's, ready,
    // filled right across; Bren's, a quarter of the way, a quarter filled.
    void progressShows() {
        QFETCH(int, palette);
        const auto window = openWindow(palettes[palette].second());
        QVERIFY(window);
        QTableView *party = window->partyTable();
        party->clearSelection();
        QCoreApplication::processEvents();
        const QImage image = party->viewport()->grab().toImage();
        const PartyModel *model = window->partyModel();
        // Pixels of the cell's lowest band that stand out 3:1 from the table.
        const auto filled = [&](const QString &name) {
            const QRect cell =
                party->visualRect(model->index(model->rowOf(name), PartyModel::StillNeeded));
            const QColor base = party->palette().color(QPalette::Base);
            int columns = 0;
            for (int x = cell.left(); x <= cell.right(); ++x) {
                for (int y = cell.bottom() - 5; y <= cell.bottom(); ++y) {
                    if (contrastRatio(QColor::fromRgb(image.pixel(x, y)), base) >=
                        distinctContrast) {
                        ++columns;
                        break;
                    }
                }
            }
            return double(columns) / cell.width();
        };
        // Aria has 15,400 XP of level 5's 10,000 to 15,000; Bren 11,400.
        QVERIFY2(filled("Aria") > 0.8, qPrintable(QString::number(filled("Aria"))));
        QVERIFY2(filled("Bren") > 0.15 && filled("Bren") < 0.45,
                 qPrintable(QString::number(filled("Bren"))));
    }

    void focusStandsOut_data() {
        QTest::addColumn<int>("palette");
        QTest::addColumn<QString>("control");
        for (int p = 0; p < int(std::size(palettes)); ++p) {
            for (const char *control :
                 {"partyView", "logView", "previewTable", "sharersList", "recordButton",
                  "addGroupButton", "noteEdit", "qt_tabwidget_tabbar", "the group's count",
                  "the group's Challenge Rating"})
                QTest::addRow("%s, %s", palettes[p].first, control) << p << control;
        }
    }

    // Reached from the keyboard, a control shows its focus by a change of 3:1 or more, as
    // large as a frame round half of it; in a table, round half its current cell.
    void focusStandsOut() {
        QFETCH(int, palette);
        QFETCH(QString, control);
        const auto window = openWindow(palettes[palette].second());
        QVERIFY(window);
        AwardComposer *composer = window->awardComposerWidget();
        QWidget *target = control == u"the group's count" ? composer->countBox(0)
                          : control == u"the group's Challenge Rating"
                              ? composer->challengeRatingBox(0)
                              : window->findChild<QWidget *>(control);
        QVERIFY(target);
        QVERIFY(target->isVisible());
        // A ring round a control shows its focus as well as a frame inside it.
        QRect area = target->rect().adjusted(-3, -3, 3, 3);
        QWidget *drawn = target;
        if (auto *view = qobject_cast<QAbstractItemView *>(target)) {
            view->setCurrentIndex(view->model()->index(0, 0));
            drawn = view->viewport();
            area = view->visualRect(view->currentIndex());
        }
        // A tab bar rings its current tab.
        if (auto *tabs = qobject_cast<QTabBar *>(target))
            area = tabs->tabRect(tabs->currentIndex()).adjusted(-3, -3, 3, 3);
        area.translate(drawn->mapTo(window.get(), QPoint()));
        auto *elsewhere = window->findChild<QWidget *>(
            control == u"noteEdit" ? QStringLiteral("partyView") : QStringLiteral("noteEdit"));
        QVERIFY(elsewhere);
        elsewhere->setFocus(Qt::TabFocusReason);
        // As a Tab press marks a window, so that its style shows where the focus is.
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        QCoreApplication::processEvents();
        const QImage before = window->grab().toImage().copy(area);
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        QCoreApplication::processEvents();
        const QImage after = window->grab().toImage().copy(area);
        const FocusReading reading = readFocus(before, after);
        QVERIFY2(reading.changed >= reading.needed,
                 qPrintable(QStringLiteral("%1 pixels change by 3:1, %2 needed")
                                .arg(reading.changed)
                                .arg(reading.needed)));
        // A ring, whole: none of its sides cut off by what the control sits in.
        if (drawn == target) {
            const QString missing = sidesWithoutRing(before, after);
            QVERIFY2(missing.isEmpty(), qPrintable(u"no ring on its "_qs + missing));
        }
    }
};

BRACKENFOLD_TEST_MAIN(TestLedgerContrast)
#include "tst_ledgercontrast.moc"
