/*
 * Fills a combo box with a custom entry, followed by swatches of named colours. Each colour item
 * carries its colour as an int in its item data. SetSelected finds the item for a colour, or adds
 * or reuses a custom item at index 1, with signals blocked. User activation goes through Chosen,
 * which either records the index or opens the colour dialog through PickCustom. m_lastIndex
 * remembers the last real colour, so a cancelled dialog can restore the selection.
 */
#include "dialogs/colorbox.h"

#include "dialogs/systemdialog.h"
#include "persistence/colors.h"
#include "windows/guicolors.h"
#include "windows/look.h"

#include <QColorDialog>
#include <QPainter>
#include <QSignalBlocker>

namespace {

// Index of the "Custom..." entry; it has no item data, which IndexOfColor and Selected rely on to
// skip it.
constexpr int CustomEntry = 0;
const QString CustomCaption = QStringLiteral("Custom...");
constexpr QSize SwatchSize(16, 12);

// Standard, extended and system colours, in the order the list shows them.
const QStringList &ListedColors()
{
    static const QStringList idents = {
        QStringLiteral("clBlack"),
        QStringLiteral("clMaroon"),
        QStringLiteral("clGreen"),
        QStringLiteral("clOlive"),
        QStringLiteral("clNavy"),
        QStringLiteral("clPurple"),
        QStringLiteral("clTeal"),
        QStringLiteral("clGray"),
        QStringLiteral("clSilver"),
        QStringLiteral("clRed"),
        QStringLiteral("clLime"),
        QStringLiteral("clYellow"),
        QStringLiteral("clBlue"),
        QStringLiteral("clFuchsia"),
        QStringLiteral("clAqua"),
        QStringLiteral("clWhite"),
        QStringLiteral("clMoneyGreen"),
        QStringLiteral("clSkyBlue"),
        QStringLiteral("clCream"),
        QStringLiteral("clMedGray"),
        QStringLiteral("clActiveBorder"),
        QStringLiteral("clActiveCaption"),
        QStringLiteral("clAppWorkSpace"),
        QStringLiteral("clBackground"),
        QStringLiteral("clBtnFace"),
        QStringLiteral("clBtnHighlight"),
        QStringLiteral("clBtnShadow"),
        QStringLiteral("clBtnText"),
        QStringLiteral("clCaptionText"),
        QStringLiteral("clGradientActiveCaption"),
        QStringLiteral("clGradientInactiveCaption"),
        QStringLiteral("clGrayText"),
        QStringLiteral("clHighlight"),
        QStringLiteral("clHighlightText"),
        QStringLiteral("clHotLight"),
        QStringLiteral("clInactiveBorder"),
        QStringLiteral("clInactiveCaption"),
        QStringLiteral("clInactiveCaptionText"),
        QStringLiteral("clInfoBk"),
        QStringLiteral("clInfoText"),
        QStringLiteral("clMenu"),
        QStringLiteral("clMenuBar"),
        QStringLiteral("clMenuHighlight"),
        QStringLiteral("clMenuText"),
        QStringLiteral("clScrollBar"),
        QStringLiteral("cl3DDkShadow"),
        QStringLiteral("cl3DLight"),
        QStringLiteral("clWindow"),
        QStringLiteral("clWindowFrame"),
        QStringLiteral("clWindowText"),
    };
    return idents;
}

}

TQvColorBox::TQvColorBox(QWidget *parent)
    : QComboBox(parent)
{
    setIconSize(SwatchSize);
    setMaxVisibleItems(16);
    // The longest system colour name would make the box wider than the dialogs have room for.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    addItem(CustomCaption);
    for (const QString &ident : ListedColors()) {
        // The identifier is looked up and dereferenced without a check, so every entry of
        // ListedColors must resolve to a colour.
        const TColor color = *QvColors::IdentToColor(ident);
        addItem(Swatch(color), PrettyName(ident), QVariant::fromValue(int(color)));
    }
    // Starts on black, which is listed and so needs no custom item.
    SetSelected(QvColors::clBlack);
    // activated fires only for user choices, not for setCurrentIndex, so selections made in code
    // never reach Chosen.
    connect(this, &QComboBox::activated, this, &TQvColorBox::Chosen);
}

