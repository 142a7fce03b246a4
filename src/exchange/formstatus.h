#pragma once

#include "persistence/component.h"
#include "persistence/property.h"

// The placement of one window (size, position, priority, auto-hide) as it travels in library files
// and as it is appended to the placement store.
class TQvFormStatus final : public TQvComponent, public TQvPersistent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvFormStatus)

public:
    explicit TQvFormStatus(QObject *owner = nullptr);

    QString ClassName() const override { return QStringLiteral("TQvFormStatus"); }
    const TQvPropTable &PublishedProperties() const override;

    // The placement store's section name, "FMF" + the note's key for a desktop note window.
    QString FormName() const { return m_formName; }
    void SetFormName(const QString &v) { m_formName = v; }
    // Packed width and height.
    int Size() const { return m_size; }
    void SetSize(int v) { m_size = v; }
    // Packed left and top.
    int Pos() const { return m_pos; }
    void SetPos(int v) { m_pos = v; }
    // 1 normal, 2 top-most.
    int Priority() const { return m_priority; }
    void SetPriority(int v) { m_priority = v; }
    bool AutoHide() const { return m_autoHide; }
    void SetAutoHide(bool v) { m_autoHide = v; }
    // Whether the other fields hold a real placement.
    bool InfoExists() const { return m_infoExists; }
    void SetInfoExists(bool v) { m_infoExists = v; }

    // The placement store section of this window: "[FormName]" and the keys Size, Pos, Priority
    // and AutoHide (1 or 0), every line ended by CR LF.
    QString AsIniSection() const;

private:
    QString m_formName;
    int m_size = 0;
    int m_pos = 0;
    int m_priority = 1;
    bool m_autoHide = true;
    bool m_infoExists = false;
};
