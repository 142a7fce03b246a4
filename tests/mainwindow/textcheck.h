#pragma once

#include <QAbstractScrollArea>
#include <QLabel>
#include <QStringList>
#include <QStyle>

// Checks of the texts a window shows, shared by the tests of fitting texts and of the look's variants.
// The room a label's text takes inside the label, in the label's coordinates.
inline QRect TextRect(const QLabel *label)
{
    QSize needed = label->sizeHint();
    if (label->wordWrap())
        needed = QSize(label->width(), label->heightForWidth(label->width()));
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), needed, label->rect());
}

inline bool InScrollArea(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(w))
            return true;
    }
    return false;
}

// Every shown label of the window whose text is cut: by its own box, by a box it lies in, or by the
// text of another label drawn over it. A label cut with "…" must show its whole text in its tool tip.
inline QStringList CutTexts(QWidget *window)
{
    QStringList faults;
    QList<std::pair<const QLabel *, QRect>> texts;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty() || InScrollArea(label, window))
            continue;
        const QString name = label->objectName() + QStringLiteral(" \"") + label->text() + QLatin1Char('"');
        const QRect text = TextRect(label);
        if (!label->rect().contains(text))
            faults.append(name
                + QStringLiteral(" needs %1 x %2, has %3 x %4")
                      .arg(text.width())
                      .arg(text.height())
                      .arg(label->width())
                      .arg(label->height()));
        if (label->text().contains(QChar(0x2026)) && label->toolTip().isEmpty())
            faults.append(name + QStringLiteral(" is cut without its whole text in the tool tip"));
        QRect inWindow(label->mapTo(window, text.topLeft()), text.size());
        for (const QWidget *w = label->parentWidget(); w && w != window; w = w->parentWidget()) {
            const QRect box(w->mapTo(window, QPoint(0, 0)), w->size());
            if (!box.contains(inWindow))
                faults.append(name + QStringLiteral(" runs out of ") + w->objectName());
            inWindow &= box;
        }
        // Two texts may share their line spacing, not their letters.
        if (!label->wordWrap() && label->textFormat() != Qt::RichText) {
            const QFontMetrics metrics = label->fontMetrics();
            const QRect ink = metrics.tightBoundingRect(label->text());
            const int baseline = inWindow.top() + (inWindow.height() - metrics.height()) / 2 + metrics.ascent();
            inWindow = QRect(inWindow.left() + ink.left(), baseline + ink.top(), ink.width(), ink.height()) & inWindow;
        }
        texts.append({ label, inWindow });
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const auto &[a, ra] = texts[i];
            const auto &[b, rb] = texts[j];
            // A shadow repeats its label's text on purpose.
            if (a->text() != b->text() && ra.intersects(rb))
                faults.append(a->objectName() + QStringLiteral(" runs into ") + b->objectName());
        }
    }
    return faults;
}
