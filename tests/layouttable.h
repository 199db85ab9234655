#pragma once

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

// The award table exactly as the window's stored layout carries it: the text of the
// hidden memo in the .ui file, so the tests check the one copy the program loads.
inline QStringList awardTableFromLayout() {
    QFile file(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/mainwindow/unit1.ui"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    bool inMemo = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"widget")
            inMemo = xml.attributes().value(QLatin1String("name")) == u"Memo1";
        else if (inMemo && xml.name() == u"property" &&
                 xml.attributes().value(QLatin1String("name")) == u"plainText") {
            if (!xml.readNextStartElement())
                return {};
            return xml.readElementText().split(u'\n');
        }
    }
    return {};
}
