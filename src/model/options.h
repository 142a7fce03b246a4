#pragma once

#include "persistence/storablecomp.h"

class TQvSettings;

// Keeps the settings in "Options.qvod": one object record at offset 0.
class TQvOptions final : public TQvStorableComp
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvOptions)

public:
    explicit TQvOptions(QObject *owner = nullptr);

    TQvSettings *Settings() const { return m_settings; }

    QString GetFileName() const override;
    // Properties the record does not mention keep their current values.
    void LoadFromStream(QIODevice &stream) override;
    void SaveToStream(QIODevice &stream) override;
    // Saves the file; the application's own options then bring the system's autostart entry in
    // line with the setting. A scratch copy (a dialog's defaults, a tool) never touches it.
    void SaveToFile(const QString &fileName) override;
    // Sets every setting to its default through the setters; nothing outside the object changes.
    void LoadDefaults();

private:
    TQvSettings *m_settings;
};
