#include "tmemo.h"

#include <QTextBlock>

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent) {}

QString TMemo::Lines(int index) const {
    return document()->findBlockByNumber(index).text();
}

int TMemo::lineCount() const {
    return document()->blockCount();
}
