/*
 * Holds a memo's text as a list of lines and mirrors it into a QPlainTextEdit that is created on
 * the first show. Until then each setter only stores its value in a field; showEvent copies all of
 * them into the new editor, and afterwards each setter updates both. Once the editor exists,
 * toPlainText reads the editor, while Lines and lineCount always read the stored list.
 */
#include "tmemo.h"

#include <QPlainTextEdit>
#include <QResizeEvent>

TMemo::TMemo(QWidget *parent)
    : QWidget(parent) {
    // Typing goes to the text box, once there is one.
    setFocusPolicy(Qt::StrongFocus);
}

QString TMemo::Lines(int index) const {
    return lines.value(index);
}

int TMemo::lineCount() const {
    return int(lines.size());
}

QString TMemo::toPlainText() const {
    return editor_ ? editor_->toPlainText() : lines.join(u'\n');
}

void TMemo::setPlainText(const QString &text) {
    // Splitting keeps empty pieces: "a\n\nb" gives three lines, and an empty text gives one empty
    // line.
    lines = text.split(u'\n');
    if (editor_)
        editor_->setPlainText(text);
}

void TMemo::setReadOnly(bool readOnly) {
    this->readOnly = readOnly;
    if (editor_)
        editor_->setReadOnly(readOnly);
}

void TMemo::setVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy) {
    scrollBarPolicy = policy;
    if (editor_)
        editor_->setVerticalScrollBarPolicy(policy);
}

void TMemo::showEvent(QShowEvent *event) {
    if (!editor_) {
        editor_ = new QPlainTextEdit(this);
        editor_->setGeometry(rect());
        editor_->setReadOnly(readOnly);
        editor_->setVerticalScrollBarPolicy(scrollBarPolicy);
        editor_->setPlainText(lines.join(u'\n'));
        editor_->setAccessibleName(accessibleName());
        // Focus given to the memo passes on to the editor, so Tab and clicks land in the text.
        setFocusProxy(editor_);
        editor_->show();
    }
    QWidget::showEvent(event);
}

void TMemo::resizeEvent(QResizeEvent *event) {
    // Keeps the editor filling the memo; before the first show there is nothing to resize.
    if (editor_)
        editor_->resize(event->size());
    QWidget::resizeEvent(event);
}
