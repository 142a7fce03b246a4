/*
 * Builds the hint panel: a plain box frame in the divider colour, a header bar with the
 * information icon, and below it a word-wrapped label that takes the remaining height.
 */
#include "dialogs/hintpanel.h"

#include "dialogs/dialogicons.h"
#include "dialogs/dialogstyle.h"
#include "dialogs/headerbar.h"

#include <QLabel>
#include <QVBoxLayout>

TQvHintPanel::TQvHintPanel(QWidget *parent)
    : QFrame(parent)
    , m_labelHint(new QLabel(this))
{
    setObjectName(QStringLiteral("PanelHint"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette border = palette();
    // A plain frame draws its lines in the WindowText colour, so setting that role colours the
    // border.
    border.setColor(QPalette::WindowText, QvDialogStyle::Divider);
    setPalette(border);
    auto *column = new QVBoxLayout(this);
    // The one-pixel margins keep the children inside the frame line.
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(
        new TQvHeaderBar(QStringLiteral("Hints"), this, QvDialogIcons::Icon(QvDialogIcons::Kind::Information)));
    m_labelHint->setObjectName(QStringLiteral("LabelHint"));
    m_labelHint->setWordWrap(true);
    m_labelHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labelHint->setContentsMargins(5, 3, 5, 3);
    QvDialogStyle::ApplyBody(m_labelHint);
    // Stretch 1 gives the label all the height the header bar does not use.
    column->addWidget(m_labelHint, 1);
}
