#pragma once

#include <QToolButton>

// A flat link: blue text with a hand cursor, underlined under the mouse. The hint (tool tip) holds
// the address it opens with the desktop's browser or mail program.
class TQvLinkButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvLinkButton)

public:
    TQvLinkButton(const QString &caption, const QString &address, QWidget *parent = nullptr);

    void LinkClick();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void SetUnderlined(bool underlined);
};
