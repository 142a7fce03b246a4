#pragma once

#include "persistence/property.h"

#include <QComboBox>

// A drop-down list of colours with swatches and readable names: a custom colour entry (which opens
// the colour dialog), the standard, extended and system colours. A colour that is not in the list
// shows as a custom item of its own.
class TQvColorBox final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvColorBox)

public:
    explicit TQvColorBox(QWidget *parent = nullptr);

    TColor Selected() const;
    // Selects the colour's entry, adding a custom one when the list has none; does not emit SelectedChanged.
    void SetSelected(TColor color);

    // "Money Green" for clMoneyGreen.
    static QString PrettyName(const QString &ident);

Q_SIGNALS:
    // The user chose another colour.
    void SelectedChanged(TColor color);

private:
    void Chosen(int index);
    void PickCustom();
    int IndexOfColor(TColor color) const;
    void SetCustomItem(TColor color);
    QIcon Swatch(TColor color) const;

    int m_lastIndex = -1;
};
