#include "lists.h"

#include <QAbstractItemView>
#include <QComboBox>

void giveListsTheirBoxPalette(QWidget *root) {
    for (QComboBox *box : root->findChildren<QComboBox *>()) {
        // Set role by role, the highlight pair counts as the list's own, which the menu's
        // palette does not replace; inherited, it would.
        QPalette palette = box->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
                palette.setColor(group, role, palette.color(group, role));
        }
        box->view()->setPalette(palette);
    }
}
