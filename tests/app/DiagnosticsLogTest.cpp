#include "app/DiagnosticsLog.h"
#include "base/Text.h"
#include "store/StoreFixtures.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varnel;
using namespace varnel::test;

namespace {

QByteArray contents(const QString& file)
{
    QFile opened(file);
    return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777U : 0;
}

} // namespace

class DiagnosticsLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesAreAppendedToAPrivateFile()
    {
        const QTemporaryDir home;
        ManualClock clock(*fromIso8601("2026-11-15T20:25:47.9Z"));
        const DiagnosticsLog log(home.filePath(QStringLiteral("Library/Logs/Varnel")), clock);
        log.log(QStringLiteral("tunnel stopped"));
        QCOMPARE(contents(log.file()), "2026-11-15T20:25:47Z tunnel stopped\n");
        QCOMPARE(modeOf(log.folder()), mode_t(0700));
        QCOMPARE(modeOf(log.file()), mode_t(0600));

        QVERIFY(QFile::setPermissions(log.file(), QFile::permissions(log.file()) | QFile::ReadOther));
        clock.advance(std::chrono::seconds(2));
        log.log(QStringLiteral("project write /home/me/Größe 🙂"));
        QCOMPARE(
            contents(log.file()),
            "2026-11-15T20:25:47Z tunnel stopped\n2026-11-15T20:25:49Z project write /home/me/Größe 🙂\n");
        QCOMPARE(modeOf(log.file()), mode_t(0600));
    }

    void foreignTextCannotActOrTell_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        const auto row = [](const char* name, const QString& message, const QString& logged) {
            QTest::newRow(name) << message << logged;
        };
        row("forged line", QStringLiteral("failed\n2026-11-15T20:25:47Z tunnel\r\t."),
            QStringLiteral("failed\\n2026-11-15T20:25:47Z tunnel\\r\\t."));
        row("terminal", QStringLiteral("\x1b[2J\x07\x7f") + QChar(0x9b),
            QStringLiteral("\\x1b[2J\\x07\\x7f\\x9b"));
        row("NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a\\x00b"));
        row("other line ends", QString(QChar(0x2028)) + QChar(0x85), QStringLiteral("\\u2028\\x85"));
        row("direction", QString(QChar(0x202e)) + QChar(0x2066), QStringLiteral("\\u202e\\u2066"));
        row("lone surrogate", QString(QChar(0xd83d)) + QStringLiteral("x"),
            QString(QChar(0xfffd)) + QStringLiteral("x"));
        row("user", QStringLiteral("to https://me@gpu-box:11434/a failed"),
            QStringLiteral("to https://gpu-box:11434/a failed"));
        row("password", QStringLiteral("http://me:pw@a/ and ws://me:pw@b"),
            QStringLiteral("http://a/ and ws://b"));
        row("two at signs", QStringLiteral("http://me:p@w@host"), QStringLiteral("http://host"));
        row("delimiters in the password", QStringLiteral("http://me:p/w?x#y@host/z"),
            QStringLiteral("http://host/z"));
        row("line feed in the password", QStringLiteral("http://me:p\nw@host"),
            QStringLiteral("http://host"));
        row("backslashes", QStringLiteral("http:\\\\me:pw@host"), QStringLiteral("http:\\\\host"));
        row("three slashes", QStringLiteral("http:///me:pw@host"), QStringLiteral("http:///host"));
        row("at the end", QStringLiteral("http://me:pw@"), QStringLiteral("http://"));
        row("no user", QStringLiteral("http://host:80/@name and a@b"),
            QStringLiteral("http://host:80/@name and a@b"));
        row("no user, IPv6", QStringLiteral("http://[::1]/@name"), QStringLiteral("http://[::1]/@name"));
    }
    void foreignTextCannotActOrTell()
    {
        QFETCH(QString, message);
        QTEST(logText(message), "logged");
    }

    void longTextIsCutBetweenCharacters()
    {
        const QString piece = QStringLiteral("ä🙂\n€x");
        const QString whole = QStringLiteral("ä🙂\\n€x").repeated(1000);
        for (int shift = 0; shift < 12; ++shift) {
            const QString start(shift, QLatin1Char('s'));
            const QString text = logText(start + piece.repeated(1000));
            const QByteArray bytes = text.toUtf8();
            QVERIFY2(bytes.size() <= 2048 && bytes.size() > 2048 - 8,
                     qPrintable(QString::number(bytes.size())));
            QVERIFY(text.endsWith(QChar(0x2026)));
            QVERIFY((start + whole).startsWith(text.chopped(1)));
            QVERIFY(!text.chopped(1).endsWith(QLatin1Char('\\')));
            QVERIFY(wellFormed(text) == text);
        }
        const QString longest(2048, QLatin1Char('x'));
        QCOMPARE(logText(longest), longest);
    }

    void whatTakesNoLineIsReplacedOrLeft_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("isReplaced");
        QTest::newRow("pipe without a reader") << "pipe" << true;
        QTest::newRow("no permission to write") << "locked" << true;
        QTest::newRow("link to nowhere") << "/nowhere/of/all/places" << true;
        QTest::newRow("link to itself") << "varnel.log" << true;
        QTest::newRow("log switched off") << "/dev/null" << false;
        QTest::newRow("full disk") << "/dev/full" << false;
        QTest::newRow("folder") << "folder" << false;
    }
    void whatTakesNoLineIsReplacedOrLeft()
    {
        QFETCH(QString, obstacle);
        QFETCH(bool, isReplaced);
        const QTemporaryDir folder;
        const ManualClock clock;
        const DiagnosticsLog log(folder.path(), clock);
        const bool isLocked = obstacle == QLatin1String("locked");
        if (obstacle == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(log.file()).constData(), 0600), 0);
        else if (obstacle == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(log.file()));
        else if (isLocked)
            writeFile(log.file(), "older lines\n");
        else
            QVERIFY(QFile::link(obstacle, log.file()));
        QVERIFY(!isLocked || (::chmod(qPrintable(log.file()), 0444) == 0 &&
                              ::chmod(qPrintable(folder.path()), 0777) == 0));
        const AsNobody nobody(isLocked);
        const mode_t deviceMode = modeOf(QStringLiteral("/dev/null"));

        log.log(QStringLiteral("hello"));
        QCOMPARE(QFileInfo(log.file()).isFile() && contents(log.file()).endsWith(" hello\n"), isReplaced);
        QVERIFY(!isLocked || !contents(log.file()).contains("older"));
        QCOMPARE(QDir(folder.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("varnel.log")));
        QCOMPARE(modeOf(QStringLiteral("/dev/null")), deviceMode);
    }

    void aFolderThatCannotBeMadeIsNoFailure()
    {
        const QTemporaryDir home;
        QFile obstacle(home.filePath(QStringLiteral("Library")));
        QVERIFY(obstacle.open(QIODevice::WriteOnly) && obstacle.write("mine") == 4);
        obstacle.close();
        const ManualClock clock;
        DiagnosticsLog(home.filePath(QStringLiteral("Library/Logs/Varnel")), clock)
            .log(QStringLiteral("lost"));
        QCOMPARE(contents(obstacle.fileName()), "mine");
    }

    void linesOfTwoProcessesDoNotMix()
    {
        constexpr int lines = 2000;
        const QTemporaryDir folder;
        const ManualClock clock;
        const DiagnosticsLog log(folder.path(), clock);
        const auto message = [](int process, int line) {
            return QStringLiteral("%1 %2 ").arg(process).arg(line) +
                   QString(line % 1500, QChar(u'ä' + process));
        };
        std::array<pid_t, 2> children{};
        for (int process = 0; process < 2; ++process) {
            children.at(process) = ::fork();
            if (children.at(process) == 0) {
                for (int line = 0; line < lines; ++line)
                    log.log(message(process, line));
                ::_exit(0);
            }
        }
        for (const pid_t child : children) {
            int status = -1;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QCOMPARE(status, 0);
        }
        const QString stamp = toIso8601(clock.now()) + QLatin1Char(' ');
        std::array<int, 2> next{};
        for (const QByteArray& line : contents(log.file()).split('\n')) {
            if (line.isEmpty())
                continue;
            const QString text = QString::fromUtf8(line);
            const int process = text.at(stamp.size()) == QLatin1Char('0') ? 0 : 1;
            QCOMPARE(text, stamp + logText(message(process, next.at(process)++)));
        }
        QCOMPARE(next, (std::array<int, 2>{lines, lines}));
    }
};

QTEST_GUILESS_MAIN(DiagnosticsLogTest)
#include "DiagnosticsLogTest.moc"
