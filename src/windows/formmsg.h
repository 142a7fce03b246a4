#pragma once

#include "windows/form.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QButtonGroup;
class QGroupBox;
class QKeyEvent;
class TQvFormManager;

// The program's message dialog, which stands in for the system message box everywhere: a skinned,
// top-most window with a caption, a wrapped message, optional radio options, one of six button sets
// and a standard message icon. It lives for one question only (Execute).
class TFormMsg final : public TQvForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormMsg)

public:
    explicit TFormMsg(TQvAppObj *appObj);
    ~TFormMsg() override;

    // Asks one question: builds the dialog, beeps, shows it modally and frees it again, also when
    // something fails. An empty caption means the text of S002. When options is not null its lines are
    // offered as radio options (the first one selected) and, whatever button closed the dialog, the
    // list is replaced by one line: the chosen index, "-1" when there was nothing to choose.
    // Returns the result of the button that closed the dialog (QvDialog::IdOk .. IdNo).
    static int Execute(TQvAppObj *app, const QString &msg, quint32 buttons, int icon, const QString &caption,
        int defaultButton, QStringList *options);

    // Fills in the caption, message, options, button set, default button and icon, then sizes the
    // dialog to its content and centres it on the screen. Button sets other than 0..5 use set 0; a
    // default position the set has no button for selects its first button.
    void Setup(const QString &msg, quint32 buttons, int icon, const QString &caption, int defaultButton,
        const QStringList *options);

    bool IsSizeable() const override;
    void InitDefaults() override;
    void PrepareLayout() override;

    QFrame *PanelMsg() const { return m_panelMsg; }
    QLabel *LabelMsg() const { return m_labelMsg; }
    QGroupBox *RadioGroupOptions() const { return m_radioGroupOptions; }
    // The panel of the chosen button set and the buttons on it, left to right.
    QFrame *ButtonPanel() const;
    QList<QPushButton *> Buttons() const;
    // The button that gets the default mark and the focus at the first show.
    QPushButton *DefaultButton() const { return m_defaultButton; }
    // The index of the checked radio option; -1 when none is.
    int SelectedOption() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct ButtonSet
    {
        QFrame *panel = nullptr;
        QList<QPushButton *> buttons;
        // Pressed by Escape; null when the set has no cancel button.
        QPushButton *cancel = nullptr;
    };

    void BuildDesign();
    void SetOptions(const QStringList &lines);
    void SetIcon(int icon);

    QFrame *m_panelMsg = nullptr;
    QLabel *m_labelMsg = nullptr;
    QGroupBox *m_radioGroupOptions = nullptr;
    QButtonGroup *m_optionButtons = nullptr;
    std::array<ButtonSet, 6> m_buttonSets;
    int m_buttonSet = 0;
    QPushButton *m_defaultButton = nullptr;
};

// Makes the window manager show TFormMsg for every message dialog of the program.
void InstallMessageDialog(TQvFormManager &manager);
