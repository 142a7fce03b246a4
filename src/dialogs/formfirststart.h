#pragma once

#include "dialogs/dialogform.h"

class QLabel;
class QStackedWidget;

// The getting-started tour: eight pages about the program's windows and ideas, moved through with
// Previous and Next, with a list of contents at the left that marks the page shown. It changes nothing.
class TFormFirstStart final : public TQvDialogForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormFirstStart)

public:
    explicit TFormFirstStart(TQvAppObj *appObj);
    ~TFormFirstStart() override;

    void BitBtnNextClick();
    void BitBtnPrevClick();
    // Previous and Next as the page allows, and the contents label of the page marked.
    void UpdateNavigation();

    QStackedWidget *PageControlWelcome() const { return m_pages; }
    // "Contents" first, then one label per page.
    QList<QLabel *> ContentsLabels() const { return m_contents; }
    QPushButton *BitBtnPrev() const { return m_btnPrev; }
    QPushButton *BitBtnNext() const { return m_btnNext; }
    QPushButton *BitBtnClose() const { return m_btnClose; }

private:
    void BuildDesign();
    void BuildPages();

    QStackedWidget *m_pages = nullptr;
    QList<QLabel *> m_contents;
    QPushButton *m_btnPrev = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnClose = nullptr;
};
