#pragma once

#include <QObject>
#include <QString>

class IQvWindowServices;
class TQvOptions;
class TQvTranslator;

// Owns every manager of the program. Components find it through their owner chain (GetAppObj).
class TQvAppObj final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvAppObj)

public:
    // appPath overrides the folder of the executable (tests give their own folder).
    explicit TQvAppObj(const QString &appPath = {}, QObject *owner = nullptr);
    ~TQvAppObj() override;

    // The program folder, always ending in a separator.
    QString AppPath() const;
    // The current language file: program folder + "Language/" + the LanguageFileName setting.
    QString LanguageFilePath() const;

    TQvOptions *Options() const { return m_options; }
    TQvTranslator *Translator() const { return m_translator; }

    // The window side attaches itself at startup; null until then (and in core tests without a fake).
    IQvWindowServices *WindowServices() const { return m_windowServices; }
    void SetWindowServices(IQvWindowServices *services) { m_windowServices = services; }

private:
    QString m_appPath;
    IQvWindowServices *m_windowServices = nullptr;
    TQvOptions *m_options = nullptr;
    TQvTranslator *m_translator = nullptr;
};
