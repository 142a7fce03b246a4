#pragma once

#include "windows/form.h"

#include <array>

class QLabel;
class QPushButton;
struct TQvImportResult;

// Reports what the last import did: eight counts of notes and categories found, added, renumbered
// and skipped. A fixed, top-most window in the middle of the screen, closed by its one button.
class TFormImportResult final : public TQvForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormImportResult)

public:
    explicit TFormImportResult(TQvAppObj *appObj);
    ~TFormImportResult() override;

    bool IsSizeable() const override { return false; }
    void InitDefaults() override;
    void PrepareLayout() override;

    // Writes the eight counts (LabelV1 .. LabelV8) from the importer's counters.
    void SetCounts(const TQvImportResult &result);

    // The count label n (1..8) and the text label in front of it.
    QLabel *LabelV(int n) const { return m_values.at(size_t(n - 1)); }
    QLabel *LabelCaptionOf(int n) const { return m_captions.at(size_t(n - 1)); }
    QLabel *LabelExplain() const { return m_labelExplain; }
    QPushButton *ButtonClose() const { return m_buttonClose; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildDesign();
    void FitWidth();

    std::array<QLabel *, 8> m_captions {};
    std::array<QLabel *, 8> m_values {};
    QLabel *m_labelExplain = nullptr;
    QPushButton *m_buttonClose = nullptr;
    bool m_iconSet = false;
};
