#pragma once

#include "dialogs/dialogform.h"

#include <QVariantList>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TQvColorBox;
class TQvOptions;

// The preferences dialog: the settings that have a user interface, on a "General" and a "Colors"
// page. The controls hold pending values; only Apply and OK write them into the application's
// settings, save the options file and tell every window. Default and Restore only fill the controls.
// A setting that cannot take effect (a missing or non-WAV alarm file, an autostart entry that cannot
// be written, an options file that cannot be saved) is reported inside the dialog; nothing else is lost.
class TFormOptions final : public TQvDialogForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormOptions)

public:
    explicit TFormOptions(TQvAppObj *appObj);
    ~TFormOptions() override;

    // What is wrong with an alarm file, if anything.
    enum class AlarmFileState { Usable, Missing, NotWav };
    static AlarmFileState CheckAlarmFile(const QString &path);
    // The height of the new-height preview: pending / stored x current, rounded half to even.
    static int PreviewHeight(int pending, int stored, int currentHeight);

    // Asks for an alarm file, starting at the current one; an empty result keeps the current file.
    // The file dialog by default; tests put in their own.
    using AlarmFileChooser = std::function<QString(const QString &current)>;
    void SetAlarmFileChooser(AlarmFileChooser chooser) { m_chooseAlarmFile = std::move(chooser); }

    void InitDefaults() override;
    void PrepareLayout() override;

    // Fills every control from the settings of the referenced options object.
    void LoadControls();
    // Writes every control into the application's settings; returns what could not be applied.
    void StoreControls();
    // Every window takes the new settings.
    void ApplySettings();

    // The buttons' actions.
    void BitBtnDefaultClick();
    void BitBtnRestoreClick();
    // False when something could not be applied; the dialog then says what.
    bool BitBtnApplyClick();
    void BitBtnOKClick();
    void BitBtnCloseClick();
    void SBBrowseForAlarmFileClick();

    QTabWidget *PageControlSettings() const { return m_pageControl; }
    QLineEdit *EditAlarmFile() const { return m_editAlarmFile; }
    QToolButton *BrowseForAlarmFile() const { return m_browseAlarmFile; }
    QLabel *LabelAlarmProblem() const { return m_labelAlarmProblem; }
    QComboBox *ComboBoxNewNoteOption() const { return m_comboNewNote; }
    QSpinBox *UpDownSnooze() const { return m_upDownSnooze; }
    QComboBox *ComboBoxUnitSnooze() const { return m_comboUnitSnooze; }
    QSpinBox *UpDownHeight() const { return m_upDownHeight; }
    QFrame *PanelCurrentHeight() const { return m_panelCurrentHeight; }
    QFrame *PanelNewHeight() const { return m_panelNewHeight; }
    QCheckBox *CheckBoxAutoStart() const { return m_checkAutoStart; }
    QLabel *LabelApplyProblem() const { return m_labelApplyProblem; }
    TQvColorBox *ColorBoxDLHighlight() const { return m_colorDLHighlight; }
    QComboBox *ComboBoxColorScheme() const { return m_comboColorScheme; }
    TQvColorBox *ColorBoxDL() const { return m_colorDL; }
    TQvColorBox *ColorBoxHLBack() const { return m_colorHLBack; }
    TQvColorBox *ColorBoxHLFore() const { return m_colorHLFore; }
    QLabel *LabelDLHLCap() const { return m_labelDLHLCap; }
    QLabel *LabelDLHLText() const { return m_labelDLHLText; }
    QLabel *LabelDeadline() const { return m_labelDeadline; }
    QFrame *PanelCaption() const { return m_panelCaption; }
    QLabel *LabelHLText() const { return m_labelHLText; }
    QLabel *LabelHint() const { return m_labelHint; }
    QPushButton *BitBtnDefault() const { return m_btnDefault; }
    QPushButton *BitBtnRestore() const { return m_btnRestore; }
    QPushButton *BitBtnApply() const { return m_btnApply; }
    QPushButton *BitBtnOK() const { return m_btnOK; }
    QPushButton *BitBtnClose() const { return m_btnClose; }

private:
    void BuildDesign();
    QWidget *BuildGeneralPage();
    QWidget *BuildColorsPage();
    // Fills the controls from a scratch options object that the filler prepares.
    void LoadControlsFromScratch(const std::function<void(TQvOptions &)> &fill);
    void UpDownHeightChangingEx(int value);
    void ShowAlarmFileState();
    void ShowApplyProblem(const QString &problem);
    void ApplyColorPreviews();

    TQvOptions *m_options = nullptr;
    TQvOptions *m_referenced = nullptr;
    bool m_loading = false;
    AlarmFileChooser m_chooseAlarmFile;

    QTabWidget *m_pageControl = nullptr;
    QLineEdit *m_editAlarmFile = nullptr;
    QToolButton *m_browseAlarmFile = nullptr;
    QLabel *m_labelAlarmProblem = nullptr;
    QComboBox *m_comboNewNote = nullptr;
    QSpinBox *m_upDownSnooze = nullptr;
    QComboBox *m_comboUnitSnooze = nullptr;
    QSpinBox *m_upDownHeight = nullptr;
    QFrame *m_panelCurrentHeight = nullptr;
    QFrame *m_panelNewHeight = nullptr;
    QCheckBox *m_checkAutoStart = nullptr;
    QLabel *m_labelApplyProblem = nullptr;
    TQvColorBox *m_colorDLHighlight = nullptr;
    QComboBox *m_comboColorScheme = nullptr;
    TQvColorBox *m_colorDL = nullptr;
    TQvColorBox *m_colorHLBack = nullptr;
    TQvColorBox *m_colorHLFore = nullptr;
    QLabel *m_labelDLHLCap = nullptr;
    QLabel *m_labelDLHLText = nullptr;
    QLabel *m_labelDeadline = nullptr;
    QFrame *m_panelCaption = nullptr;
    QLabel *m_labelHLText = nullptr;
    QLabel *m_labelHint = nullptr;
    QPushButton *m_btnDefault = nullptr;
    QPushButton *m_btnRestore = nullptr;
    QPushButton *m_btnApply = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnClose = nullptr;
};