QString TQvColorBox::PrettyName(const QString &ident)
{
    // Example: clMoneyGreen becomes MoneyGreen and then "Money Green"; cl3DLight gives "3D Light",
    // because 'L' follows the capital 'D' and precedes a lower-case letter. An identifier without
    // the cl prefix is kept whole.
    const QString name = ident.startsWith(QLatin1StringView("cl")) ? ident.mid(2) : ident;
    QString pretty;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A capital after a lower-case letter starts a word: "BtnFace" reads "Btn Face".
        const bool afterLower = i > 0 && c.isUpper() && name[i - 1].isLower();
        // The last capital of a run starts the next word: "3DDkShadow" reads "3D Dk Shadow".
        const bool endsRun
            = i > 0 && c.isUpper() && name[i - 1].isUpper() && i + 1 < name.size() && name[i + 1].isLower();
        if (afterLower || endsRun)
            pretty += QLatin1Char(' ');
        pretty += c;
    }
    return pretty;
}

TColor TQvColorBox::Selected() const
{
    const QVariant data = currentData();
    // The custom entry has no data and no selection gives none either, so both read as black.
    return data.isValid() ? TColor(data.toInt()) : QvColors::clBlack;
}

void TQvColorBox::SetSelected(TColor color)
{
    // Blocked so that changing the index emits nothing; callers emit SelectedChanged themselves
    // when the user caused the change.
    const QSignalBlocker block(this);
    int index = IndexOfColor(color);
    if (index < 0) {
        // After SetCustomItem the colour is in the list, so the second search finds it.
        SetCustomItem(color);
        index = IndexOfColor(color);
    }
    setCurrentIndex(index);
    m_lastIndex = index;
}

int TQvColorBox::IndexOfColor(TColor color) const
{
    // Returns the first match; the custom entry has no data and is skipped.
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i);
        if (data.isValid() && TColor(data.toInt()) == color)
            return i;
    }
    return -1;
}

void TQvColorBox::SetCustomItem(TColor color)
{
    // The custom item is named by the colour as upper-case hex, e.g. pure red shows as #FF0000.
    const QString name = QvGuiColors::ToQColor(color).name().toUpper();
    // Index 1 counts as a custom item only when its colour's identifier is not in ListedColors;
    // otherwise it is the first listed colour, and a new item must be inserted before it.
    const bool hasCustom = count() > CustomEntry + 1 && itemData(CustomEntry + 1).isValid()
        && !ListedColors().contains(QvColors::ColorToIdent(TColor(itemData(CustomEntry + 1).toInt())));
    // Reusing the existing item keeps at most one custom item, and another unlisted colour
    // overwrites it.
    if (hasCustom) {
        setItemIcon(CustomEntry + 1, Swatch(color));
        setItemText(CustomEntry + 1, name);
        setItemData(CustomEntry + 1, QVariant::fromValue(int(color)));
    } else {
        insertItem(CustomEntry + 1, Swatch(color), name, QVariant::fromValue(int(color)));
    }
}

void TQvColorBox::Chosen(int index)
{
    // The custom entry is never stored in m_lastIndex, so a cancelled dialog can return to the
    // previous colour.
    if (index == CustomEntry) {
        PickCustom();
        return;
    }
    m_lastIndex = index;
    Q_EMIT SelectedChanged(Selected());
}

void TQvColorBox::PickCustom()
{
    // The dialog opens on the last chosen colour, or black when none was recorded.
    const TColor before = m_lastIndex >= 0 ? TColor(itemData(m_lastIndex).toInt()) : QvColors::clBlack;
    QColor picked;
    QvSystemDialog::Run(this, [this, before, &picked] {
        QColorDialog dialog(QvGuiColors::ToQColor(before), this);
        if (QvSystemDialog::Exec(dialog) == QDialog::Accepted)
            picked = dialog.selectedColor();
    });
    // picked stays invalid unless the dialog was accepted.
    if (!picked.isValid()) {
        const QSignalBlocker block(this);
        // Cancelled: the box moves from the custom entry back to the last real colour, without
        // signals.
        setCurrentIndex(m_lastIndex);
        return;
    }
    // A picked colour that is listed selects that entry; otherwise it becomes the custom item.
    SetSelected(QvGuiColors::FromQColor(picked));
    Q_EMIT SelectedChanged(Selected());
}

QIcon TQvColorBox::Swatch(TColor color) const
{
    // Drawn at twice the size, so the swatch stays sharp on screens at 200 %.
    constexpr qreal Scale = 2.0;
    QPixmap picture(SwatchSize * Scale);
    picture.setDevicePixelRatio(Scale);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    // Inset by half a pixel, so the 1-pixel outline centred on the rectangle's edge stays inside
    // the pixmap.
    const QRectF box(0.5, 0.5, SwatchSize.width() - 1.0, SwatchSize.height() - 1.0);
    p.fillRect(box, QvGuiColors::ToQColor(color));
    p.setPen(QPen(QvLook::SecondaryText, 1.0));
    p.drawRect(box);
    return QIcon(picture);
}
