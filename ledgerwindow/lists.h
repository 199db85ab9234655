#pragma once

class QWidget;

// The list that drops down from a combo box is drawn as a menu, in the application's palette
// for menus unless the list's own palette says otherwise. Given its box's palette, the list
// keeps a highlight that a window shaded to read; for each combo box in `root`, set again
// whenever that palette changes.
void giveListsTheirBoxPalette(QWidget *root);
