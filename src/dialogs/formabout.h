#pragma once

#include "dialogs/dialogform.h"

#include <QColor>

class QLabel;
class QPlainTextEdit;
class QTimer;
class TQvLinkButton;

// The about window: product, version and rights, links to the project's pages, and a slow animation
// that fades the names of the projects Orvella is built on in and out, one after the other.
class TFormAbout final : public TQvDialogForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormAbout)

public:
    explicit TFormAbout(TQvAppObj *appObj);
    ~TFormAbout() override;

    // The colour of the fading name at level 0 (text) .. 36 (background): each channel
    // text + (background - text) x level / 36, rounded half to even.
    static QColor ThanksColor(const QColor &background, const QColor &text, int level);

    void AfterShow() override;
    // One animation step.
    void TimerThanksTimer();

    int Level() const { return m_level; }
    int Step() const { return m_step; }
    int Index() const { return m_index; }

    QLabel *LabelCap2() const { return m_labelCap2; }
    QLabel *LabelSpecialThanks() const { return m_labelSpecialThanks; }
    QLabel *LabelVersion() const { return m_labelVersion; }
    QTimer *TimerThanks() const { return m_timerThanks; }
    QPlainTextEdit *MemoThanks1() const { return m_memoThanks1; }
    QPlainTextEdit *MemoThanks2() const { return m_memoThanks2; }
    TQvLinkButton *SBTbHome() const { return m_sbTbHome; }
    TQvLinkButton *SBOVHome() const { return m_sbOvHome; }
    QPushButton *BitBtnClose() const { return m_btnClose; }

    static constexpr int MaxLevel = 36;

private:
    void BuildDesign();

    int m_level = 0;
    int m_step = 0;
    int m_index = -1;

    QLabel *m_labelVersion = nullptr;
    QLabel *m_labelCap2 = nullptr;
    QLabel *m_labelSpecialThanks = nullptr;
    QLabel *m_labelThanks = nullptr;
    QPlainTextEdit *m_memoThanks1 = nullptr;
    QPlainTextEdit *m_memoThanks2 = nullptr;
    QTimer *m_timerThanks = nullptr;
    TQvLinkButton *m_sbTbHome = nullptr;
    TQvLinkButton *m_sbOvHome = nullptr;
    QPushButton *m_btnClose = nullptr;
};
