/*
 * Reads an INI file into a list of parsed lines, answers profile-style reads from that list,
 * buffers writes in it, and writes it back on request. Each line keeps its original text beside
 * its parsed kind, name and value, so unparsed lines survive unchanged, and edits go through
 * ParseLine. A lazily built index maps case-folded section names to their first header; insertions
 * shift it and removals drop it. KeptIniFile wraps one IniFile and uses a stat stamp to decide
 * when to read the file again.
 */
#include "platform/inifile.h"

#include "persistence/ansicodepage.h"
#include "persistence/error.h"
#include "persistence/filestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <sys/stat.h>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");
const QByteArray Utf16LeBom("\xFF\xFE");
const QByteArray Utf16BeBom("\xFE\xFF");

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

QString Trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The profile functions hand out a quoted value without its quotes.
QString Unquoted(const QString &value)
{
    // Both ends must carry the same quote: 'abc' gives abc, "abc' stays unchanged, and a lone " is
    // too short.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

QString Decode(const QByteArray &bytes, bool *utf8Bom)
{
    *utf8Bom = bytes.startsWith(Utf8Bom);
    if (bytes.startsWith(Utf16LeBom) || bytes.startsWith(Utf16BeBom)) {
        QStringDecoder decoder(QStringConverter::Utf16);
        return decoder(bytes);
    }
    const QByteArrayView body = *utf8Bom ? QByteArrayView(bytes).sliced(Utf8Bom.size()) : QByteArrayView(bytes);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(body);
    // One invalid UTF-8 sequence anywhere sends the whole body to QvAnsi::ToUnicode, not just the
    // bad bytes.
    if (!decoder.hasError())
        return text;
    return QvAnsi::ToUnicode(body);
}

// CR LF, LF and a lone CR all end a line; a final line end does not start another line.
QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    // a\r\nb\rc\n gives a, b, c; a\n\n gives a and one empty line; empty text gives no lines.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

// The name as the section index keys it: folded code point by code point, as the case-blind
// comparison does.
QString IndexKey(const QString &name)
{
    QList<uint> points = name.toUcs4();
    for (uint &c : points)
        c = QChar::toCaseFolded(char32_t(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

bool HasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

}

IniFile::IniFile(const QString &fileName, QvFileStore::TooLarge tooLarge)
    : m_fileName(fileName)
{
    Load(tooLarge);
}

IniFile::Line IniFile::ParseLine(const QString &text)
{
    Line line;
    line.text = text;
    const QString trimmed = Trimmed(text);
    // The name lies between [ and the last ], trimmed, and text after that ] is ignored; [] is a
    // header with an empty name, while [a=b has no ] and reads as the key [a.
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Line::Kind::Section;
            line.name = Trimmed(QStringView(trimmed).sliced(1, close - 1));
            return line;
        }
    }
    if (trimmed.startsWith(u';'))
        return line;
    const qsizetype equals = trimmed.indexOf(u'=');
    // Lines without = or starting with it stay Other; the key ends at the first =, so a value may
    // contain =.
    if (equals <= 0)
        return line;
    line.name = Trimmed(QStringView(trimmed).first(equals));
    if (line.name.isEmpty())
        return line;
    line.kind = Line::Kind::Entry;
    line.value = Trimmed(QStringView(trimmed).sliced(equals + 1));
    return line;
}

void IniFile::Load(QvFileStore::TooLarge tooLarge)
{
    // A missing file reads as empty, as the profile functions have it. Only regular files are read,
    // so a folder or a pipe in its place cannot make the reader fail or wait.
    if (!QFileInfo(m_fileName).isFile())
        return;
    const QByteArray bytes = QvFileStore::ReadFile(m_fileName, MaxFileSize, tooLarge);
    const QStringList lines = SplitLines(Decode(bytes, &m_utf8Bom));
    m_lines.reserve(lines.size());
    for (const QString &text : lines)
        m_lines.append(ParseLine(text));
}

qsizetype IniFile::FindSection(const QString &section) const
{
    // Built on the first lookup after construction or a removal; only the first header of each
    // folded name is recorded, so a later duplicate is never found.
    if (!m_indexed) {
        m_sectionIndex.clear();
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].kind != Line::Kind::Section)
                continue;
            const QString key = IndexKey(m_lines[i].name);
            if (!m_sectionIndex.contains(key))
                m_sectionIndex.insert(key, i);
        }
        m_indexed = true;
    }
    // The argument is trimmed and folded like stored names, so " Main " finds [main]; a missing
    // section gives -1.
    return m_sectionIndex.value(IndexKey(Trimmed(section)), -1);
}

