#pragma once

#include "persistence/filestore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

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
    // Not copied by accident: a copy of a shared store would take changes that nobody writes.
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;
    IniFile(IniFile &&) = default;
    IniFile &operator=(IniFile &&) = default;

    QString FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // An integer the way the profile functions read one: the value's leading decimal number with an
    // optional sign (0 when it starts with anything else); the default when the key is missing or empty.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;

    // Sets the value of key in the first section of that name; a missing key is added at the end
    // of that section, a missing section at the end of the file. Names and value must fit on one
    // line, and the key may not contain '='.
    void WriteString(const QString &section, const QString &key, const QString &value);

    // Appends lines of text (a whole section, say) at the end of the file, as they are.
    void AppendLines(const QString &text);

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
    // True while changes wait for UpdateFile().
    bool Modified() const { return m_modified; }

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
    void InsertLine(qsizetype at, const QString &text);

    QString m_fileName;
    QList<Line> m_lines;
    // The first header of each section, by case-folded name: a file with a thousand windows'
    // sections is looked up a thousand times at start and at shut-down. Built on first use and
    // dropped when lines are removed.
    mutable QHash<QString, qsizetype> m_sectionIndex;
    mutable bool m_indexed = false;
    bool m_utf8Bom = false;
    bool m_modified = false;
};

// One parsed INI file shared by many readers and writers: it is read again only when its path, time
// stamp or size changed and no change waits to be written, and written only when something changed.
class KeptIniFile final
{
public:
    explicit KeptIniFile(QvFileStore::TooLarge tooLarge = QvFileStore::TooLarge::Fail);

    // The file at path, read when needed. A file that cannot be read fails, and is tried again at
    // the next call. The object stays the same for the life of this one, so a reference to it stays
    // valid when a later call reads the file again.
    IniFile &File(const QString &path);
    // Writes the changes, if any, in one atomic replace; on failure they stay waiting and the file
    // keeps its old content.
    void Save();

private:
    // What tells one version of the file from another: a replace gives a new file number, a write
    // in place a new time stamp (to the nanosecond) or size. All zero for a missing file.
    struct Stamp
    {
        quint64 device = 0, inode = 0;
        qint64 size = -1, seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp StampOf(const QString &path);

    QvFileStore::TooLarge m_tooLarge;
    std::unique_ptr<IniFile> m_file;
    Stamp m_stamp;
};
