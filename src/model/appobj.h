#pragma once

#include "persistence/appcontext.h"
#include "platform/inifile.h"

#include <QObject>
#include <QString>
#include <QStringList>

class IQvWindowServices;
class TQvCategoryManager;
class TQvNoteManager;
class TQvOptions;
class TQvTranslator;
class TQvUtilities;

// Owns every manager of the program. Components find it through their owner chain (GetAppObj).
class TQvAppObj final : public QObject, public IQvAppContext
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvAppObj)

public:
    // dataPath: the data folder; empty for the folder of the executable. resourcePath: the program's
    // resources; empty for the data folder when one is given (one folder for everything, as tests and
    // portable copies have it), else the folder of the executable.
    explicit TQvAppObj(const QString &dataPath = {}, const QString &resourcePath = {}, QObject *owner = nullptr);
    ~TQvAppObj() override;

    // Both folders always end in a separator.
    QString DataPath() const override;
    QString ResourcePath() const override;
    // The current language file (the LanguageFileName setting): the data folder's "Language/" is
    // searched first, so that a user can add a language, then the program folder's.
    QString LanguageFilePath() const;
    // Where a changed language file is written: in the data folder's "Language/", which gets a copy of
    // the program's file first when it has none. Fails with an error that names the file.
    QString WritableLanguageFilePath() const;
    // The placement store, data folder + "FormStat.qvfs", parsed once and shared by every window,
    // the export, the import and the note list: changes stay in memory until SavePlacementStore.
    // It is read again when the file changed on disk while no change waits. A store over the
    // reader's size limit reads as empty (windows keep their designed placement) and is replaced
    // by the next write; one that cannot be read fails, and is tried again at the next call.
    QString PlacementStorePath() const;
    IniFile &PlacementStore();
    const IniFile &PlacementStore() const;
    // Writes the store in one atomic replace when something changed: at shut-down, on the session's
    // request to save, after an import. A failed write leaves the old file and keeps the changes.
    void SavePlacementStore();

    // The text of a language key through the translator.
    QString Translate(const QString &key) const override;
    TQvAppObj *AppObj() override { return this; }

    TQvOptions *Options() const { return m_options; }
    TQvTranslator *Translator() const { return m_translator; }
    TQvNoteManager *NoteManager() const { return m_noteManager; }
    TQvUtilities *Utilities() const { return m_utilities; }
    TQvCategoryManager *CategoryManager() const { return m_categoryManager; }

    // The window side attaches itself at startup; null until then (and in core tests without a fake).
    IQvWindowServices *WindowServices() const override { return m_windowServices; }
    void SetWindowServices(IQvWindowServices *services) { m_windowServices = services; }

    // The program's message dialog; an empty caption means the text of S002. Without a window side
    // nobody can answer: the result is Cancel.
    int MessageDialog(const QString &message, quint32 buttons, int icon, const QString &caption, int defaultButton,
        QStringList *options);

private:
    QString m_dataPath;
    QString m_resourcePath;
    IQvWindowServices *m_windowServices = nullptr;
    TQvOptions *m_options = nullptr;
    TQvTranslator *m_translator = nullptr;
    TQvNoteManager *m_noteManager = nullptr;
    TQvUtilities *m_utilities = nullptr;
    TQvCategoryManager *m_categoryManager = nullptr;
    mutable KeptIniFile m_placementStore { QvFileStore::TooLarge::ReadAsEmpty };
};