void IniFile::InsertLine(qsizetype at, const QString &text)
{
    m_lines.insert(at, ParseLine(text));
    if (!m_indexed)
        return;
    // Headers from the insertion point on move down by one.
    for (auto it = m_sectionIndex.begin(); it != m_sectionIndex.end(); ++it) {
        if (it.value() >= at)
            ++it.value();
    }
    if (m_lines[at].kind != Line::Kind::Section)
        return;
    // A header inserted before the first one of its name becomes the one that counts.
    const QString key = IndexKey(m_lines[at].name);
    const auto it = m_sectionIndex.find(key);
    if (it == m_sectionIndex.end())
        m_sectionIndex.insert(key, at);
    else if (it.value() > at)
        it.value() = at;
}

qsizetype IniFile::SectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Kind::Section)
        ++i;
    return i;
}

qsizetype IniFile::FindEntry(qsizetype header, const QString &key) const
{
    const QString name = Trimmed(key);
    const qsizetype end = SectionEnd(header);
    // Only the section at header is searched, so keys under a later duplicate header stay
    // invisible; of duplicate keys the first wins.
    for (qsizetype i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Line::Kind::Entry && SameName(m_lines[i].name, name))
            return i;
    }
    return -1;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return defaultValue;
    const qsizetype entry = FindEntry(header, key);
    if (entry < 0)
        return defaultValue;
    return Unquoted(m_lines[entry].value);
}

void IniFile::CheckWritable(const QString &section, const QString &key, const QString &value) const
{
    const QString sectionName = Trimmed(section);
    const QString keyName = Trimmed(key);
    QString problem;
    // Each rule keeps the written line parsing back to the same section, key and value: a line
    // break would split it, an = in the key would move the split, and a leading ; or [ would make
    // it a comment or header.
    if (sectionName.isEmpty() || HasLineBreak(sectionName))
        problem = QStringLiteral("invalid section name \"%1\"").arg(section);
    else if (keyName.isEmpty() || HasLineBreak(keyName) || keyName.contains(u'=') || keyName.startsWith(u';')
        || keyName.startsWith(u'['))
        problem = QStringLiteral("invalid key name \"%1\"").arg(key);
    else if (HasLineBreak(value))
        problem = QStringLiteral("the value of \"%1\" has a line break").arg(keyName);
    if (!problem.isEmpty())
        throw EQvError(QStringLiteral("Cannot write file %1: %2").arg(QDir::toNativeSeparators(m_fileName), problem));
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    // A missing key and an empty or quoted-empty value both give the default.
    const QString value = ReadString(section, key, QString());
    if (value.isEmpty())
        return defaultValue;
    qsizetype i = 0;
    const bool negative = value[0] == u'-';
    if (negative || value[0] == u'+')
        ++i;
    quint32 number = 0;
    // Digits build an unsigned 32-bit number, so a long number wraps instead of overflowing, and
    // the sign is applied unsigned too; parsing stops at the first non-digit, so -12ab gives -12
    // and x5 gives 0.
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i)
        number = number * 10 + quint32(value[i].unicode() - u'0');
    return int(negative ? 0u - number : number);
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    CheckWritable(section, key, value);
    qsizetype header = FindSection(section);
    if (header < 0) {
        header = m_lines.size();
        InsertLine(header, QLatin1Char('[') + Trimmed(section) + QLatin1Char(']'));
    }
    const qsizetype entry = FindEntry(header, key);
    if (entry >= 0) {
        // Keep the key as the file spells it; only the value changes.
        const QString text = m_lines[entry].name + QLatin1Char('=') + value;
        // An identical line leaves m_modified as it was, so rewriting the same value costs no file
        // write.
        if (text == m_lines[entry].text)
            return;
        m_lines[entry] = ParseLine(text);
    } else {
        // After the section's last non-blank line, so that a blank line before the next section stays there.
        qsizetype at = SectionEnd(header);
        // With [a] at 0, a=1 at 1, a blank at 2 and [b] at 3, SectionEnd gives 3 and the new key
        // goes to 2.
        while (at > header + 1 && Trimmed(m_lines[at - 1].text).isEmpty())
            --at;
        InsertLine(at, Trimmed(key) + QLatin1Char('=') + value);
    }
    m_modified = true;
}

