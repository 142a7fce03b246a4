/*
 * Enforces the layering of the source tree. Every .h and .cpp under src is scanned, and each
 * quoted include's top folder is checked against the folders allowed for the including file's
 * layer. Files in a folder with no rule are skipped. The test fails with a list of every offending
 * include, and also when no more than 20 files were checked, so a wrong root cannot pass
 * unnoticed.
 */
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Every include points down: persistence <- platform, i18n <- model <- exchange, clock theme <-
// windows <- the rest. A folder that is not listed (notes, mainwindow, app, dialogs) may include
// anything.
TEST(LayersTest, EveryIncludePointsDown)
{
    const QSet<QString> base { QStringLiteral("persistence") };
    const QSet<QString> low = base + QSet<QString> { QStringLiteral("platform"), QStringLiteral("i18n") };
    const QSet<QString> model = low + QSet<QString> { QStringLiteral("model") };
    const QSet<QString> core = model + QSet<QString> { QStringLiteral("exchange"), QStringLiteral("clock") };
    // Each rule is a path prefix together with the folders it may include, and the first matching
    // prefix wins. Only clock/theme/ has a rule; other files under clock/ match none and are
    // skipped.
    const QList<std::pair<QString, QSet<QString>>> rules {
        { QStringLiteral("persistence/"), base },
        { QStringLiteral("platform/"), base + QSet<QString> { QStringLiteral("platform") } },
        { QStringLiteral("i18n/"), low },
        { QStringLiteral("model/"), model },
        { QStringLiteral("exchange/"), model + QSet<QString> { QStringLiteral("exchange") } },
        { QStringLiteral("clock/theme/"), model + QSet<QString> { QStringLiteral("clock") } },
        { QStringLiteral("windows/"), core + QSet<QString> { QStringLiteral("windows") } },
    };
    // Captures the lowercase folder before the first slash of a quoted include, so #include
    // "model/note.h" yields "model". Angle-bracket includes and quoted includes with no folder are
    // not matched. MultilineOption lets ^ match at the start of every line.
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s+\"([a-z0-9]+)/"), QRegularExpression::MultilineOption);

    const QString root = QStringLiteral(ORVELLA_SOURCE_DIR "/src/");
    QStringList wrong;
    int files = 0;
    QDirIterator it(
        root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path relative to src, such as "windows/form.cpp", is what the rule prefixes are
        // compared against.
        const QString relative = path.mid(root.size());
        const auto rule
            = std::find_if(rules.begin(), rules.end(), [&](const auto &r) { return relative.startsWith(r.first); });
        if (rule == rules.end())
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        auto matches = include.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext()) {
            const QString layer = matches.next().captured(1);
            if (!rule->second.contains(layer))
                wrong.append(relative + QStringLiteral(" includes ") + layer);
        }
    }
    EXPECT_GT(files, 20);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

}
