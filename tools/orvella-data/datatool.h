#pragma once

#include "jsontext.h"
#include "propertyjson.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class TQvAppObj;

// The work behind the orvella-data commands, on one installation (or on none: then no language
// file is read and every default text is its key).
class DataTool final
{
public:
    // The data folder and the folder of the program's resources (languages).
    struct Folders
    {
        QString data;
        QString resources;
    };
    // No data folder: a private empty folder stands in for the installation. Otherwise the
    // installation's options are loaded (their defaults when it has none).
    explicit DataTool(const Folders &folders);
    ~DataTool();

    // notes, categories, options, library or clock, from the file name's extension; empty if unknown.
    static QString KindOfFile(const QString &path);
    static bool IsKnownKind(const QString &kind);

    JsonText Dump(const QString &kind, const QString &path, bool pixels);
    // jsonFolder: where files named by the JSON (pictures) are looked up.
    void Build(const QString &kind, const QJsonObject &json, const QString &jsonFolder, const QString &output);

    // Merges a library into the installation as the program does; returns the lines of the result.
    QStringList Import(const QString &library);
    // Writes all notes, or those of one category (0: without category), with their categories.
    void Export(const QString &output, std::optional<int> categoryKey);

private:
    JsonText DumpList(const QString &kind, class TQvStorableList &list);
    void BuildList(class TQvStorableList &list, const QJsonObject &json, const QString &output);
    JsonText DumpLibrary(const QString &path);
    JsonText DumpClock(const QString &path);
    void BuildClock(const QJsonObject &json, const QString &output);
    JsonText PictureToJson(const class TQvBitmap32 &picture) const;
    void PictureFromJson(class TQvBitmap32 &picture, const QJsonValue &json) const;
    void BuildLibrary(const QJsonObject &json, const QString &output);
    // Loads the notes and categories of the installation.
    void LoadInstallation();

    std::unique_ptr<QTemporaryDir> m_scratch;
    std::unique_ptr<TQvAppObj> m_app;
    PropertyJson m_json;
    // Settings of the running command for the picture form.
    bool m_pixels = false;
    QString m_jsonFolder;
};