void IniFile::AppendLines(const QString &text)
{
    const QStringList lines = SplitLines(text);
    for (const QString &line : lines)
        InsertLine(m_lines.size(), line);
    m_modified = m_modified || !lines.isEmpty();
}

bool IniFile::SectionExists(const QString &section) const
{
    return FindSection(section) >= 0;
}

void IniFile::EraseSection(const QString &section)
{
    // Each pass removes the first remaining header with its lines and drops the index, so the next
    // FindSection rebuilds it and finds the following duplicate.
    for (qsizetype header = FindSection(section); header >= 0; header = FindSection(section)) {
        m_lines.remove(header, SectionEnd(header) - header);
        m_indexed = false;
        m_modified = true;
    }
}

void IniFile::EraseSections(const QSet<QString> &upperNames)
{
    if (upperNames.isEmpty())
        return;
    const qsizetype before = m_lines.size();
    bool erasing = false;
    // The flag carries from line to line: a header in the set starts erasing, any other header
    // stops it, and lines before the first header are never erased.
    const auto gone = std::remove_if(m_lines.begin(), m_lines.end(), [&](const Line &line) {
        if (line.kind == Line::Kind::Section)
            erasing = upperNames.contains(line.name.toUpper());
        return erasing;
    });
    m_lines.erase(gone, m_lines.end());
    if (m_lines.size() == before)
        return;
    m_modified = true;
    m_indexed = false;
}

QStringList IniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const qsizetype header = FindSection(section);
    if (header < 0)
        return keys;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        // Only the first section of the name is listed, and a repeated key keeps its first
        // spelling.
        if (m_lines[i].kind == Line::Kind::Entry && !keys.contains(m_lines[i].name, Qt::CaseInsensitive))
            keys.append(m_lines[i].name);
    }
    return keys;
}

QStringList IniFile::Sections() const
{
    QStringList sections;
    for (const Line &line : m_lines) {
        if (line.kind == Line::Kind::Section && !sections.contains(line.name, Qt::CaseInsensitive))
            sections.append(line.name);
    }
    return sections;
}

void IniFile::UpdateFile()
{
    if (!m_modified)
        return;
    // Lines go out as their stored text, so untouched lines keep spacing and comments; every line,
    // the last included, ends in CR LF.
    QByteArray bytes = m_utf8Bom ? Utf8Bom : QByteArray();
    for (const Line &line : std::as_const(m_lines)) {
        bytes += line.text.toUtf8();
        bytes += "\r\n";
    }

    QvFileStore::WriteFile(m_fileName, bytes);
    // Cleared only after WriteFile returns; if it throws, the changes stay buffered for a later
    // call.
    m_modified = false;
}

KeptIniFile::KeptIniFile(QvFileStore::TooLarge tooLarge)
    : m_tooLarge(tooLarge)
{ }

IniFile &KeptIniFile::File(const QString &path)
{
    // Pending changes for the same path are never dropped by a re-read, even if the file changed
    // on disk.
    if (m_file && m_file->FileName() == path && m_file->Modified())
        return *m_file;
    // Stamped before reading: a change made while the file is read shows at the next call.
    const Stamp stamp = StampOf(path);
    // If reading throws, neither m_file nor m_stamp changes, so the next call tries again.
    if (!m_file)
        m_file = std::make_unique<IniFile>(path, m_tooLarge);
    else if (m_file->FileName() != path || m_stamp != stamp)
        *m_file = IniFile(path, m_tooLarge); // in place: references handed out before stay valid
    else
        return *m_file;
    m_stamp = stamp;
    return *m_file;
}

void KeptIniFile::Save()
{
    if (!m_file || !m_file->Modified())
        return;
    m_file->UpdateFile();
    // Stamped after the write so this object's own replace is not taken for an outside change; a
    // failed write throws first and keeps the old stamp.
    m_stamp = StampOf(m_file->FileName());
}

KeptIniFile::Stamp KeptIniFile::StampOf(const QString &path)
{
    struct stat info = {};
    // A path stat cannot reach gives the default Stamp, so a missing file matches itself until it
    // appears.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), qint64(info.st_mtim.tv_sec),
        qint64(info.st_mtim.tv_nsec) };
}
