#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;

// A section heading of a dialog: a slim bar in a light accent gradient with a bold title and an
// optional icon in front of it.
class TQvHeaderBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvHeaderBar)

public:
    explicit TQvHeaderBar(const QString &title, QWidget *parent = nullptr, const QIcon &icon = {});

    QLabel *TitleLabel() const { return m_title; }

    static constexpr int BarHeight = 20;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
};
