#pragma once

#include "windows/form.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class TQvInstancePort;

// The program's central window. At this stage it is the skinned, stay-on-top shell with its stored
// placement, the tray icon through which a hidden program is reached, and the message port through
// which a second start brings it forward.
class TORVA_FormMain final : public TQvForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TORVA_FormMain)

public:
    explicit TORVA_FormMain(TQvAppObj *appObj);
    ~TORVA_FormMain() override;

    bool IsSingleton() const override { return true; }
    bool StoresPlacement() const override { return true; }
    void InitDefaults() override;
    void InitOnce() override;
    qint64 WindowMessage(quint32 message, qint64 wParam, qint64 lParam) override;

    // Shows or hides the window through "Show Main Window", which stores the choice.
    void SetMainWindowVisible(bool visible);
    // What a double click on the tray icon and a second start of the program do.
    void BringForward();
    // Hides everything and ends the program; once.
    void ShutDown();

    // Where the window opens when no placement was stored: fully on the screen, this far from its
    // right edge and centred from top to bottom, so that it does not park at an edge by itself.
    static QPoint FirstPlacement(const QSize &window, const QRect &screen);

    QSystemTrayIcon *TrayIconMain() const { return m_trayIcon; }
    QMenu *PMTray() const { return m_trayMenu; }
    QAction *ActionShowMainWindow() const { return m_actionShowMainWindow; }
    QAction *ActionExitProgram() const { return m_actionExitProgram; }

protected:
    void LabelMinimizeClick() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowMainWindowToggled(bool visible);
    void StoreVisibility(bool visible);

    QSystemTrayIcon *m_trayIcon;
    QMenu *m_trayMenu;
    QAction *m_actionShowMainWindow;
    QAction *m_actionExitProgram;
    TQvInstancePort *m_instancePort;
    bool m_shuttingDown = false;
};
