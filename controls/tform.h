#pragma once

#include <QWidget>

// A top-level window built from a stored layout, whose creation handler runs once
// the layout and its event bindings are in place.
class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(BorderStyle borderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(BorderIcons borderIcons READ borderIcons WRITE setBorderIcons)
    Q_PROPERTY(Position position READ position WRITE setPosition)
    Q_PROPERTY(int fontPixelSize READ fontPixelSize WRITE setFontPixelSize)

public:
    enum BorderStyle { bsSizeable, bsSingle };
    Q_ENUM(BorderStyle)
    enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
    Q_DECLARE_FLAGS(BorderIcons, BorderIcon)
    Q_FLAG(BorderIcons)
    enum Position { poDesigned, poScreenCenter };
    Q_ENUM(Position)

    explicit TForm(QWidget *parent = nullptr);

    BorderStyle borderStyle() const { return style_; }
    void setBorderStyle(BorderStyle style);
    BorderIcons borderIcons() const { return icons; }
    void setBorderIcons(BorderIcons icons);
    Position position() const { return position_; }
    void setPosition(Position position);
    int fontPixelSize() const { return font().pixelSize(); }
    void setFontPixelSize(int pixels);

    void setVisible(bool visible) override;

    // Sets the width of the client area, whatever frame the window manager draws around it;
    // the window keeps its place and its height.
    void SetClientWidth(int width);

Q_SIGNALS:
    void OnCreate();

protected:
    // Builds the stored layout and binds its events, each wrapped so that an exception
    // escaping its handler is reported; called once, before OnCreate.
    virtual void buildLayout() = 0;

    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TApplication;
    void createFromLayout();
    void applyWindowFlags();
    void fixSize(QSize clientSize);
    void placeOnPrimaryScreen();

    BorderStyle style_ = bsSizeable;
    BorderIcons icons = BorderIcons(biSystemMenu | biMinimize | biMaximize);
    Position position_ = poDesigned;
    bool shownBefore = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TForm::BorderIcons)
