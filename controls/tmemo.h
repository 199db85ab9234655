#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

// A multi-line text box whose lines can be read one at a time by index. It keeps its lines
// itself and builds the text box that shows them only when it is first shown: a memo that
// only holds data costs no editor, document or scroll bars.
class TMemo : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString plainText READ toPlainText WRITE setPlainText)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(Qt::ScrollBarPolicy verticalScrollBarPolicy READ verticalScrollBarPolicy WRITE
                   setVerticalScrollBarPolicy)

public:
    explicit TMemo(QWidget *parent = nullptr);

    // Line `index`, counted from 0; empty past the last line.
    QString Lines(int index) const;
    int lineCount() const;

    QString toPlainText() const;
    void setPlainText(const QString &text);
    bool isReadOnly() const { return readOnly; }
    void setReadOnly(bool readOnly);
    Qt::ScrollBarPolicy verticalScrollBarPolicy() const { return scrollBarPolicy; }
    void setVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy);

    // The text box, once the memo has been shown; null before.
    QPlainTextEdit *editor() const { return editor_; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList lines;
    bool readOnly = false;
    Qt::ScrollBarPolicy scrollBarPolicy = Qt::ScrollBarAsNeeded;
    QPlainTextEdit *editor_ = nullptr;
};
