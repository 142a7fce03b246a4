#pragma once

#include "windows/form.h"

class QLabel;

// The busy window that import and export show while they work.
class TFormWorking final : public TQvForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormWorking)

public:
    explicit TFormWorking(TQvAppObj *appObj);
    ~TFormWorking() override;

    void InitDefaults() override;
    void PrepareLayout() override;
    bool IsSizeable() const override { return false; }

    // The visible title, for example the text of S021 (import) or S022 (export).
    void SetTitle(const QString &title);
    QLabel *LabelWorking() const { return m_labelWorking; }

private:
    QWidget *m_panelOverride;
    QLabel *m_imageBackground;
    QLabel *m_imageWorking;
    QLabel *m_labelWorking;
    QLabel *m_labelWorkingHint;
};
