#pragma once

#include <QPlainTextEdit>

// A multi-line text box whose lines can be read one at a time by index.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    // Line `index`, counted from 0; empty past the last line.
    QString Lines(int index) const;
    int lineCount() const;
};
