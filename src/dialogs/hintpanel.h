#pragma once

#include <QFrame>

class QLabel;

// The "Hints" panel of a dialog: a heading with the information icon over the word-wrapped label
// in which the window shows the hint of the control under the cursor.
class TQvHintPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvHintPanel)

public:
    explicit TQvHintPanel(QWidget *parent);

    QLabel *LabelHint() const { return m_labelHint; }

private:
    QLabel *m_labelHint;
};
