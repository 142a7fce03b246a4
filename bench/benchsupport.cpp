/*
 * Sentence joins random picks from a fixed word list into one line of text, and StatusKiB reads
 * one numeric field of /proc/self/status, giving -1 when the file cannot be opened or the field is
 * absent.
 */
#include "benchsupport.h"

#include <QFile>
#include <QStringList>

namespace {

const QStringList Words = { QStringLiteral("call"), QStringLiteral("the"), QStringLiteral("dentist"),
    QStringLiteral("about"), QStringLiteral("Tuesday"), QStringLiteral("meeting"), QStringLiteral("buy"),
    QStringLiteral("milk"), QStringLiteral("and"), QStringLiteral("bread"), QStringLiteral("review"),
    QStringLiteral("budget"), QStringLiteral("for"), QStringLiteral("project"), QStringLiteral("send"),
    QStringLiteral("invoice"), QStringLiteral("to"), QStringLiteral("customer"), QStringLiteral("café"),
    QStringLiteral("renew"), QStringLiteral("passport"), QStringLiteral("before"), QStringLiteral("holiday") };

}

QString Sentence(std::mt19937 &rng)
{
    std::uniform_int_distribution<qsizetype> pick(0, Words.size() - 1);
    QString s;
    // The loop stops once the length reaches 40, so the last word can carry it past 40; a space
    // goes only between words.
    while (s.size() < 40) {
        if (!s.isEmpty())
            s += QLatin1Char(' ');
        s += Words[pick(rng)];
    }
    return s;
}

qint64 StatusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // A line "VmRSS:   1234 kB" gives 1234: the rest after the colon, trimmed, up to the first
        // space.
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}
