#pragma once

#include "persistence/filestore.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// An INI file with the rules of the Windows private-profile functions, which the language file
// and the placement store were designed around:
// - section and key names are compared without regard to case, with surrounding blanks ignored;
// - of two sections (or two keys in one section) with the same name, the first one counts;
// - a value is the rest of its line with surrounding blanks removed; a value wholly enclosed in
//   matching single or double quotes is returned without them;
// - lines that are not section headers or "key=value" entries (comments, blank lines, anything
//   else) are kept as they are when the file is written back.
//
// The file is read once, when the object is made: as UTF-8 when its bytes are valid UTF-8 (or it
// starts with a UTF-16 byte order mark), otherwise as Windows-1252. A missing file (or anything
// that is not a regular file) reads as empty.
//
// Changes are buffered: WriteString and EraseSection change the copy in memory, and only
// UpdateFile() writes the file, in one atomic replace. Callers change several things and then call
// UpdateFile() once; the destructor does not write, so changes without UpdateFile() are dropped.
// The file is written as UTF-8 with CR LF line ends; it is created when missing, its folder is not.
//
// Every failure raises EQvError with a message that names the file.
class IniFile final
{
public:
    // Files above this size are refused instead of read.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // A file over MaxFileSize fails, or reads as empty when tooLarge says so (it is then replaced
    // by the next UpdateFile).
    explicit IniFile(const QString &fileName, QvFileStore::TooLarge tooLarge = QvFileStore::TooLarge::Fail);

    QString FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // An integer the way the profile functions read one: the value's leading decimal number with an
    // optional sign (0 when it starts with anything else); the default when the key is missing or empty.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;

    // Sets the value of key in the first section of that name; a missing key is added at the end
    // of that section, a missing section at the end of the file. Names and value must fit on one
    // line, and the key may not contain '='.
    void WriteString(const QString &section, const QString &key, const QString &value);

    // True when the file has a header for the section, even one without keys.
    bool SectionExists(const QString &section) const;
    // Removes every section of that name with all its lines, so that no duplicate left behind by
    // an earlier append becomes visible in its place.
    void EraseSection(const QString &section);
    // EraseSection for every name in sections (upper-cased, as names compare without case), in
    // one pass over the file however many there are.
    void EraseSections(const QSet<QString> &upperNames);
    // The key names of the section, in file order, each name once.
    QStringList ReadSection(const QString &section) const;
    // The section names, in file order, each name once.
    QStringList Sections() const;

    // Writes the buffered changes; does nothing when there are none.
    void UpdateFile();

private:
    struct Line
    {
        enum class Kind { Other, Section, Entry };
        Kind kind = Kind::Other;
        QString text; // the line as it stands in the file
        QString name; // section or key name, trimmed
        QString value; // entry value, trimmed
    };

    static Line ParseLine(const QString &text);
    void Load(QvFileStore::TooLarge tooLarge);
    qsizetype FindSection(const QString &section) const;
    qsizetype SectionEnd(qsizetype header) const;
    qsizetype FindEntry(qsizetype header, const QString &key) const;
    void CheckWritable(const QString &section, const QString &key, const QString &value) const;

    QString m_fileName;
    QList<Line> m_lines;
    bool m_utf8Bom = false;
    bool m_modified = false;
};
